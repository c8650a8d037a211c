// What each mechanic needs of its stage record: which boosters act on it, whether its continue
// offer depends on ExtraContinue, how its rounds are shaped, and how palettes, lose rules and
// flag counts grow with the campaign's progress p (0 at the first stage, 1 at the last).

import { LOSECONDITION, PALETTE_TYPE, colourPalette } from './enums.mjs';

// Boosters whose slot does something in the mechanic; any other listed booster would only be
// spent. The combo mechanic's wild card acts only against the clock.
export function actingBoosters(type, lose) {
  switch (type) {
    case 'LostColor':
    case 'Memory':
    case 'OneByOne':
    case 'OneByFull':
      return ['Rocket', 'ColorHint', 'WildCard'];
    case 'ComboPoints':
      return lose === 'Time' ? ['Rocket', 'ColorHint', 'WildCard'] : ['Rocket', 'ColorHint'];
    case 'WichColorIncorrect':
    case 'WichCorrect':
    case 'WichFlag':
      return ['ColorHint', 'WildCard'];
    case 'CapitalOf':
    case 'CountryOf':
    case 'ContinentOf':
      return ['Rocket', 'WildCard'];
    case 'MultiFlags':
      return ['Eraser', 'ColorHint'];
    default:
      return [];
  }
}

// Mechanics whose continue test asks for ExtraContinue. The several-flags and the answer-button
// mechanics offer the continue without it; a combo stage under lives never offers one.
export function continueNeedsExtraContinue(type, lose) {
  switch (type) {
    case 'LostColor':
    case 'Memory':
    case 'OneByOne':
    case 'OneByFull':
    case 'WichColorIncorrect':
    case 'WichCorrect':
    case 'WichFlag':
      return true;
    case 'ComboPoints':
      return lose === 'Time';
    default:
      return false;
  }
}

// The campaign stage from which each booster is offered, so that every booster first shows on
// the stage whose hints explain it.
export const BOOSTER_FIRST_STAGE = { Rocket: 3, ColorHint: 6, ExtraContinue: 8, WildCard: 11, Eraser: 13 };

export function startPack(booster, p) {
  if (booster === 'WildCard') {
    return 1;
  }
  return p < 0.5 ? 2 : 1;
}

export function lives(p) {
  if (p < 0.12) return 5;
  if (p < 0.4) return 4;
  return 3;
}

const roundTo5 = (x) => Math.max(5, Math.round(x / 5) * 5);

// Seconds for a stage under the clock. The picking mechanic counts the clock per question, the
// several-flags mechanic per flag to paint, the combo mechanic gains seconds with every region.
export function seconds(type, p, flagCount) {
  switch (type) {
    case 'WichCorrect':
      return roundTo5(flagCount * (7 - 3 * p));
    case 'MultiFlags':
      return roundTo5(flagCount * (25 - 12 * p));
    case 'ComboPoints':
      return roundTo5(60 - 20 * p);
    default:
      throw new Error(`${type} keeps no clock`);
  }
}

export function loseRule(type, p, lose, flagCount, league) {
  if (league) {
    return { condition: LOSECONDITION.Errors, amountCondition: 3 };
  }
  const rule = lose ?? (type === 'MultiFlags' ? 'Time' : 'Errors');
  if (rule === 'Time') {
    return { condition: LOSECONDITION.Time, amountCondition: seconds(type, p, flagCount) };
  }
  return { condition: LOSECONDITION.Errors, amountCondition: lives(p) };
}

// Flags of a one-round stage (every mechanic but the memory, several-flags and combo ones plays
// round 0 only).
export function flagCount(type, p) {
  switch (type) {
    case 'OneByOne':
      return Math.round(4 + 7 * p);
    case 'OneByFull':
      return Math.round(4 + 6 * p);
    case 'ComboPoints':
      return Math.round(8 + 10 * p);
    default:
      return Math.round(6 + 10 * p);
  }
}

// Rounds of the round-based mechanics: [flags per round, rounds].
export function roundShape(type, p) {
  if (type === 'Memory') {
    return [p < 0.25 ? 2 : p < 0.6 ? 3 : 4, p < 0.35 ? 2 : p < 0.7 ? 3 : 4];
  }
  if (type === 'MultiFlags') {
    return [p < 0.3 ? 2 : p < 0.6 ? 3 : 4, p < 0.4 ? 2 : 3];
  }
  return null;
}

export const LEAGUE_FLAGS = { w1s10: 20, w1s25: 36, w1s50: 60, w1s100: 90, w1s152: 120 };

// The several-flags palette holds every colour of a round's flags, at most ten buttons.
export const MULTI_FLAGS_COLOUR_BUDGET = 10;

export function palette(type, p, maxColours, ranked) {
  switch (type) {
    case 'LostColor':
      return colourPalette(3 + Math.floor(p * 5.99));
    case 'OneByOne':
      return colourPalette(3 + Math.floor(p * 4.99));
    case 'OneByFull':
      return colourPalette(Math.min(10, maxColours + 1 + Math.floor(p * 2.99)));
    case 'ComboPoints':
      // A ranked stage uses its own palette, which must hold every colour of its flags; the
      // other combo stages size theirs from the flag on screen, one decoy included.
      return colourPalette(Math.min(10, maxColours + 1 + (ranked ? Math.floor(p * 2.99) : 0)));
    case 'Memory':
      return colourPalette(Math.max(2, maxColours));
    case 'MultiFlags':
      return PALETTE_TYPE.PaletteMultiFlag;
    case 'WichCorrect':
    case 'WichFlag':
      return p < 0.35 ? PALETTE_TYPE.PaletteWC2 : PALETTE_TYPE.PaletteWC4;
    case 'CapitalOf':
    case 'CountryOf':
    case 'ContinentOf':
      return p < 0.2 ? PALETTE_TYPE.PaletteData2 : p < 0.5 ? PALETTE_TYPE.PaletteData3 : PALETTE_TYPE.PaletteData4;
    case 'Question':
      return PALETTE_TYPE.PaletteQuestion;
    default:
      // The spot-the-wrong-colour mechanic shows no palette.
      return PALETTE_TYPE.Palette2;
  }
}

// Three star targets over n playable flags, the last one for every flag; later stages ask for
// a larger share before the first star.
export function threeStars(n, p) {
  const t2 = n;
  const t1 = Math.min(t2 - 1, Math.ceil(n * (0.75 + 0.1 * p)));
  const t0 = Math.max(1, Math.min(t1 - 1, Math.ceil(n * (0.5 + 0.15 * p))));
  return [t0, t1, t2];
}

export function missionStar(n) {
  return [Math.max(1, Math.ceil(n * 0.7))];
}
