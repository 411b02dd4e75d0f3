// A player's way through the page: the title's two pictures, into the game with the console
// lines of the desktop builds, puffs while Space is held, the music and M and P, the page hidden,
// Ctrl+Q back to the title and a second game, a game controller, a damaged picture, a lost game
// and the end screen's click back to the title.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  ENTRY_LINES, MATCH, PAGE_DIR, SOURCE_DIR, awaitLine, awaitPageLine, distanceToPicture, expectPicture,
  framesPass, frozen, launch, openGame, openPage, serve, soundLevel, waitFor,
} from './harness.mjs';

// Above what the tap gives for silence (exactly 0), below the music's quietest stretch.
const SILENCE = 1e-4;

let browser;
let site;
before(async () => {
  browser = await launch();
  site = await serve();
});
after(async () => {
  await browser?.close();
  site?.server.close();
});

// The quads the browser drew in its latest frame.
const drawsInFrame = (page) => page.evaluate(() => window.drawsInFrame);

async function intoTheGame(game) {
  await expectPicture(game, 'img/splash.jpg');
  await awaitPageLine(game, 'music prepared');
  await game.page.keyboard.press('Space');
  await expectPicture(game, 'img/instructions.jpg');
  await game.page.keyboard.press('Space');
  await awaitLine(game, 'Loaded texture ./img/evilcloud.png');
}

describe('a game in the page', () => {
  let game;
  before(async () => {
    game = await openGame(browser, site.url);
  });
  after(() => game?.page.close());

  test('the title, the instructions and the game come with the desktop console lines', async () => {
    await intoTheGame(game);
    assert.deepEqual(game.lines.slice(0, ENTRY_LINES.length), ENTRY_LINES);
  });

  test('the title decodes the music while it shows, with a sign, gone when it is done', async () => {
    // The page was opened for the test before: its title has had its frames.
    assert.deepEqual(game.pageLines.filter((line) => line.includes('music')),
      ['fumora-page: preparing the music', 'fumora-page: music prepared']);
    const times = await game.page.evaluate(() => window.lineTimes);
    assert.ok(times['fumora-page: music prepared'] < times['Loaded Sound bg'],
      'the music was prepared after the game had started');
    assert.equal(await game.page.evaluate(() => document.getElementById('busy').hidden), true,
      'the busy sign still shows');
  });

  test('holding Space blows puffs: more quads each frame, and the shot picture loaded', async () => {
    await framesPass(game.page, 5);
    const before = await drawsInFrame(game.page);
    await game.page.keyboard.down('Space');
    try {
      await awaitLine(game, 'Loaded texture ./img/shot.png');
      await waitFor('puffs drawn (more quads than the ' + before + ' before Space)', 20,
        async () => (await drawsInFrame(game.page)) > before + 2);
    } finally {
      await game.page.keyboard.up('Space');
    }
  });

  test('the page losing the keyboard releases a held Space: the puffs stop', async () => {
    // No puffs in the air: the same number of quads twenty frames apart.
    const before = await waitFor('the puffs of the last test gone', 30, async () => {
      const first = await drawsInFrame(game.page);
      await framesPass(game.page, 20);
      return first === (await drawsInFrame(game.page)) ? first : null;
    });
    await game.page.keyboard.down('Space');
    try {
      await waitFor('puffs while Space is held', 20, async () => (await drawsInFrame(game.page)) > before + 3);
      // Another window takes the keyboard: the key-up of the held Space goes elsewhere. The
      // puffs end; a hit may have split a cloud or two in the meantime.
      await game.page.evaluate(() => window.dispatchEvent(new Event('blur')));
      await waitFor('the puffs gone with Space still down', 30,
        async () => (await drawsInFrame(game.page)) <= before + 2);
    } finally {
      await game.page.keyboard.up('Space');
    }
  });

  test('the music plays; M silences it exactly and brings it back', async () => {
    await waitFor('music above silence at the tap', 30, async () => (await soundLevel(game.page)) > SILENCE);
    await game.page.keyboard.press('KeyM');
    await waitFor('silence at the tap after M', 20, async () => (await soundLevel(game.page)) === 0);
    await game.page.keyboard.press('KeyM');
    await waitFor('music again after a second M', 20, async () => (await soundLevel(game.page)) > SILENCE);
  });

  test('P freezes the picture and silences it; P again moves on', async () => {
    await game.page.keyboard.press('KeyP');
    await waitFor('a frozen picture after P', 20, () => frozen(game.page));
    await waitFor('silence while paused', 20, async () => (await soundLevel(game.page)) === 0);
    await game.page.keyboard.press('KeyP');
    await waitFor('a moving picture after P again', 20, async () => !(await frozen(game.page)));
    await waitFor('music after the pause', 20, async () => (await soundLevel(game.page)) > SILENCE);
  });

  test('a held P repeats in the browser but switches once', async () => {
    await game.page.keyboard.down('KeyP');
    await game.page.keyboard.down('KeyP'); // puppeteer sends the second as a repeat
    await game.page.keyboard.up('KeyP');
    await waitFor('a frozen picture after a held P', 20, () => frozen(game.page));
    await game.page.keyboard.press('KeyP');
    await waitFor('a moving picture after P again', 20, async () => !(await frozen(game.page)));
  });

  test('the page hidden pauses the game', async () => {
    await game.page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor('a frozen picture with the page hidden', 20, () => frozen(game.page));
    await game.page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
    });
    await game.page.keyboard.press('KeyP');
    await waitFor('a moving picture after P', 20, async () => !(await frozen(game.page)));
  });

  test('Esc, the browser\'s key, leaves the game playing', async () => {
    await game.page.keyboard.press('Escape');
    await framesPass(game.page, 30);
    assert.ok((await distanceToPicture(game.page, 'img/splash.jpg')).distance >= MATCH, 'the title came back');
    await waitFor('a moving picture after Esc', 20, async () => !(await frozen(game.page)));
  });

  test('Ctrl+Q shows the title again, silent, and a new game starts', async () => {
    const linesBefore = game.lines.length;
    await game.page.keyboard.down('Control');
    await game.page.keyboard.press('KeyQ');
    await game.page.keyboard.up('Control');
    await expectPicture(game, 'img/splash.jpg');
    await waitFor('silence on the title', 20, async () => (await soundLevel(game.page)) === 0);
    await game.page.keyboard.press('Space');
    await expectPicture(game, 'img/instructions.jpg');
    await game.page.keyboard.press('Space');
    // The pictures are still loaded; the sounds are loaded again, as for every game.
    await waitFor('the sounds loaded for the new game', 30, () =>
      game.lines.slice(linesBefore).includes('Loaded loop levelstart'));
    await waitFor('a moving picture in the new game', 20, async () => !(await frozen(game.page)));
    await waitFor('music in the new game', 30, async () => (await soundLevel(game.page)) > SILENCE);
    assert.deepEqual(game.errors, []);
  });
});

describe('a game controller in the page', () => {
  test('Start leaves the splash and the instructions, and A blows with the stick held', async () => {
    const game = await openGame(browser, site.url);
    try {
      const { page } = game;
      await expectPicture(game, 'img/splash.jpg');
      await page.evaluate(() => window.connectPad());
      // Start pressed and let go until the screen's next picture is loaded: the pad may be
      // taken on a frame or two after it is plugged in.
      const pressStartUntil = (line) => waitFor(`${line} after Start`, 60, async () => {
        await page.evaluate(() => window.setPad({ 9: true }, []));
        await framesPass(page, 3);
        await page.evaluate(() => window.setPad({ 9: false }, []));
        await framesPass(page, 3);
        return game.lines.includes(line);
      });
      await pressStartUntil('Loaded texture ./img/instructions.jpg');
      await expectPicture(game, 'img/instructions.jpg');
      await pressStartUntil('Loaded texture ./img/evilcloud.png');
      await awaitLine(game, 'Loaded texture ./img/evilcloud.png');
      await framesPass(page, 5);
      const before = await page.evaluate(() => window.drawsInFrame);
      await page.evaluate(() => window.setPad({ 0: true }, [-1, 0]));
      await awaitLine(game, 'Loaded texture ./img/shot.png');
      await waitFor('puffs from the A button', 20, async () =>
        (await page.evaluate(() => window.drawsInFrame)) > before + 2);
      await page.evaluate(() => window.setPad({ 0: false }, [0, 0]));
      assert.deepEqual(game.errors, []);
    } finally {
      await game.page.close();
    }
  });
});

describe('the page loading', () => {
  test('the bar follows the download, a key before its end starts nothing, and the gate opens', async () => {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    const slow = await serve(PAGE_DIR, {}, { 'fumora.data': held });
    const page = await openPage(browser);
    const lines = [];
    page.on('console', (message) => lines.push(message.text()));
    try {
      const gate = () => page.evaluate(() => ({
        fill: parseFloat(document.getElementById('fill').style.width) || 0,
        status: document.getElementById('status').textContent,
      }));
      await page.goto(slow.url);
      // Half the data comes, and no more: the bar moves up to about half way, no further, and
      // the gate stays shut.
      const halfway = await waitFor('the bar near half way', 30, async () => {
        const now = await gate();
        return now.fill >= 40 ? now : null;
      });
      assert.ok(halfway.fill <= 60, `the bar at ${halfway.fill}% with half the data`);
      assert.ok(halfway.status.startsWith('Loading'), `"${halfway.status}" while loading`);
      await page.keyboard.press('Enter');
      release();
      await waitFor('the gate asking for a click or a key', 30,
        async () => (await gate()).status.startsWith('Click'));
      assert.equal((await gate()).fill, 100);
      assert.ok(!lines.some((line) => line.startsWith('Loaded texture')),
        'a key pressed while loading started the game');
      await page.keyboard.press('Enter');
      await waitFor('the splash line after the key', 20,
        () => lines.includes('Loaded texture ./img/splash.jpg'));
    } finally {
      release();
      await page.close();
      slow.server.close();
    }
  });
});

describe('damaged data', () => {
  test('a damaged picture is refused with its line and the game goes on', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'fumora-web-'));
    try {
      fs.cpSync(path.join(SOURCE_DIR, 'img'), path.join(folder, 'img'), { recursive: true });
      fs.cpSync(path.join(SOURCE_DIR, 'sounds'), path.join(folder, 'sounds'), { recursive: true });
      fs.writeFileSync(path.join(folder, 'img/bg.jpg'), Buffer.from('not a picture at all'));
      execFileSync(path.join(SOURCE_DIR, 'tools/web-data.sh'), [folder, folder]);
      const damaged = await serve(PAGE_DIR, {
        'fumora.data': path.join(folder, 'fumora.data'),
        'fumora-data.js': path.join(folder, 'fumora-data.js'),
      });
      const game = await openGame(browser, damaged.url);
      try {
        await expectPicture(game, 'img/splash.jpg');
        await game.page.keyboard.press('Space');
        await game.page.keyboard.press('Space');
        await awaitLine(game, "Couldn't load texture ./img/bg.jpg");
        await awaitLine(game, 'Loaded texture ./img/evilcloud.png');
        await waitFor('a moving picture after the refused one', 20, async () => !(await frozen(game.page)));
        assert.deepEqual(game.errors, []);
      } finally {
        await game.page.close();
        damaged.server.close();
      }
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});

describe('the end of a game', () => {
  test('a lost game ends on its picture, and a click there shows the title again', async () => {
    const game = await openGame(browser, site.url);
    try {
      const { page } = game;
      await page.keyboard.press('Space');
      await page.keyboard.press('Space');
      await awaitLine(game, 'Loaded texture ./img/evilcloud.png');
      // Blowing without aim splits the clouds into ever more, faster halves, which touch the
      // player again and again until the game is lost.
      await page.keyboard.down('Space');
      try {
        await waitFor('the lose picture', 200, () => game.lines.includes('Loaded texture ./img/lose.jpg'));
      } finally {
        await page.keyboard.up('Space');
      }
      await expectPicture(game, 'img/lose.jpg');
      // The end screen takes no click for its first seconds; a click after them ends the game.
      const view = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
      });
      await waitFor('the title after a click on the end screen', 30, async () => {
        await page.mouse.click(view.x, view.y);
        await framesPass(page, 2);
        return (await distanceToPicture(page, 'img/splash.jpg')).distance < MATCH;
      });
      await expectPicture(game, 'img/splash.jpg');
      await waitFor('silence on the title', 20, async () => (await soundLevel(page)) === 0);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.page.close();
    }
  });
});
