#!/usr/bin/env node
'use strict';
// Writes assets/Languages/flagsData_<id>.json for the nine languages from the tables in
// assets-src/flagdata/. A country's name comes from the language table when it lists one, else
// from i18n-iso-countries by the flag's ISO code; capitals always come from the language table.
// Each record also says which other flags share its capital or its name in that language, so a
// capital or country question can keep two equal answers apart.
//
//   node tools/flagdata/build-flag-data.js           write the nine files
//   node tools/flagdata/build-flag-data.js --check   exit 1 when a committed file is stale

const fs = require('fs');
const path = require('path');
const { REPO_ROOT, CONTINENTS, LANGUAGES, NormalizeAnswer, LoadFlagTable, LoadLanguageTable } = require('./flag-table');

const OUTPUT_DIR = path.join(REPO_ROOT, 'assets', 'Languages');

let countries;
try
{
    countries = require('i18n-iso-countries');
}
catch
{
    console.error('flagdata: i18n-iso-countries is not installed; run scripts/setup (or cd tools && npm ci)');
    process.exit(1);
}

// Indexes of the other flags whose text (by `pick`) reads the same as this flag's.
function SharedWith(records, pick)
{
    const groups = new Map();
    for (const record of records)
    {
        const key = NormalizeAnswer(pick(record));
        if (!groups.has(key))
        {
            groups.set(key, []);
        }
        groups.get(key).push(record.flag);
    }
    return records.map(record => groups.get(NormalizeAnswer(pick(record))).filter(flag => flag !== record.flag));
}

function BuildLanguage(id, table, problems)
{
    const language = LoadLanguageTable(id);
    const where = language.file;
    if (language.language !== id)
    {
        problems.push(`${where}: "language" is "${language.language}", expected "${id}"`);
    }
    countries.registerLocale(require(`i18n-iso-countries/langs/${language.isoLocale}.json`));

    for (const key of [...Object.keys(language.names), ...Object.keys(language.capitals)])
    {
        if (!table.byName.has(key))
        {
            problems.push(`${where}: "${key}" is not a flag of the table`);
        }
    }

    const records = table.flags.map(flag =>
    {
        let name = language.names[flag.name];
        if (name === undefined && flag.iso)
        {
            name = countries.getName(flag.iso, language.isoLocale, { select: 'official' });
        }
        if (typeof name !== 'string' || name.trim() === '')
        {
            problems.push(`${where}: no name for ${flag.name}`);
            name = '';
        }

        let capital = language.capitals[flag.name];
        if (!flag.hasCapital)
        {
            if (capital !== undefined)
            {
                problems.push(`${where}: ${flag.name} has no capital in the flag table but one here`);
            }
            capital = language.noCapital;
        }
        if (typeof capital !== 'string' || capital.trim() === '')
        {
            problems.push(`${where}: no capital for ${flag.name}`);
            capital = '';
        }
        return { flag: flag.index, name, capitalCity: capital, flagGroup: CONTINENTS[flag.continent] };
    });

    const sameCapital = SharedWith(records, record => record.capitalCity);
    const sameName = SharedWith(records, record => record.name);
    return records.map((record, i) => ({
        ...record,
        capitalSharedWith: sameCapital[i],
        nameSharedWith: sameName[i],
        otherContinents: table.flags[i].otherContinents.map(name => CONTINENTS[name]),
    }));
}

// One record a line: the files stay readable and their diffs small.
function FormatFlagsData(records)
{
    return '{"flags":[\n' + records.map(record => JSON.stringify(record)).join(',\n') + '\n]}\n';
}

function Main(argv)
{
    const check = argv.includes('--check');
    const table = LoadFlagTable();
    const problems = [...table.problems];
    const outputs = new Map();
    for (const id of LANGUAGES)
    {
        try
        {
            outputs.set(id, FormatFlagsData(BuildLanguage(id, table, problems)));
        }
        catch (error)
        {
            problems.push(`${id}: ${error.message}`);
        }
    }
    if (problems.length > 0)
    {
        console.error(`flagdata: ${problems.length} problem(s), nothing written:\n  ` + problems.join('\n  '));
        return 1;
    }

    const stale = [];
    for (const [id, text] of outputs)
    {
        const file = path.join(OUTPUT_DIR, `flagsData_${id}.json`);
        const current = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null;
        if (current === text)
        {
            continue;
        }
        if (check)
        {
            stale.push(path.relative(REPO_ROOT, file));
        }
        else
        {
            fs.mkdirSync(OUTPUT_DIR, { recursive: true });
            fs.writeFileSync(file, text);
            console.log(`flagdata: wrote ${path.relative(REPO_ROOT, file)}`);
        }
    }
    if (stale.length > 0)
    {
        console.error('flagdata: out of date, run node tools/flagdata/build-flag-data.js:\n  ' + stale.join('\n  '));
        return 1;
    }
    return 0;
}

module.exports = { BuildLanguage, FormatFlagsData, SharedWith };

if (require.main === module)
{
    process.exitCode = Main(process.argv.slice(2));
}
