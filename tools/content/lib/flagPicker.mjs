// Chooses the flags of the campaign stages in map order. Early stages draw from the best known
// flags; later ones reach rarer flags while older ones come back, spaced out, so that each flag
// is met several times. Each stage leans towards one continent of the tour.

const TOUR = ['Europe', 'America', 'Africa', 'Asia', 'Europe', 'America', 'Asia', 'Africa', 'Oceania'];

export function tourContinent(position) {
  return TOUR[position % TOUR.length];
}

function highestTier(p) {
  if (p < 0.07) return 1;
  if (p < 0.2) return 2;
  if (p < 0.4) return 3;
  return 4;
}

export class FlagPicker {
  constructor(table, random) {
    this.table = table;
    this.random = random;
    this.uses = new Map();
    this.lastStage = new Map();
  }

  usesOf(flag) {
    return this.uses.get(flag.index) ?? 0;
  }

  // n distinct base flags for the stage at `position` (progress p). `accept` filters what the
  // mechanic can play; `reviewOnly` keeps to flags met before (quiz statements, leagues);
  // `budget` bounds the colours of a several-flags round; `exclude` holds flags already chosen.
  pick({ n, p, position, continent, accept = () => true, reviewOnly = false, budget = null, exclude = [] }) {
    const top = highestTier(p);
    const targetTier = 1 + 2.6 * p;
    const open = this.table.base().filter((flag) => flag.tier <= top && accept(flag));
    const chosen = [];
    const taken = new Set(exclude.map((flag) => flag.index));
    const unseen = open.filter((flag) => this.usesOf(flag) === 0);
    const newQuota = reviewOnly ? 0 : Math.min(unseen.length, Math.ceil(n * 0.5));

    const weight = (flag, fresh) => {
      if (taken.has(flag.index)) return 0;
      if (budget && !budget.fits(flag, chosen)) return 0;
      const tierDistance = flag.tier - targetTier;
      // Well known flags keep a share of every stage, so they are not forgotten later on.
      let w = 0.12 + Math.exp(-(tierDistance * tierDistance) / 1.2);
      if (continent && flag.continent === continent) w *= 3;
      if (!fresh) {
        const gap = position - (this.lastStage.get(flag.index) ?? -100);
        w *= Math.min(1, gap / 6) / (1 + 0.5 * this.usesOf(flag));
      }
      return w;
    };
    const take = (flag) => {
      chosen.push(flag);
      taken.add(flag.index);
    };

    while (chosen.length < newQuota) {
      const flag = this.random.pickWeighted(unseen, (f) => weight(f, true));
      if (!flag) break;
      take(flag);
    }
    const seen = open.filter((flag) => this.usesOf(flag) > 0);
    while (chosen.length < n) {
      const flag = this.random.pickWeighted(seen, (f) => weight(f, false))
        ?? this.random.pickWeighted(open, (f) => weight(f, true));
      if (!flag) {
        throw new Error(`stage ${position}: only ${chosen.length} of ${n} flags fit`);
      }
      take(flag);
    }
    return chosen;
  }

  record(flags, position) {
    for (const flag of flags) {
      this.uses.set(flag.index, this.usesOf(flag) + 1);
      this.lastStage.set(flag.index, position);
    }
  }
}
