// The web tests' shared pieces: the page served on 127.0.0.1 by the test itself, Debian's
// chromium headless on SwiftShader driven by puppeteer-core, load-stretched waits for events
// (console lines, pixels, sound), and what a player sees and hears taken from the page: the
// view's pixels from a screenshot, the sound from a tap between the game's Web Audio output and
// the speakers.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const SOURCE_DIR = path.resolve(import.meta.dirname, '../..');
export const PAGE_DIR = process.env.FUMORA_WEB_DIR || path.join(SOURCE_DIR, 'build-web');

// BASE seconds, stretched for a loaded machine as tools/xvfb.bash's deadline_seconds does:
// FUMORA_TEST_TIMEOUT_SCALE, or 1 plus the load average per processor, rounded up.
export function deadlineSeconds(base) {
  let scale = Number(process.env.FUMORA_TEST_TIMEOUT_SCALE || 0);
  if (!scale) {
    scale = Math.ceil(1 + os.loadavg()[0] / os.availableParallelism());
  }
  return Math.ceil(base * scale);
}

// Runs check (which may be async) every 50 ms until it gives a truthy value, which it returns;
// throws naming what did not happen once deadlineSeconds(base) have passed.
export async function waitFor(what, base, check) {
  const limit = deadlineSeconds(base);
  const end = Date.now() + limit * 1000;
  let last;
  for (;;) {
    last = await check();
    if (last) {
      return last;
    }
    if (Date.now() > end) {
      throw new Error(`${what} did not happen (waited ${limit} s)`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.png': 'image/png', '.jpg': 'image/jpeg',
};

// Serves the page's folder; a name in `replaced` is served from the file it maps to instead. A
// name in `held` is sent in two halves, the second once the promise it maps to has settled: a
// download under way for as long as a test wants.
export async function serve(folder = PAGE_DIR, replaced = {}, held = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '');
    const file = replaced[name] || path.join(folder, name || 'index.html');
    fs.readFile(file, async (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': bytes.length,
      });
      if (held[name]) {
        const half = Math.floor(bytes.length / 2);
        response.write(bytes.subarray(0, half));
        await held[name];
        response.end(bytes.subarray(half));
        return;
      }
      response.end(bytes);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Put into every page before its own scripts: the sound tap, a count of the frames the browser
// showed and of the draws in each, and a virtual game controller the test moves. The page's
// audio runs at 48 kHz, as most machines' does, so the game's 44.1 kHz mix reaches the tap
// converted.
function instrumentPage() {
  const RealContext = window.AudioContext;
  window.AudioContext = class extends RealContext {
    constructor(options = {}) {
      super({ ...options, sampleRate: 48000 });
      const tap = this.createGain();
      tap.connect(super.destination);
      this.tapAnalyser = this.createAnalyser();
      this.tapAnalyser.fftSize = 4096;
      tap.connect(this.tapAnalyser);
      this.tap = tap;
      window.tappedAudio = this;
    }
    get destination() {
      return this.tap || super.destination;
    }
  };
  window.webkitAudioContext = window.AudioContext;
  // The root mean square of the latest samples that went to the speakers; null before sound.
  window.soundLevel = () => {
    const context = window.tappedAudio;
    if (!context || context.state !== 'running') {
      return null;
    }
    const samples = new Float32Array(context.tapAnalyser.fftSize);
    context.tapAnalyser.getFloatTimeDomainData(samples);
    let sum = 0;
    for (const s of samples) {
      sum += s * s;
    }
    return Math.sqrt(sum / samples.length);
  };
  // When each console line was first written, and each key went down, since the page's start.
  window.lineTimes = {};
  window.keyDownTimes = [];
  window.addEventListener('keydown', () => window.keyDownTimes.push(performance.now()), true);
  const log = console.log.bind(console);
  console.log = (...args) => {
    window.lineTimes[String(args[0])] ??= performance.now();
    log(...args);
  };
  window.frameCount = 0;
  window.drawsInFrame = 0;
  // The milliseconds each of the latest frames' callbacks took, and when the first frame that
  // drew anything ran (since the page's start).
  window.frameWork = [];
  window.firstDrawnFrame = null;
  let draws = 0;
  const realFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => realFrame((time) => {
    draws = 0;
    const start = performance.now();
    callback(time);
    window.frameWork.push(performance.now() - start);
    if (window.frameWork.length > 2000) {
      window.frameWork.shift();
    }
    window.frameCount += 1;
    window.drawsInFrame = draws;
    if (draws > 0 && window.firstDrawnFrame === null) {
      window.firstDrawnFrame = performance.now();
    }
  });
  for (const Context of [WebGLRenderingContext, WebGL2RenderingContext]) {
    for (const name of ['drawArrays', 'drawElements']) {
      const real = Context.prototype[name];
      Context.prototype[name] = function (...args) {
        draws += 1;
        return real.apply(this, args);
      };
    }
  }
  // A standard-mapping pad: buttons 0 (A) and 9 (Start), axes 0 and 1 (the left stick).
  window.virtualPad = {
    id: 'Fumora test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  window.padConnected = false;
  navigator.getGamepads = () => (window.padConnected ? [window.virtualPad] : []);
  window.setPad = (buttons, axes) => {
    const pad = window.virtualPad;
    for (const [index, pressed] of Object.entries(buttons)) {
      pad.buttons[index] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
    }
    axes.forEach((value, index) => { pad.axes[index] = value; });
    pad.timestamp += 1;
  };
  window.connectPad = () => {
    window.padConnected = true;
    const event = new Event('gamepadconnected');
    event.gamepad = window.virtualPad;
    window.dispatchEvent(event);
  };
}

export const VIEWPORT = { width: 800, height: 640 };

// A headless chromium on SwiftShader; sound may start without a gesture, as after the gate.
export async function launch() {
  return puppeteer.launch({
    executablePath: process.env.FUMORA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
      `--window-size=${VIEWPORT.width},${VIEWPORT.height}`],
  });
}

// A page of the game: its console lines (the game's own, printed with console.log), its
// errors, and helpers to wait on them.
export async function openPage(browser) {
  const page = await browser.newPage();
  await page.setViewport(VIEWPORT);
  await page.evaluateOnNewDocument(instrumentPage);
  return page;
}

export async function openGame(browser, url, { start = true } = {}) {
  const page = await openPage(browser);
  // The game's console lines, and apart from them the page's own ("fumora-page: ...").
  const game = { page, lines: [], pageLines: [], errors: [] };
  page.on('console', (message) => {
    if (message.type() === 'log') {
      const text = message.text();
      (text.startsWith('fumora-page:') ? game.pageLines : game.lines).push(text);
    }
  });
  page.on('pageerror', (error) => game.errors.push(error.message));
  await page.goto(url);
  await waitFor('the page asking for a click or a key', 60, () =>
    page.evaluate(() => document.getElementById('status')?.textContent.startsWith('Click')));
  if (start) {
    await page.keyboard.press('Enter');
    await waitFor('the splash line', 20, () => game.lines.includes('Loaded texture ./img/splash.jpg'));
  }
  return game;
}

export async function awaitLine(game, line, base = 30) {
  await waitFor(`the console line "${line}"`, base, () => game.lines.includes(line));
}

export async function awaitPageLine(game, line, base = 30) {
  await waitFor(`the page's line "fumora-page: ${line}"`, base,
    () => game.pageLines.includes(`fumora-page: ${line}`));
}

// The 4:3 view the game letterboxes into the canvas, in page pixels.
export async function viewRect(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const width = Math.min(r.width, (r.height * 4) / 3);
    const height = (width * 3) / 4;
    return { x: r.x + (r.width - width) / 2, y: r.y + (r.height - height) / 2, width, height };
  });
}

// What the view shows now, as a PNG's base64.
export async function viewShot(page) {
  const clip = await viewRect(page);
  return page.screenshot({ clip, encoding: 'base64' });
}

// The normalised root-mean-square distance (0 to 1) between the view and a picture of the game
// (a square picture whose middle three quarters of its height fill the view), and between the
// view and that picture upside down: both compared at 200 by 150 pixels in the page.
export async function distanceToPicture(page, picture) {
  const shot = await viewShot(page);
  return page.evaluate(async (shotData, pictureUrl) => {
    const load = (src) => new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = reject;
      image.src = src;
    });
    const [shown, expected] = await Promise.all([load('data:image/png;base64,' + shotData), load(pictureUrl)]);
    const pixels = (draw) => {
      const canvas = document.createElement('canvas');
      canvas.width = 200;
      canvas.height = 150;
      const context = canvas.getContext('2d');
      draw(context);
      return context.getImageData(0, 0, 200, 150).data;
    };
    const crop = (flip) => (context) => {
      const h = expected.height * 0.75;
      if (flip) {
        context.translate(0, 150);
        context.scale(1, -1);
      }
      context.drawImage(expected, 0, (expected.height - h) / 2, expected.width, h, 0, 0, 200, 150);
    };
    const a = pixels((context) => context.drawImage(shown, 0, 0, 200, 150));
    const rmse = (b) => {
      let sum = 0;
      for (let i = 0; i < a.length; i += 4) {
        for (let c = 0; c < 3; ++c) {
          sum += ((a[i + c] - b[i + c]) / 255) ** 2;
        }
      }
      return Math.sqrt(sum / ((a.length / 4) * 3));
    };
    return { distance: rmse(pixels(crop(false))), flipped: rmse(pixels(crop(true))) };
  }, shot, 'data:image/' + (picture.endsWith('.png') ? 'png' : 'jpeg') + ';base64,' +
    fs.readFileSync(path.join(SOURCE_DIR, picture)).toString('base64'));
}

// How far a view may be from the picture it should show (as the Linux window tests allow).
export const MATCH = 0.08;

// Waits for the view to show the picture, and checks that the picture upside down does not
// match (the check can tell).
export async function expectPicture(game, picture) {
  let last = null;
  try {
    last = await waitFor(`the view showing ${picture}`, 60, async () => {
      const d = await distanceToPicture(game.page, picture);
      last = d;
      return d.distance < MATCH ? d : null;
    });
  } catch (error) {
    throw new Error(`${error.message} (last distance ${last ? last.distance.toFixed(3) : 'none'})`);
  }
  if (last.flipped < MATCH) {
    throw new Error(`${picture} looks the same flipped; the check cannot tell orientation`);
  }
  return last;
}

// Waits for the browser to show `count` more frames.
export async function framesPass(page, count) {
  const from = await page.evaluate(() => window.frameCount);
  await waitFor(`${count} frames shown`, 20, () =>
    page.evaluate((n) => window.frameCount >= n, from + count));
}

// Whether the view is the same picture before and after ten frames the browser showed.
export async function frozen(page) {
  const first = await viewShot(page);
  await framesPass(page, 10);
  return first === (await viewShot(page));
}

export async function soundLevel(page) {
  return page.evaluate(() => window.soundLevel());
}

// The console lines from the start through entering the game, as the Linux and Windows tests
// read them.
export const ENTRY_LINES = fs.readFileSync(path.join(SOURCE_DIR, 'tests/e2e/entry-lines.txt'), 'utf8')
  .trim().split('\n');
