// Where a frame of play spends its time (tools/web-profile.sh): a CPU profile of the game's page
// (FUMORA_WEB_DIR) through the browser's DevTools protocol while the given number of frames
// pass in play, written to the given file for DevTools to open, and summed here by function in
// milliseconds per frame: the time in each function itself, the time under it, and the tree of
// calls under the page's frame callback.
import fs from 'node:fs';
import {
  PAGE_DIR, awaitLine, awaitPageLine, framesPass, launch, openGame, serve,
} from '../../tests/web/harness.mjs';

const FRAMES = Number(process.argv[2]);
const OUTPUT = process.argv[3];
// The sampling interval in microseconds, finer than the profiler's 1 ms default: a frame's work
// is about a millisecond.
const SAMPLING = 50;
const SHOWN = 25;
// Calls under the frame callback that take less, in ms per frame, are left out of the tree.
const TREE_FLOOR = 0.01;
const FRAME_CALLBACK = '(anonymous namespace)::frame()';

const browser = await launch();
const site = await serve(PAGE_DIR);
const game = await openGame(browser, site.url);
await awaitPageLine(game, 'music prepared');
await game.page.keyboard.press('Space');
await game.page.keyboard.press('Space');
await awaitLine(game, 'Loaded texture ./img/evilcloud.png');
await framesPass(game.page, 30);
const session = await game.page.createCDPSession();
await session.send('Profiler.enable');
await session.send('Profiler.setSamplingInterval', { interval: SAMPLING });
const from = await game.page.evaluate(() => window.frameCount);
await session.send('Profiler.start');
await framesPass(game.page, FRAMES);
const { profile } = await session.send('Profiler.stop');
const frames = (await game.page.evaluate(() => window.frameCount)) - from;
const work = await game.page.evaluate((n) => window.frameWork.slice(-n), frames);
await browser.close();
site.server.close();
fs.writeFileSync(OUTPUT, JSON.stringify(profile));

// Each sample stands for the time until the next one.
const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
const parents = new Map();
for (const node of profile.nodes) {
  for (const child of node.children || []) {
    parents.set(child, node.id);
  }
}
const sampled = new Map();
profile.samples.forEach((id, i) => {
  sampled.set(id, (sampled.get(id) || 0) + (profile.timeDeltas[i + 1] ?? 0) / 1000);
});
const label = (id) => nodes.get(id).callFrame.functionName || '(anonymous)';
const self = new Map();
const total = new Map();
for (const [id, ms] of sampled) {
  self.set(label(id), (self.get(label(id)) || 0) + ms);
  // A function that recurses counts once towards its total.
  const seen = new Set();
  for (let at = id; at !== undefined; at = parents.get(at)) {
    seen.add(label(at));
  }
  for (const name of seen) {
    total.set(name, (total.get(name) || 0) + ms);
  }
}
const perFrame = (ms) => (ms / frames).toFixed(3).padStart(7);
const sorted = [...work].sort((a, b) => a - b);
console.log(`${frames} frames of play; the frame callbacks' work: mean ${
  (work.reduce((a, b) => a + b, 0) / frames).toFixed(2)} ms, median ${
  sorted[Math.floor(frames / 2)].toFixed(2)} ms, slowest ${sorted[frames - 1].toFixed(2)} ms`);
for (const [title, times] of [['self', self], ['total', total]]) {
  console.log(`\nms per frame, ${title}:`);
  for (const [name, ms] of [...times].sort((a, b) => b[1] - a[1]).slice(0, SHOWN)) {
    console.log(`${perFrame(ms)}  ${name}`);
  }
}

// The calls under the frame callback, merged by name at each level.
const under = (id) => (nodes.get(id).children || []).reduce((sum, child) => sum + under(child),
  sampled.get(id) || 0);
function printTree(ids, depth) {
  const groups = new Map();
  for (const id of ids) {
    for (const child of nodes.get(id).children || []) {
      groups.set(label(child), [...(groups.get(label(child)) || []), child]);
    }
  }
  const timed = [...groups].map(([name, group]) =>
    [name, group, group.reduce((sum, id) => sum + under(id), 0)]);
  for (const [name, group, ms] of timed.sort((a, b) => b[2] - a[2])) {
    if (ms / frames >= TREE_FLOOR) {
      console.log(`${perFrame(ms)}  ${'  '.repeat(depth)}${name}`);
      printTree(group, depth + 1);
    }
  }
}
const roots = profile.nodes.filter((node) => label(node.id) === FRAME_CALLBACK).map((node) => node.id);
console.log(`\nms per frame, under ${FRAME_CALLBACK}: ${perFrame(roots.reduce((s, id) => s + under(id), 0))}`);
printTree(roots, 0);
