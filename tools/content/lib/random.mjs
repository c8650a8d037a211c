// A small seeded generator so that the catalogue comes out the same on every run.

export class Random {
  constructor(seed) {
    this.state = seed >>> 0;
  }

  // mulberry32: uniform in [0, 1).
  next() {
    this.state = (this.state + 0x6d2b79f5) >>> 0;
    let t = this.state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }

  // One item, each as likely as its weight; null when every weight is zero.
  pickWeighted(items, weightOf) {
    const weights = items.map(weightOf);
    const total = weights.reduce((a, b) => a + b, 0);
    if (total <= 0) {
      return null;
    }
    let r = this.next() * total;
    for (let i = 0; i < items.length; i++) {
      r -= weights[i];
      if (r < 0 && weights[i] > 0) {
        return items[i];
      }
    }
    return items.findLast((_, i) => weights[i] > 0);
  }
}
