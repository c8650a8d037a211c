'use strict';
// The rules of the true-or-false statements about a flag. A statement is planned once per flag,
// without language (what it claims and whether that is true), then written in each language.
// Only what is certain is claimed: a colour family is named only when every true colour of the
// flag agrees (present in a region, or absent everywhere and no near family present either), the
// colour count only when regions and details agree, a capital only when it is undisputed, and a
// wrong capital or continent never one that could also be right.

const { NormalizeAnswer } = require('../flagdata/flag-table');

const FAMILIES = ['red', 'orange', 'yellow', 'green', 'blue', 'white', 'black', 'brown', 'purple', 'grey'];

// Families whose shades a compiled colour could fall either side of; an absence is only claimed
// when the family's neighbours are absent too.
const NEIGHBOUR_PAIRS = [
    ['red', 'orange'], ['red', 'brown'], ['red', 'purple'], ['orange', 'yellow'], ['orange', 'brown'],
    ['yellow', 'brown'], ['white', 'grey'], ['grey', 'black'], ['blue', 'purple'],
];

const WRONG_CONTINENTS = ['Africa', 'America', 'Asia', 'Europe', 'Oceania'];

function Neighbours(family)
{
    return NEIGHBOUR_PAIRS.filter(pair => pair.includes(family)).map(pair => (pair[0] === family ? pair[1] : pair[0]));
}

// A small seeded generator, so the same inputs always give the same files.
function Random(seed)
{
    let state = seed >>> 0;
    const next = () =>
    {
        state = (state + 0x6d2b79f5) >>> 0;
        let t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    const pick = list => list[Math.floor(next() * list.length)];
    const take = (list, count) =>
    {
        const pool = [...list];
        const taken = [];
        while (taken.length < count && pool.length > 0)
        {
            taken.push(pool.splice(Math.floor(next() * pool.length), 1)[0]);
        }
        return taken;
    };
    return { pick, take };
}

function ColourKey(colour)
{
    return `${colour.r},${colour.g},${colour.b},${colour.a}`;
}

function IsColour(value)
{
    return value !== null && typeof value === 'object'
        && ['r', 'g', 'b', 'a'].every(channel => Number.isInteger(value[channel]));
}

// What the compiled flag (Flags/<Name>/flag.json) tells for certain about its colours:
// { families, regionFamilies, count } with count null when regions and details disagree,
// or { error } when the file does not have the expected shape.
function ColourFacts(flag)
{
    if (flag === null || typeof flag !== 'object')
    {
        return { error: 'not a JSON object' };
    }
    const { trueColors, colorFamilies, regions } = flag;
    if (!Array.isArray(trueColors) || trueColors.length === 0 || !trueColors.every(IsColour))
    {
        return { error: '"trueColors" is missing or not a list of colours' };
    }
    if (!Array.isArray(colorFamilies) || colorFamilies.length !== trueColors.length)
    {
        return { error: '"colorFamilies" does not match "trueColors"' };
    }
    const unknown = colorFamilies.find(family => !FAMILIES.includes(family));
    if (unknown !== undefined)
    {
        return { error: `unknown colour family "${unknown}"` };
    }
    if (!Array.isArray(regions) || regions.length === 0 || !regions.every(region => region && IsColour(region.color)))
    {
        return { error: '"regions" is missing or a region has no colour' };
    }

    // A fully transparent entry would be the margin around a flag of another shape, not a colour.
    const visible = trueColors.map((colour, i) => [colour, colorFamilies[i]]).filter(([colour]) => colour.a > 0);
    const familyOf = new Map(visible.map(([colour, family]) => [ColourKey(colour), family]));
    const regionColours = new Set();
    const regionFamilies = [];
    for (const region of regions)
    {
        const key = ColourKey(region.color);
        if (!familyOf.has(key))
        {
            return { error: `region colour ${key} is not one of "trueColors"` };
        }
        regionColours.add(key);
        const family = familyOf.get(key);
        if (!regionFamilies.includes(family))
        {
            regionFamilies.push(family);
        }
    }

    // Largest area first, as the compiler lists them.
    const families = [...new Set(visible.map(([, family]) => family))];
    const colourCount = familyOf.size;
    const agree = regionColours.size === colourCount && families.length === colourCount
        && regionFamilies.length === colourCount;
    return { families, regionFamilies, count: agree ? colourCount : null };
}

// Plans the statements of one flag. `flag` is a row of the flag table, `table` the whole table,
// `capitalsOf(index)` the capital texts of a flag in every language, `facts` the ColourFacts
// (null when the compiled flag is unavailable). Each planned statement is
// { kind, truth, family | count | capitalOf | continent }.
function PlanStatements(flag, table, capitalsOf, facts)
{
    const random = Random(flag.index * 7919 + 17);
    const plan = [];
    const haveColours = facts !== null;

    if (flag.capitalCertain)
    {
        plan.push(flag.hasCapital ? { kind: 'capital', truth: true, capitalOf: flag.index }
            : { kind: 'noCapital', truth: true });
    }

    // A wrong capital must read differently, in every language, from the flag's own capital and
    // from the capital of every flag it is related to (sovereign, claimant, territory).
    const ownCapitals = [flag, ...[...flag.related].map(name => table.byName.get(name))]
        .filter(other => other.hasCapital)
        .flatMap(other => capitalsOf(other.index).map(NormalizeAnswer));
    const wrongCapitals = table.flags.filter(other => other !== flag && other.hasCapital
        && !flag.related.has(other.name)
        && capitalsOf(other.index).every(text => !ownCapitals.includes(NormalizeAnswer(text))));
    const nearby = wrongCapitals.filter(other => other.continent === flag.continent);
    const wrongCapitalCount = flag.capitalCertain ? 1 : 2;
    for (const other of random.take(nearby.length >= wrongCapitalCount ? nearby : wrongCapitals, wrongCapitalCount))
    {
        plan.push({ kind: 'capital', truth: false, capitalOf: other.index });
    }

    plan.push({ kind: 'continent', truth: true, continent: flag.continent });
    const wrongContinents = WRONG_CONTINENTS.filter(name => name !== flag.continent && !flag.otherContinents.includes(name));
    for (const continent of random.take(wrongContinents, haveColours ? 1 : 2))
    {
        plan.push({ kind: 'continent', truth: false, continent });
    }

    if (haveColours)
    {
        const present = facts.regionFamilies;
        const absent = FAMILIES.filter(family => !facts.families.includes(family)
            && Neighbours(family).every(near => !facts.families.includes(near)));
        const shown = random.take(present, 2);
        for (const family of shown)
        {
            plan.push({ kind: 'hasColour', truth: true, family });
        }
        const denied = present.filter(family => !shown.includes(family));
        plan.push({ kind: 'lacksColour', truth: false, family: random.pick(denied.length > 0 ? denied : present) });
        for (const [family, kind] of random.take(absent, 2).map((family, i) => [family, i === 0 ? 'hasColour' : 'lacksColour']))
        {
            plan.push({ kind, truth: kind === 'lacksColour', family });
        }
        if (facts.count !== null)
        {
            plan.push({ kind: 'colourCount', truth: true, count: facts.count });
            const wrong = [facts.count + 1, facts.count - 1].filter(count => count >= 2);
            plan.push({ kind: 'colourCount', truth: false, count: random.pick(wrong) });
        }
    }
    return plan;
}

function ColourWord(words, family, form)
{
    const word = words.colours[family];
    return typeof word === 'string' ? word : word[form];
}

// Writes one planned statement in a language. `words` is that language's entry of statements.json,
// `capitalText(index)` a flag's capital in that language.
function RenderStatement(statement, words, capitalText)
{
    const fill = (template, values) => template.replace(/\{(\w+)\}/g, (_, key) => values[key]);
    switch (statement.kind)
    {
    case 'hasColour':
        return fill(words.hasColour, { colour: ColourWord(words, statement.family, 'has') });
    case 'lacksColour':
        return fill(words.lacksColour, { colour: ColourWord(words, statement.family, 'lacks') });
    case 'colourCount':
        return fill(words.colourCount, { count: String(statement.count) });
    case 'capital':
        return fill(words.capital, { capital: capitalText(statement.capitalOf) });
    case 'noCapital':
        return words.noCapital;
    case 'continent':
        return fill(words.continent, { continent: words.continents[statement.continent] });
    default:
        throw new Error(`unknown statement kind ${statement.kind}`);
    }
}

// The problems of one language's entry of statements.json, empty when it is complete.
function CheckWords(id, words)
{
    const problems = [];
    if (!words)
    {
        return [`no statements for language ${id}`];
    }
    for (const key of ['hasColour', 'lacksColour', 'colourCount', 'capital', 'noCapital', 'continent'])
    {
        if (typeof words[key] !== 'string' || words[key] === '')
        {
            problems.push(`${id}: missing template "${key}"`);
        }
    }
    for (const family of FAMILIES)
    {
        const word = words.colours?.[family];
        if (!(typeof word === 'string' || (word && typeof word.has === 'string' && typeof word.lacks === 'string')))
        {
            problems.push(`${id}: missing colour word "${family}"`);
        }
    }
    for (const continent of [...WRONG_CONTINENTS, 'Antartida'])
    {
        if (typeof words.continents?.[continent] !== 'string')
        {
            problems.push(`${id}: missing continent word "${continent}"`);
        }
    }
    return problems;
}

module.exports = { FAMILIES, Neighbours, ColourFacts, PlanStatements, RenderStatement, CheckWords };
