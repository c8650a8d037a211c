// Catalogue records in the field order the game's record serialiser declares, and the JSON text
// they are committed as (two-space indents, short lists and small objects on one line).

import { INGAMEBOOSTERTYPE } from './enums.mjs';

const BUTTON_BOOSTERS = ['Eraser', 'Rocket', 'ColorHint', 'WildCard'];

export function stageRecord({
  id, number, name, previousLevels = [], levelType, palette, rounds, randomizeFlags = false,
  randomizeRounds = false, loseCondition, ranked = false, localMultiplayer = false, stars = [],
  boosters = [], packs = {}, tip = '',
}) {
  const listed = [...boosters].sort((a, b) => INGAMEBOOSTERTYPE[a] - INGAMEBOOSTERTYPE[b]);
  for (const booster of Object.keys(packs)) {
    if (!BUTTON_BOOSTERS.includes(booster) || !listed.includes(booster)) {
      throw new Error(`${id}: start pack for ${booster}, which the stage does not list`);
    }
  }
  const pack = (booster) => (listed.includes(booster) ? packs[booster] ?? 0 : 0);
  return {
    id,
    number,
    name,
    previousLevels,
    levelType,
    palette,
    flagsRounds: rounds.map((flags, i) => ({ roundName: `Round ${i + 1}`, flags })),
    randomizeFlags,
    randomizeRounds,
    loseCondition,
    ranked,
    localMultiplayer,
    stars: stars.map((targetStar) => ({ targetStar })),
    inGameBoosters: listed.map((booster) => INGAMEBOOSTERTYPE[booster]),
    hintBoosterStartPack: pack('ColorHint'),
    rocketBoosterStartPack: pack('Rocket'),
    wildBoosterStartPack: pack('WildCard'),
    eraserBoosterStartPack: pack('Eraser'),
    tip,
  };
}

const isPrimitive = (v) => v === null || typeof v !== 'object';
const isFlat = (v) => isPrimitive(v) || Object.values(v).every(isPrimitive);
const LINE = 100;

function inline(value) {
  return JSON.stringify(value).replace(/":/g, '": ').replace(/,(?=["{\[\d-]|true|false)/g, ', ');
}

// Lists of numbers stay on one line however long (the flags of a round); other values go on one
// line when they are flat, or a list of small flat objects, and fit in LINE characters.
function format(value, indent) {
  if (isPrimitive(value)) {
    return JSON.stringify(value);
  }
  const oneLine = inline(value);
  const listOfPrimitives = Array.isArray(value) && value.every(isPrimitive);
  const flat = Array.isArray(value) ? value.every(isFlat) : isFlat(value);
  if (listOfPrimitives || (flat && oneLine.length <= LINE)) {
    return oneLine;
  }
  const pad = '  '.repeat(indent + 1);
  const end = '  '.repeat(indent);
  if (Array.isArray(value)) {
    return `[\n${value.map((v) => pad + format(v, indent + 1)).join(',\n')}\n${end}]`;
  }
  const entries = Object.entries(value).map(([k, v]) => `${pad}${JSON.stringify(k)}: ${format(v, indent + 1)}`);
  return `{\n${entries.join(',\n')}\n${end}}`;
}

export function toJsonText(value) {
  return `${format(value, 0)}\n`;
}
