'use strict';
// The language-neutral flag table of assets-src/flagdata/flags.json and the per-language tables
// beside it: loading, validation and the text comparison shared by the flag-data and question
// generators. Every problem is collected with the file and the key so one run reports them all.

const fs = require('fs');
const path = require('path');

const REPO_ROOT = path.resolve(__dirname, '..', '..');
const SOURCE_DIR = path.join(REPO_ROOT, 'assets-src', 'flagdata');

// FLAG_CONTINENT values by name.
const CONTINENTS = { None: 0, Africa: 1, America: 2, Asia: 3, Europe: 4, Oceania: 5, Antartida: 6 };

// Language ids of the game, in the order of its language table.
const LANGUAGES = ['EN', 'ES', 'FR', 'DE', 'NO', 'PT', 'IT', 'JP', 'KO'];

function ReadJson(file)
{
    return JSON.parse(fs.readFileSync(file, 'utf8'));
}

// Two texts a player would read as the same answer compare equal: case, accents, spaces and
// punctuation are ignored ("St. John's" and "Saint Johns" still differ, which is intended).
function NormalizeAnswer(text)
{
    return text.normalize('NFKD').replace(/\p{M}/gu, '').toLowerCase().replace(/[^\p{L}\p{N}]/gu, '');
}

// Reads and checks the flag table. Returns { flags, byName, problems }, where each flag is
// { index, name, iso, continent, otherContinents, related (symmetric), hasCapital, capitalCertain }.
function LoadFlagTable(file = path.join(SOURCE_DIR, 'flags.json'))
{
    const problems = [];
    let rows;
    try
    {
        rows = ReadJson(file);
    }
    catch (error)
    {
        return { flags: [], byName: new Map(), problems: [`${file}: ${error.message}`] };
    }
    if (!Array.isArray(rows))
    {
        return { flags: [], byName: new Map(), problems: [`${file}: the table must be a JSON array`] };
    }

    const flags = [];
    const byName = new Map();
    rows.forEach((row, index) =>
    {
        const where = `${file}[${index}]`;
        if (typeof row.name !== 'string' || row.name === '')
        {
            problems.push(`${where}: missing "name"`);
            return;
        }
        if (byName.has(row.name))
        {
            problems.push(`${where}: "${row.name}" is listed twice`);
            return;
        }
        if (!(row.continent in CONTINENTS) || row.continent === 'None')
        {
            problems.push(`${where} ${row.name}: unknown continent "${row.continent}"`);
        }
        const otherContinents = row.otherContinents ?? [];
        for (const other of otherContinents)
        {
            if (!(other in CONTINENTS) || other === 'None' || other === row.continent)
            {
                problems.push(`${where} ${row.name}: bad entry "${other}" in otherContinents`);
            }
        }
        const flag = {
            index,
            name: row.name,
            iso: row.iso ?? null,
            continent: row.continent,
            otherContinents,
            related: new Set(row.related ?? []),
            hasCapital: row.hasCapital !== false,
            capitalCertain: row.capitalCertain !== false,
        };
        flags.push(flag);
        byName.set(flag.name, flag);
    });

    // Relations are stored once in the table and hold both ways.
    for (const flag of flags)
    {
        for (const other of flag.related)
        {
            const target = byName.get(other);
            if (!target)
            {
                problems.push(`${file} ${flag.name}: related flag "${other}" is not in the table`);
                flag.related.delete(other);
                continue;
            }
            target.related.add(flag.name);
        }
    }
    return { flags, byName, problems };
}

// Reads one language table ({ language, isoLocale, noCapital, names, capitals }).
function LoadLanguageTable(id, dir = path.join(SOURCE_DIR, 'languages'))
{
    const file = path.join(dir, `${id}.json`);
    const table = ReadJson(file);
    table.file = file;
    table.names = table.names ?? {};
    table.capitals = table.capitals ?? {};
    return table;
}

module.exports = {
    REPO_ROOT, SOURCE_DIR, CONTINENTS, LANGUAGES, ReadJson, NormalizeAnswer, LoadFlagTable, LoadLanguageTable,
};
