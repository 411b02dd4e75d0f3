// The web figures of docs/performance.md (tools/web-bench.sh), each against a fair baseline in
// the same run and browser: the time from the page's start to its first drawn frame against a
// minimal emscripten GLUT page; the work of a frame in play against that page drawing as many
// quads as the game draws then; the music's decode, which the title does ahead, against what is
// left of it at the game's start; and the download sizes, gzipped as a web server sends them.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  PAGE_DIR, awaitLine, awaitPageLine, framesPass, launch, openGame, openPage, serve, waitFor,
} from '../../tests/web/harness.mjs';

const BENCH_DIR = process.argv[2];
const RUNS = 5;
const FRAMES = 300;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;

const browser = await launch();
const site = await serve(PAGE_DIR, Object.fromEntries(['minimal.html', 'minimal.js', 'minimal.wasm']
  .map((name) => [`bench/${name}`, path.join(BENCH_DIR, name)])));

// The game: the page's start to its first frame, the key for the gate pressed at once.
async function gameFirstFrame() {
  const game = await openGame(browser, site.url);
  await waitFor('the first drawn frame', 30, () => game.page.evaluate(() => window.firstDrawnFrame));
  const times = await game.page.evaluate(() => ({
    first: window.firstDrawnFrame,
    ready: performance.getEntriesByType('navigation')[0].loadEventEnd,
  }));
  return { game, ...times };
}

async function minimalPage(quads) {
  const page = await openPage(browser);
  await page.goto(`${site.url}bench/minimal.html?quads=${quads}`);
  await waitFor('the minimal page drawing', 30, () => page.evaluate(() => window.firstDrawnFrame));
  return page;
}

async function frameWork(page) {
  await framesPass(page, FRAMES);
  return page.evaluate((n) => window.frameWork.slice(-n), FRAMES);
}

const gameFirst = [];
const minimalFirst = [];
let play = null;
let quads = 0;
let music = null;
for (let run = 0; run < RUNS; ++run) {
  const { game, first } = await gameFirstFrame();
  gameFirst.push(first);
  if (run === RUNS - 1) {
    await awaitPageLine(game, 'music prepared');
    await game.page.keyboard.press('Space');
    await game.page.keyboard.press('Space');
    await awaitLine(game, 'Loaded texture ./img/evilcloud.png');
    music = await game.page.evaluate(() => {
      const at = window.lineTimes;
      const entry = window.keyDownTimes[window.keyDownTimes.length - 1];
      return {
        // From the frame that shows the sign to the end of the next one, which decodes.
        ahead: at['fumora-page: music prepared'] - at['fumora-page: preparing the music'],
        atStart: at['Loaded Sound bg'] - entry,
        start: at['Loaded texture ./img/evilcloud.png'] - entry,
      };
    });
    await framesPass(game.page, 30);
    quads = await game.page.evaluate(() => window.drawsInFrame);
    play = await frameWork(game.page);
  }
  await game.page.close();
  const page = await minimalPage(1);
  minimalFirst.push(await page.evaluate(() => window.firstDrawnFrame));
  await page.close();
}
const baselinePage = await minimalPage(quads);
const baseline = await frameWork(baselinePage);
await baselinePage.close();
await browser.close();
site.server.close();

const gzipped = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
const size = (name) => {
  const file = path.join(PAGE_DIR, name);
  return `${(fs.statSync(file).size / 1024).toFixed(0)} KB, ${(gzipped(file) / 1024).toFixed(0)} KB gzipped`;
};
const ms = (value) => `${value.toFixed(2)} ms`;
console.log(`| figure | Fumora | baseline | ratio |
|---|---|---|---|
| page start to first drawn frame (median of ${RUNS}) | ${ms(median(gameFirst))} | ${ms(median(minimalFirst))} (minimal GLUT page) | ${(median(gameFirst) / median(minimalFirst)).toFixed(2)} |
| work of a frame in play (mean of ${FRAMES}) | ${ms(mean(play))} (${quads} quads) | ${ms(mean(baseline))} (minimal GLUT page, ${quads} quads) | ${(mean(play) / mean(baseline)).toFixed(2)} |
| work of a frame in play (median) | ${ms(median(play))} | ${ms(median(baseline))} | ${(median(play) / median(baseline)).toFixed(2)} |
| the music's load at the game's start (Space to "Loaded Sound bg") | ${ms(music.atStart)} | ${ms(music.ahead)} (its decode on the title) | ${(music.atStart / music.ahead).toFixed(2)} |
| the game's start (Space to its last picture loaded) | ${ms(music.start)} | | |

| download | size |
|---|---|
| fumora.wasm | ${size('fumora.wasm')} |
| fumora.js | ${size('fumora.js')} |
| fumora.data | ${size('fumora.data')} |
| fumora-data.js | ${size('fumora-data.js')} |
| index.html | ${size('index.html')} |`);
