// The flag table of assets-src/campaign/flags.json: names in FLAG_TYPE order, continents, the
// estimated colours a player paints and how well known each base flag is.

export const FIRST_EXTRA_FLAG = 206;

export class FlagTable {
  constructor(source) {
    this.flags = source.flags.map((entry, index) => ({ ...entry, index }));
    this.byName = new Map(this.flags.map((flag) => [flag.name, flag]));
    if (this.flags.length !== 229) {
      throw new Error(`flags.json lists ${this.flags.length} flags, expected 229`);
    }
  }

  get(name) {
    const flag = this.byName.get(name);
    if (!flag) {
      throw new Error(`unknown flag ${name}`);
    }
    return flag;
  }

  index(name) {
    return this.get(name).index;
  }

  base() {
    return this.flags.filter((flag) => flag.index < FIRST_EXTRA_FLAG);
  }

  colourCount(flag) {
    return flag.colors.length;
  }

  maxColours(flags) {
    return Math.max(...flags.map((flag) => flag.colors.length));
  }
}
