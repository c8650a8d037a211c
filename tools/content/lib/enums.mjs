// The game's enumerations as the catalogue stores them: records hold the integer value, files
// and tables use the name.

const indexed = (names) => Object.freeze(Object.fromEntries(names.map((name, i) => [name, i])));

export const LEVELTYPE = indexed([
  'Basic', 'Memory', 'LostColor', 'GraphicHints', 'BadColor', 'Question', 'CapitalOf', 'CountryOf',
  'ContinentOf', 'WichCorrect', 'MultiPalette', 'OneByOne', 'ComboPoints', 'WichColorIncorrect',
  'MultiFlags', 'OneByFull', 'WichFlag', 'Random',
]);

export const PALETTE_TYPE = indexed([
  'Palette2', 'Palette3', 'Palette4', 'Palette5', 'Palette6', 'Palette7', 'Palette8', 'Palette9',
  'Palette10', 'PaletteWC2', 'PaletteWC4', 'PaletteWC6', 'PaletteData2', 'PaletteData3',
  'PaletteQuestion', 'PaletteMultiFlag', 'PaletteData4',
]);

export const LOSECONDITION = indexed(['Time', 'Errors', 'None']);

export const INGAMEBOOSTERTYPE = indexed([
  'Eraser', 'Rocket', 'ColorHint', 'WildCard', 'PirateFlag', 'ExtraContinue',
]);

export const FLAG_DIFICULTY = indexed(['Easy', 'Normal', 'Hard', 'VeryHard']);

export const NOTIFICATION_ID = indexed([
  'DailyNotification', 'WeekNotification', 'Week2Notification', 'Week3Notification', 'MonthNotification',
]);

// The colour rows are named after their number of buttons, which is what the mechanics compute.
export function colourPalette(buttons) {
  if (buttons < 2 || buttons > 10) {
    throw new Error(`no colour palette has ${buttons} buttons`);
  }
  return PALETTE_TYPE[`Palette${buttons}`];
}
