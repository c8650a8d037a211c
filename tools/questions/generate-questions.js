#!/usr/bin/env node
'use strict';
// Build step: writes the true-or-false statements of every flag, in every language, to
// <out>/<id>/<Name>.json, and those of one language (English) also to <out>/<Name>.json, from the
// flag table, the nine flag-data files and the compiled flags (<flags>/<Name>/flag.json).
// A compiled flag that is missing or unreadable is reported and its colour statements are left
// out; the other statements still make a complete file. Broken source tables stop the run.
// The run is skipped when a stamp holds the hash of exactly the same inputs, and a file is only
// rewritten when its text changes, so unchanged outputs keep their times.
//
//   node tools/questions/generate-questions.js --assets <build>/assets --stamp <build>/questions.stamp

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { REPO_ROOT, SOURCE_DIR, LANGUAGES, LoadFlagTable } = require('../flagdata/flag-table');
const { ColourFacts, PlanStatements, RenderStatement, CheckWords } = require('./statements');

const USAGE = 'usage: generate-questions.js --assets DIR [--flags DIR] [--out DIR] [--flag-data DIR] '
    + '[--table FILE] [--statements FILE] [--languages EN,ES,...] [--root-language EN] [--stamp FILE]';

function ParseArguments(argv)
{
    const options = {
        flagData: path.join(REPO_ROOT, 'assets', 'Languages'),
        table: path.join(SOURCE_DIR, 'flags.json'),
        statements: path.join(SOURCE_DIR, 'statements.json'),
        languages: LANGUAGES,
        rootLanguage: 'EN',
    };
    const keys = {
        '--assets': 'assets', '--flags': 'flags', '--out': 'out', '--flag-data': 'flagData', '--table': 'table',
        '--statements': 'statements', '--languages': 'languages', '--root-language': 'rootLanguage', '--stamp': 'stamp',
    };
    for (let i = 0; i < argv.length; i += 2)
    {
        const key = keys[argv[i]];
        if (!key || i + 1 >= argv.length)
        {
            throw new Error(`unknown or incomplete option "${argv[i]}"\n${USAGE}`);
        }
        options[key] = key === 'languages' ? argv[i + 1].split(',') : argv[i + 1];
    }
    if (!options.assets && !(options.flags && options.out))
    {
        throw new Error(`--assets (or both --flags and --out) is required\n${USAGE}`);
    }
    options.flags = options.flags ?? path.join(options.assets, 'Flags');
    options.out = options.out ?? path.join(options.assets, 'FlagsQuestionData');
    return options;
}

function ReadText(file)
{
    try
    {
        return fs.readFileSync(file, 'utf8');
    }
    catch
    {
        return null;
    }
}

// Everything the output depends on, read once: the same bytes feed the stamp and the run.
function ReadInputs(options)
{
    const problems = [];
    const table = LoadFlagTable(options.table);
    problems.push(...table.problems);

    let statements = {};
    try
    {
        statements = JSON.parse(fs.readFileSync(options.statements, 'utf8'));
    }
    catch (error)
    {
        problems.push(`${options.statements}: ${error.message}`);
    }

    const flagData = new Map();
    for (const id of options.languages)
    {
        problems.push(...CheckWords(id, statements[id]).map(problem => `${options.statements}: ${problem}`));
        const file = path.join(options.flagData, `flagsData_${id}.json`);
        try
        {
            const records = new Map(JSON.parse(fs.readFileSync(file, 'utf8')).flags.map(record => [record.flag, record]));
            for (const flag of table.flags)
            {
                const record = records.get(flag.index);
                if (!record || typeof record.capitalCity !== 'string' || record.capitalCity === '')
                {
                    problems.push(`${file}: no capital for ${flag.name}`);
                }
            }
            flagData.set(id, records);
        }
        catch (error)
        {
            problems.push(`${file}: ${error.message}`);
        }
    }
    if (!options.languages.includes(options.rootLanguage))
    {
        problems.push(`the root language ${options.rootLanguage} is not among --languages`);
    }

    const flagsDirFound = fs.existsSync(options.flags);
    const compiled = new Map(table.flags.map(flag =>
        [flag.name, flagsDirFound ? ReadText(path.join(options.flags, flag.name, 'flag.json')) : null]));

    const hash = crypto.createHash('sha256');
    for (const source of ['statements.js', 'generate-questions.js', path.join('..', 'flagdata', 'flag-table.js')])
    {
        hash.update(fs.readFileSync(path.join(__dirname, source)));
    }
    hash.update(JSON.stringify(options));
    for (const file of [options.table, options.statements, ...options.languages.map(id => path.join(options.flagData, `flagsData_${id}.json`))])
    {
        hash.update(ReadText(file) ?? '<missing>');
    }
    for (const [name, text] of compiled)
    {
        hash.update(`${name}\0${text ?? '<missing>'}\0`);
    }
    return { problems, table, statements, flagData, flagsDirFound, compiled, hash: hash.digest('hex') };
}

// Writes a file only when its text differs; returns whether it wrote.
function WriteIfChanged(file, text)
{
    if (ReadText(file) === text)
    {
        return false;
    }
    fs.mkdirSync(path.dirname(file), { recursive: true });
    const temporary = `${file}.tmp`;
    fs.writeFileSync(temporary, text);
    fs.renameSync(temporary, file);
    return true;
}

function OutputsExist(options, table)
{
    return table.flags.every(flag => fs.existsSync(path.join(options.out, `${flag.name}.json`))
        && options.languages.every(id => fs.existsSync(path.join(options.out, id, `${flag.name}.json`))));
}

function Generate(options, inputs, log)
{
    const { table, statements, flagData, compiled } = inputs;
    if (!inputs.flagsDirFound)
    {
        log(`questions: no compiled flags in ${options.flags}; colour statements are left out`);
    }
    const capitalText = (id, index) => flagData.get(id).get(index).capitalCity;
    const capitals = table.flags.map(flag => options.languages.map(id => capitalText(id, flag.index)));
    const capitalsOf = index => capitals[index];

    let written = 0;
    for (const flag of table.flags)
    {
        let facts = null;
        const text = compiled.get(flag.name);
        if (text !== null)
        {
            try
            {
                const compiledFlag = JSON.parse(text);
                facts = compiledFlag?.name === undefined || compiledFlag.name === flag.name ? ColourFacts(compiledFlag)
                    : { error: `it describes "${compiledFlag.name}"` };
            }
            catch (error)
            {
                facts = { error: error.message };
            }
            if (facts.error)
            {
                log(`questions: ${flag.name}/flag.json: ${facts.error}; colour statements are left out`);
                facts = null;
            }
        }
        else if (inputs.flagsDirFound)
        {
            log(`questions: ${flag.name}/flag.json is missing; colour statements are left out`);
        }

        const plan = PlanStatements(flag, table, capitalsOf, facts);
        for (const id of options.languages)
        {
            const seen = new Set();
            const questions = [];
            for (const statement of plan)
            {
                const data = RenderStatement(statement, statements[id], index => capitalText(id, index));
                if (!seen.has(data))
                {
                    seen.add(data);
                    questions.push({ data, isCorrect: statement.truth });
                }
            }
            const json = JSON.stringify({ flag: flag.index, questions });
            written += WriteIfChanged(path.join(options.out, id, `${flag.name}.json`), json);
            if (id === options.rootLanguage)
            {
                written += WriteIfChanged(path.join(options.out, `${flag.name}.json`), json);
            }
        }
    }
    return written;
}

function Main(argv)
{
    let options;
    try
    {
        options = ParseArguments(argv);
    }
    catch (error)
    {
        console.error(`questions: ${error.message}`);
        return 2;
    }
    const inputs = ReadInputs(options);
    if (inputs.problems.length > 0)
    {
        console.error(`questions: ${inputs.problems.length} problem(s) in the sources, nothing written:\n  `
            + inputs.problems.join('\n  '));
        return 1;
    }
    if (options.stamp && ReadText(options.stamp) === inputs.hash && OutputsExist(options, inputs.table))
    {
        return 0;
    }
    const written = Generate(options, inputs, message => console.error(message));
    console.log(`questions: ${inputs.table.flags.length} flags in ${options.languages.length} languages, ${written} file(s) updated`);
    if (options.stamp)
    {
        WriteIfChanged(options.stamp, inputs.hash);
    }
    return 0;
}

if (require.main === module)
{
    process.exitCode = Main(process.argv.slice(2));
}
