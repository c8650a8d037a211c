// Writes the nine language files assets/Languages/translations_<id>.json from the text table
// assets-src/texts/texts.json. Run by hand after editing the table; the output is committed.
//   node tools/texts/generate.mjs          write the files
//   node tools/texts/generate.mjs --check  only report files that differ from the table (exit 1)
import { readFileSync, writeFileSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const tablePath = join(root, 'assets-src', 'texts', 'texts.json');
const outDir = join(root, 'assets', 'Languages');
const languages = ['EN', 'ES', 'FR', 'DE', 'NO', 'PT', 'IT', 'JP', 'KO'];

function fail(message) {
  console.error(`texts: ${message}`);
  process.exit(2);
}

function readTable() {
  let table;
  try {
    table = JSON.parse(readFileSync(tablePath, 'utf8'));
  } catch (error) {
    fail(`cannot read ${tablePath}: ${error.message}`);
  }
  if (JSON.stringify(table.languages) !== JSON.stringify(languages)) {
    fail(`"languages" must be ${languages.join(', ')}`);
  }
  const problems = [];
  const seen = new Set();
  table.texts.forEach((entry, index) => {
    const where = `entry ${index} (${entry.key})`;
    // The language files store the key's number, so the table's order is the numbering.
    if (entry.id !== index) problems.push(`${where}: id ${entry.id}, expected ${index}`);
    if (typeof entry.key !== 'string' || !/^[A-Za-z][A-Za-z0-9]*$/.test(entry.key)) {
      problems.push(`${where}: bad key name`);
    } else if (seen.has(entry.key)) {
      problems.push(`${where}: key repeated`);
    }
    seen.add(entry.key);
    for (const language of languages) {
      const text = entry[language];
      if (typeof text !== 'string') {
        problems.push(`${where}: no ${language} text`);
      } else if (text === '' && !entry.key.startsWith('unused')) {
        problems.push(`${where}: empty ${language} text`);
      } else if (text !== text.trim()) {
        problems.push(`${where}: ${language} text has blanks at its ends`);
      }
    }
  });
  if (problems.length) fail(`the table has errors:\n  ${problems.join('\n  ')}`);
  return table.texts;
}

function render(texts, language) {
  const items = texts.map(
    (entry) => `    { "localizedKey": ${entry.id}, "value": ${JSON.stringify(entry[language])} }`);
  return `{\n  "items": [\n${items.join(',\n')}\n  ]\n}\n`;
}

const check = process.argv.includes('--check');
const texts = readTable();
let stale = 0;
for (const language of languages) {
  const path = join(outDir, `translations_${language}.json`);
  const content = render(texts, language);
  if (check) {
    if (!existsSync(path) || readFileSync(path, 'utf8') !== content) {
      console.error(`texts: ${path} differs from the table`);
      stale += 1;
    }
  } else {
    writeFileSync(path, content, 'utf8');
  }
}
if (check && stale) process.exit(1);
if (!check) console.log(`texts: wrote ${languages.length} language files of ${texts.length} texts`);
