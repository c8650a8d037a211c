#!/usr/bin/env node
// Writes the shipped catalogue from the tables in assets-src/campaign/: the stage records of the
// campaign world, its missions and challenge, the local and online match records with their
// difficulty buckets, and the scene data lists. Run it by hand after changing a table
// (`node tools/content/generate-catalogue.mjs`) and commit what it writes under assets/.
// The output depends on the tables only: the flag choice uses a fixed seed.

import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { FLAG_DIFICULTY, LEVELTYPE, LOSECONDITION, NOTIFICATION_ID, PALETTE_TYPE } from './lib/enums.mjs';
import { FlagPicker, tourContinent } from './lib/flagPicker.mjs';
import { FlagTable } from './lib/flagTable.mjs';
import {
  BOOSTER_FIRST_STAGE, LEAGUE_FLAGS, MULTI_FLAGS_COLOUR_BUDGET, actingBoosters,
  continueNeedsExtraContinue, flagCount, loseRule, missionStar, palette, roundShape, startPack,
  threeStars,
} from './lib/mechanics.mjs';
import { Random } from './lib/random.mjs';
import { stageRecord, toJsonText } from './lib/records.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const source = (name) => JSON.parse(readFileSync(join(root, 'assets-src', 'campaign', name), 'utf8'));

const table = new FlagTable(source('flags.json'));
const campaign = source('campaign.json').stages;
const missionTable = source('missions.json');
const matches = source('matches.json');
const scenes = source('scenes.json');

const stageNumber = (id) => Number(/^w1s(\d+)b?$/.exec(id)[1]);
const isParallel = (id) => id.endsWith('b');
const ids = new Set(campaign.map((s) => s.id));
const positionOf = new Map(campaign.map((s, i) => [s.id, i]));
const progressOf = (id) => positionOf.get(id) / (campaign.length - 1);

// A stage opens when the stage before it is done. Where two stages stand side by side either
// one opens the next; where two parallel stages follow each other they form two tracks.
function previousLevels(id) {
  const n = stageNumber(id);
  if (n === 1) return [];
  const before = `w1s${n - 1}`;
  const beforeB = `${before}b`;
  const tracks = ids.has(beforeB) && ids.has(`w1s${n}b`);
  if (tracks) return [isParallel(id) ? beforeB : before];
  return ids.has(beforeB) ? [before, beforeB] : [before];
}

function boostersFor(type, lose, number, league) {
  const listed = actingBoosters(type, lose).filter((b) => number >= BOOSTER_FIRST_STAGE[b]);
  if (!league && continueNeedsExtraContinue(type, lose) && number >= BOOSTER_FIRST_STAGE.ExtraContinue) {
    listed.push('ExtraContinue');
  }
  return listed;
}

function packsFor(boosters, p) {
  const packs = {};
  for (const b of boosters) {
    if (['Eraser', 'Rocket', 'ColorHint', 'WildCard'].includes(b)) packs[b] = startPack(b, p);
  }
  return packs;
}

// Splits a mission's flags into several-flags rounds: at most `size` flags and ten colours each.
function multiFlagRounds(flags, size) {
  const rounds = [];
  let round = [];
  let colours = 0;
  for (const flag of flags) {
    const c = table.colourCount(flag);
    if (round.length === size || colours + c > MULTI_FLAGS_COLOUR_BUDGET) {
      rounds.push(round);
      round = [];
      colours = 0;
    }
    round.push(flag);
    colours += c;
  }
  rounds.push(round);
  return rounds;
}

const chunk = (list, size) => Array.from({ length: Math.ceil(list.length / size) }, (_, i) => list.slice(i * size, i * size + size));

// A round budget keeps room for two colours per flag still to come.
function colourBudget(size) {
  return {
    fits(flag, chosen) {
      const used = chosen.reduce((sum, f) => sum + table.colourCount(f), 0);
      const left = size - chosen.length - 1;
      return used + table.colourCount(flag) + 2 * left <= MULTI_FLAGS_COLOUR_BUDGET;
    },
  };
}

function buildCampaign() {
  const random = new Random(20240611);
  const picker = new FlagPicker(table, random);
  const records = [];
  campaign.forEach((stage, position) => {
    const { id, type, league = false, tutorial = false } = stage;
    const number = stageNumber(id);
    const p = position / (campaign.length - 1);
    const continent = league ? null : tourContinent(position);
    const accept = type === 'ContinentOf' ? (flag) => !flag.ambiguousContinent : () => true;
    let rounds;
    if (league) {
      rounds = [picker.pick({ n: LEAGUE_FLAGS[id], p, position, continent, reviewOnly: true })];
    } else if (type === 'Memory') {
      const [size, count] = tutorial ? [2, 2] : roundShape(type, p);
      rounds = chunk(picker.pick({ n: size * count, p, position, continent }), size);
    } else if (type === 'MultiFlags') {
      const [size, count] = tutorial ? [2, 2] : roundShape(type, p);
      rounds = [];
      for (let r = 0; r < count; r++) {
        rounds.push(picker.pick({ n: size, p, position, continent, budget: colourBudget(size), exclude: rounds.flat() }));
      }
    } else {
      rounds = [picker.pick({ n: flagCount(type, p), p, position, continent, accept, reviewOnly: type === 'Question' })];
    }
    const flags = rounds.flat();
    if (type !== 'Question') picker.record(flags, position);

    const lose = loseRule(type, p, stage.lose, flags.length, league);
    const loseName = lose.condition === LOSECONDITION.Time ? 'Time' : 'Errors';
    const boosters = stage.boosters ?? boostersFor(type, loseName, number, league);
    records.push(stageRecord({
      id,
      number,
      name: `Stage ${id.slice(3)}`,
      previousLevels: previousLevels(id),
      levelType: LEVELTYPE[type],
      palette: palette(type, p, table.maxColours(flags), league),
      rounds: rounds.map((round) => round.map((flag) => flag.index)),
      randomizeFlags: !tutorial,
      loseCondition: lose,
      ranked: league,
      stars: league ? [] : threeStars(flags.length, p),
      boosters,
      packs: packsFor(boosters, p),
      tip: league ? `League of stage ${number}` : `World tour: ${continent}${tutorial ? ', with hints' : ''}`,
    }));
  });
  return { records, picker };
}

function buildMission(entry, number, previous) {
  const { id, type } = entry;
  const flags = entry.flags.map((name) => table.get(name));
  const p = progressOf(previous[0]);
  let rounds = [flags];
  if (type === 'Memory') rounds = chunk(flags, roundShape(type, p)[0]);
  if (type === 'MultiFlags') rounds = multiFlagRounds(flags, roundShape(type, p)[0]);
  const lose = loseRule(type, p, type === 'ComboPoints' ? 'Time' : undefined, flags.length, false);
  const loseName = lose.condition === LOSECONDITION.Time ? 'Time' : 'Errors';
  const opensAt = Math.min(...previous.map(stageNumber));
  const boosters = boostersFor(type, loseName, opensAt, false);
  return stageRecord({
    id,
    number,
    name: id,
    previousLevels: previous,
    levelType: LEVELTYPE[type],
    palette: palette(type, p, table.maxColours(flags), false),
    rounds: rounds.map((round) => round.map((flag) => flag.index)),
    randomizeFlags: true,
    loseCondition: lose,
    stars: missionStar(flags.length),
    boosters,
    packs: packsFor(boosters, p),
    tip: `Mission: ${entry.flags.length} flags`,
  });
}

function buildMissions() {
  const records = missionTable.missions.map((m, i) => buildMission(m, i + 1, [m.opens]));
  const list = missionTable.missions.map((m) => ({
    levelId: m.id,
    previousLevels: [m.opens],
    previousMissionLevel: m.previous,
  }));
  const challenges = missionTable.challenges.map((c, i) => {
    const record = buildMission(c, missionTable.missions.length + i + 1, c.opens);
    record.tip = 'Challenge: every member state';
    return record;
  });
  return { records, list, challenges };
}

function matchRecord(entry, localMultiplayer) {
  const boosters = [...entry.boosters];
  return stageRecord({
    id: entry.id,
    number: 0,
    name: `${localMultiplayer ? 'Local' : 'Online'} ${entry.id}`,
    levelType: LEVELTYPE[entry.id],
    palette: PALETTE_TYPE[entry.palette],
    rounds: [[]],
    // A match record may name its own lose rule (the online lost colour has no lives).
    loseCondition: { condition: LOSECONDITION[entry.lose ?? 'Errors'], amountCondition: entry.lives },
    localMultiplayer,
    boosters,
    packs: Object.fromEntries(boosters.filter((b) => b !== 'PirateFlag').map((b) => [b, 1])),
    tip: 'The match draws the flags',
  });
}

function difficultyBuckets() {
  return Object.keys(FLAG_DIFICULTY).map((name, tier) => ({
    flagDificulty: FLAG_DIFICULTY[name],
    flags: table.base().filter((flag) => flag.tier === tier + 1).map((flag) => flag.index),
  }));
}

function worldStars(records) {
  return records.reduce((sum, r) => sum + (r.stars.length === 3 ? 3 : r.stars.length === 1 ? 1 : 0), 0);
}

function stageMap() {
  const entries = [];
  for (const stage of campaign) {
    if (isParallel(stage.id)) continue;
    const pair = `${stage.id}b`;
    entries.push(ids.has(pair) ? { group: [stage.id, pair] } : { stage: stage.id });
    if (stage.league && stage.id !== campaign.at(-1).id) entries.push({ separator: true });
  }
  return { entries };
}

function sceneData(allW1) {
  const { rewards } = scenes;
  return {
    'Worlds.json': [{
      id: scenes.world.id,
      name: scenes.world.name,
      totalStages: campaign.length,
      stars: worldStars(allW1),
    }],
    'RewardFlags.json': rewards.flags.map((name, i) => ({
      flag: table.index(name),
      points: rewards.firstPrice + i * rewards.priceStep,
      sprite: `MiniFlags/Color/${name}`,
    })),
    'Reminders.json': scenes.reminders.map((r) => ({
      id: NOTIFICATION_ID[r.id],
      triggerTime: r.days * 86400,
      title: r.title,
      message: r.message,
    })),
    'ProgressMilestones.json': scenes.progressMilestones,
    'Achievements.json': {
      items: scenes.achievements.map((name, id) => ({
        name,
        id,
        androidId: `pennaquil.achievement.${name}`,
        iosId: `pennaquil.ios.achievement.${name}`,
      })),
    },
    'Leaderboards.json': scenes.leaderboards,
    'SoundClips.json': Object.fromEntries(scenes.soundClips.map((clip) => [clip, `Sounds/${clip}`])),
    'StageMap.json': stageMap(),
  };
}

function writeFolder(folder, records) {
  const dir = join(root, 'assets', 'Levels', folder);
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  for (const record of records) {
    writeFileSync(join(dir, `${record.id}.json`), toJsonText(record));
  }
}

function writeScenes(files) {
  const dir = join(root, 'assets', 'Scenes');
  mkdirSync(dir, { recursive: true });
  for (const [name, value] of Object.entries(files)) {
    writeFileSync(join(dir, name), toJsonText(value));
  }
}

function summary(records, picker) {
  const perType = {};
  for (const r of records) {
    const name = Object.keys(LEVELTYPE)[r.levelType];
    const flags = r.flagsRounds.flatMap((round) => round.flags).length;
    const entry = (perType[name] ??= { stages: 0, flags: [] });
    entry.stages += 1;
    entry.flags.push(flags);
  }
  for (const [name, { stages, flags }] of Object.entries(perType)) {
    console.log(`${name.padEnd(20)} ${String(stages).padStart(3)} stages, flags ${Math.min(...flags)}-${Math.max(...flags)}`);
  }
  const counts = table.base().map((flag) => picker.usesOf(flag));
  console.log(`base flags met in ${Math.min(...counts)} to ${Math.max(...counts)} stages`);
}

const { records: campaignRecords, picker } = buildCampaign();
const missions = buildMissions();
const w1 = [...campaignRecords, ...missions.records, ...missions.challenges];
writeFolder('w1', w1);
writeFolder('LocalMultiplayer', matches.local.map((m) => matchRecord(m, true)));
writeFolder('OnLineMultiplayer', matches.online.map((m) => matchRecord(m, false)));
writeScenes({
  ...sceneData(w1),
  'SpecialMissions.json': missions.list,
  'LocalMultiplayerDificulty.json': difficultyBuckets(),
  'OnLineMultiplayerDificulty.json': difficultyBuckets(),
});
summary(campaignRecords, picker);
console.log(`wrote ${readdirSync(join(root, 'assets', 'Levels', 'w1')).length} records of world w1`);
