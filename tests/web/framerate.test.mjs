// A floor for the title's frame rate, as a ratio against a minimal WebGL 2 page that draws the
// same picture, measured one after the other in the same browser: the game's loop, its GL
// emulation and its sound must leave the page most of the frames a bare page gets.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { SOURCE_DIR, VIEWPORT, launch, openGame, serve, waitFor } from './harness.mjs';

// The title's frame rate may not fall below this share of the baseline's.
const FLOOR = 0.5;
const FRAMES = 120;

let browser;
let site;
before(async () => {
  browser = await launch();
  site = await serve(undefined, {
    'baseline.html': path.join(import.meta.dirname, 'baseline.html'),
    'img/splash.jpg': path.join(SOURCE_DIR, 'img/splash.jpg'),
  });
});
after(async () => {
  await browser?.close();
  site?.server.close();
});

// Frames a second over the next FRAMES frames the page shows.
async function frameRate(page) {
  return page.evaluate((count) => new Promise((resolve) => {
    let seen = 0;
    let start = 0;
    const step = (time) => {
      if (seen === 0) {
        start = time;
      }
      if (seen++ === count) {
        resolve((count * 1000) / (time - start));
        return;
      }
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }), FRAMES);
}

test('the title keeps at least half the frame rate of a page drawing the same picture', async () => {
  const baseline = await browser.newPage();
  await baseline.setViewport(VIEWPORT);
  let drawing = false;
  baseline.on('console', (message) => {
    drawing ||= message.text() === 'baseline: drawing';
  });
  await baseline.goto(site.url + 'baseline.html');
  await waitFor('the baseline page drawing', 30, () => drawing);
  const bare = await frameRate(baseline);
  await baseline.close();

  const game = await openGame(browser, site.url);
  const title = await frameRate(game.page);
  await game.page.close();
  console.log(`frame rate: title ${title.toFixed(1)}/s, baseline ${bare.toFixed(1)}/s, ratio ${(title / bare).toFixed(2)}`);
  assert.ok(title >= FLOOR * bare, `title ${title.toFixed(1)} frames/s is below ${FLOOR} x the baseline's ${bare.toFixed(1)}`);
});
