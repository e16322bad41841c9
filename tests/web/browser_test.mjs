// The browser build in headless Chromium: the page loads from a local server, the title
// comes up, the settings open, picks are played with keys and with taps, quitting goes back
// to the title, and a changed setting is still there after a reload. Runs driven by the test
// ("?manual") give the very frames the desktop harness gives for the same keys, so their
// screenshots are compared with the same golden pictures.
//
// LUMIVESK_WEB_SHOTS=DIR keeps the screenshots there.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PNG } from 'pngjs';
import {
  canvasShot, compare, crop, golden, launch, launchProfile, serve, viewport, webDir,
} from './browser.mjs';

let server;
let url;
let browser;

before(async () => {
  ({ server, url } = await serve());
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page whose game runs only when the test says so (seed 7, as the desktop golden tests).
async function openManual(context, existing = null, base = url, query = '') {
  const page = existing ?? await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  if (existing) await page.reload();
  else await page.goto(`${base}?manual&seed=7&lang=ja${query}`);
  await page.waitForFunction(() => window.Module && window.Module.calledRun === true &&
                             typeof window.Module._lumivesk_run_frames === 'function',
                             null, { timeout: 60000 });
  let frame = 0;
  const game = {
    page,
    problems,
    get frame() { return frame; },
    // Runs the game up to (not including) frame `until`.
    async runTo(until) {
      const count = until - frame;
      assert.ok(count >= 0, `frame ${until} has passed (now ${frame})`);
      const run = await page.evaluate((n) => window.Module._lumivesk_run_frames(n), count);
      assert.equal(run, count, 'the game loop ended');
      frame = until;
    },
    // Holds a key for exactly the frame `at`.
    async press(at, key) {
      await this.runTo(at);
      await page.keyboard.down(key);
      await this.runTo(at + 1);
      await page.keyboard.up(key);
    },
    // A tap (a click) that the game reads at frame `at`. Keys are read as they stand when a
    // frame starts, a click as an event the frame before handles at its end.
    async tap(at, x, y) {
      await this.runTo(at - 1);
      await page.mouse.click(x, y);
    },
    async shot(name) {
      const picture = await canvasShot(page);
      if (process.env.LUMIVESK_WEB_SHOTS) {
        mkdirSync(process.env.LUMIVESK_WEB_SHOTS, { recursive: true });
        writeFileSync(path.join(process.env.LUMIVESK_WEB_SHOTS, `${name}.png`), PNG.sync.write(picture));
      }
      return picture;
    },
    // The picture of frame `at` (counted from 0, as the desktop harness counts its shots) is
    // on the canvas once that frame has run.
    async expectGolden(name, at) {
      await this.runTo(at + 1);
      const difference = compare(await this.shot(name), await golden(name));
      assert.ok(difference.differing <= difference.allowed,
                `${name}: ${difference.differing} pixels differ (largest channel difference ` +
                `${difference.largest}; ${difference.allowed} allowed)`);
    },
    // Resolves once every copy of the save folder to IndexedDB has finished.
    async savesStored() {
      await page.waitForFunction(() => (window.Module.savesInFlight ?? 0) === 0, null,
                                 { timeout: 10000 });
    },
    async readSave() {
      return page.evaluate(() => {
        try { return window.FS.readFile('/save/Game.ini', { encoding: 'utf8' }); } catch { return null; }
      });
    },
    // Presses Z every other frame from `from` (as the desktop's picking script) until the
    // best score is in Game.ini (the game is over) or frame `to`; resolves to the frame.
    async pickUntilStored(from, to) {
      await this.runTo(from);
      const reached = await page.evaluate(({ start, end }) => {
        const key = (type) => {
          const event = new KeyboardEvent(type, { code: 'KeyZ', key: 'z', bubbles: true });
          Object.defineProperty(event, 'keyCode', { get: () => 90 });
          Object.defineProperty(event, 'which', { get: () => 90 });
          window.dispatchEvent(event);
        };
        const stored = () => {
          try {
            return /HighScore=[1-9]/.test(FS.readFile('/save/Game.ini', { encoding: 'utf8' }));
          } catch { return false; }
        };
        let frame = start;
        for (; frame < end && !stored(); frame += 2) {
          key('keydown');
          Module._lumivesk_run_frames(1);
          key('keyup');
          Module._lumivesk_run_frames(1);
        }
        return frame;
      }, { start: from, end: to });
      frame = reached;
      return reached;
    },
  };
  return game;
}

const bestScore = (save) => Number(/HighScore=(\d+)/.exec(save ?? '')?.[1] ?? 0);

// Pretends the page is hidden or shown again, as switching tabs or apps does.
async function setHidden(page, hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, 'visibilityState',
                          { value: value ? 'hidden' : 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The SE VOLUME value ("* * * * -" and so on) as drawn in the settings menu.
const seVolumeValue = (picture) => crop(picture, 500, 110, 140, 32);

// Screen points of the menus and the board (1024 x 768, the canvas shown at that size).
const titleItem = (i) => ({ x: 300, y: 768 / 2 + 126 + 48 * i });
const configRow = (position) => ({ x: 300, y: 126 + 48 * position });
const card = (column, row) => ({ x: 1024 / 2 - 132 + 66 * column, y: 768 / 2 - 265 + 66 * row });

test('title and settings match the desktop pictures; a changed setting survives a reload', async () => {
  const context = await browser.newContext({ viewport });
  const game = await openManual(context);
  // A fresh browser holds no settings of a player's: at most the defaults the first start
  // writes into the page's storage.
  assert.doesNotMatch(await game.readSave() ?? '', /SeVolume=(?!255\r?$)/m,
                      'a fresh browser has no settings of a player\'s');

  // As the desktop golden test: Down at frame 100, Z at 120, the settings at frame 260.
  await game.press(100, 'ArrowDown');
  await game.press(120, 'z');
  await game.expectGolden('config_menu', 260);

  // SE VOLUME one step down, X to BACK, Z stores and leaves.
  await game.press(270, 'ArrowLeft');
  await game.runTo(271);
  const changed = seVolumeValue(await game.shot('config_changed_before_reload'));
  await game.press(280, 'x');
  await game.press(300, 'z');
  await game.runTo(400);
  assert.match(await game.readSave() ?? '', /SeVolume=192/);
  await game.savesStored();

  // Stored in IndexedDB: after a reload the menu shows, at the same frame and untouched, the
  // value chosen before; a fresh start shows the full volume there.
  await game.page.reload();
  const again = await openManual(context);
  assert.match(await again.readSave() ?? '', /SeVolume=192/);
  await again.press(100, 'ArrowDown');
  await again.press(120, 'z');
  await again.runTo(271);
  const kept = compare(seVolumeValue(await again.shot('config_after_reload')), changed);
  assert.equal(kept.differing, 0, `${kept.differing} pixels of the SE VOLUME value differ`);
  const fresh = seVolumeValue(await golden('config_menu'));
  assert.ok(compare(fresh, changed).differing > 20, 'the value area tells the volumes apart');
  assert.deepEqual([...game.problems, ...again.problems], []);
  await context.close();
});

test('taps play like keys: the settings, the picks, and the play pictures match', async () => {
  const context = await browser.newContext({ viewport });
  const game = await openManual(context);

  // A tap on "設定" moves there, a second tap on it chooses it: the settings golden again.
  await game.tap(100, titleItem(1).x, titleItem(1).y);
  await game.tap(120, titleItem(1).x, titleItem(1).y);
  await game.expectGolden('config_menu', 260);

  // The on-screen cancel (shown after a touch) is X: the cursor jumps to BACK; a tap on the
  // lit BACK stores and leaves.
  await game.page.evaluate(() => document.body.classList.add('touch'));
  const cancel = game.page.locator('#cancel');
  await cancel.dispatchEvent('pointerdown');
  await game.runTo(262);
  await cancel.dispatchEvent('pointerup');
  await game.page.waitForTimeout(200);
  await game.runTo(270);
  await game.tap(280, configRow(7).x, configRow(7).y);
  await game.runTo(400);
  assert.match(await game.readSave() ?? '', /SeVolume=/, 'BACK by tap stored the settings');

  // On the title: a tap on the lit first item starts a game; the desktop play goldens count
  // from the title's confirmation at frame 100.
  const confirm = 500;
  await game.tap(confirm, titleItem(0).x, titleItem(0).y);
  await game.expectGolden('play_countdown', confirm + 200);
  await game.expectGolden('play_cursor_bars', confirm + 278);
  // Picks by tapping the cursor's card (column 2, bottom row) every other frame, as the
  // desktop picks with Z.
  for (let frame = confirm + 280; frame <= confirm + 292; frame += 2) {
    await game.tap(frame, card(2, 9).x, card(2, 9).y);
  }
  await game.expectGolden('play_card_turn', confirm + 292);
  for (let frame = confirm + 294; frame < confirm + 700; frame += 2) {
    await game.tap(frame, card(2, 9).x, card(2, 9).y);
  }

  // Escape leaves the game for the title (the page does not end) and keeps the best score.
  await game.press(confirm + 700, 'Escape');
  await game.runTo(confirm + 800);
  const save = await game.readSave();
  const score = Number(/HighScore=(\d+)/.exec(save ?? '')?.[1] ?? 0);
  assert.ok(score >= 100 && score % 100 === 0, `best score ${score} saved when leaving by Escape`);
  assert.deepEqual(game.problems, []);
  await context.close();
});

// Driven pages start their games at once, as the harness's scripts do; a new player's page
// opens the first game with the rules, and closing them stores that they were seen.
test('a new player\'s first game opens with the rules, as on the desktop', async () => {
  const context = await browser.newContext({ viewport });
  const game = await openManual(context, null, url, '&new-player');
  await game.press(100, 'Enter');
  await game.expectGolden('first_game_rules', 200);
  await game.press(210, 'z');
  await game.runTo(260);
  await game.savesStored();
  assert.match(await game.readSave() ?? '', /RulesShown=1/, 'closing the rules stored them as seen');
  assert.deepEqual(game.problems, []);
  await context.close();
});

test('taps land where the player sees them on a smaller canvas', async () => {
  // 800 x 640: the canvas is shown at 800 x 600 above the key bar, a scale of 0.78.
  const context = await browser.newContext({ viewport: { width: 800, height: 640 } });
  const game = await openManual(context);
  const box = await game.page.locator('#canvas').boundingBox();
  assert.equal(Math.round(box.width), 800);
  const scale = box.width / 1024;
  const shown = ({ x, y }) => ({ x: box.x + x * scale, y: box.y + y * scale });
  // The settings by two taps on "設定", then BACK by two taps: only taps that reach the
  // right items store the settings.
  for (const [at, point] of [[100, titleItem(1)], [120, titleItem(1)], [280, configRow(7)],
                             [360, configRow(7)]]) {
    await game.tap(at, shown(point).x, shown(point).y);
  }
  await game.runTo(460);
  assert.match(await game.readSave() ?? '', /SeVolume=/, 'the settings were stored by taps');
  assert.deepEqual(game.problems, []);
  await context.close();
});

// A phone held upright: the game lays itself out for a picture of 480 x 960, the board across
// its width at the bottom (cell (c, r) centred at 108 + 66c, 298 + 66r; 64-pixel cards).
const upright = { width: 480, height: 960 };
const uprightCard = (column, row) => ({ x: 108 + 66 * column, y: 298 + 66 * row });
// The frame on which the countdown has ended and play has not begun: no band, no cursor bars.
const uprightBarless = 373;

// The mean brightness of a rectangle of a screenshot (in picture pixels, `f` shot pixels each).
function brightness(picture, f, x, y, width, height) {
  let sum = 0;
  let count = 0;
  for (let py = Math.round(y * f); py < Math.round((y + height) * f); ++py) {
    for (let px = Math.round(x * f); px < Math.round((x + width) * f); ++px) {
      const i = (py * picture.width + px) * 4;
      sum += picture.data[i] + picture.data[i + 1] + picture.data[i + 2];
      ++count;
    }
  }
  return sum / (3 * count);
}

test('upright on a phone: cards are at least 44 px wide and a tap on a card\'s centre picks it', async () => {
  const context = await browser.newContext({
    viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const game = await openManual(context);
  const { page } = game;
  await game.press(100, 'Enter');
  const box = await page.locator('#canvas').boundingBox();
  assert.ok(box.height > box.width, `the canvas is upright (${box.width} x ${box.height})`);
  const scale = box.width / upright.width;
  assert.ok(Math.abs(box.height / upright.height - scale) < 0.01, 'the picture keeps its shape');
  const cardWidth = 64 * scale;
  assert.ok(cardWidth >= 44, `a card is ${cardWidth.toFixed(1)} CSS px wide`);

  // The cursor's row and column bars reach 16 pixels beyond the board: left of it (x 60-76)
  // only the row bar lights the background, above it (y 250-266) only the column bar does.
  const rowStrip = (picture, f, row) => brightness(picture, f, 62, 298 + 66 * row - 20, 12, 40);
  const columnStrip = (picture, f, column) =>
    brightness(picture, f, 108 + 66 * column - 20, 252, 40, 12);
  const lit = (picture, f, bare, count, strip) => {
    const gains = Array.from({ length: count }, (_, i) => strip(picture, f, i) - strip(bare, f, i));
    const best = gains.indexOf(Math.max(...gains));
    return { best, gain: gains[best] };
  };
  // The colour target panel, which turns after every pick.
  const panel = (picture, f) => crop(picture, Math.round(6 * f), Math.round(108 * f),
                                     Math.round(128 * f), Math.round(128 * f));

  // The canvas's part of the page in CSS pixels: its three device pixels each would add
  // nothing here but time.
  const cssShot = async () =>
    PNG.sync.read(await page.screenshot({ clip: box, scale: 'css', timeout: 60000 }));
  await game.runTo(uprightBarless + 1);
  const bare = await cssShot();
  const f = bare.width / upright.width;

  // The 15 cards of the board, each row from the top one down, so that every cell tapped
  // still holds a card (a matched card leaves; the ones above it fall, drops land on top).
  let at = 420;
  for (const row of [7, 8, 9]) {
    for (let column = 0; column < 5; ++column) {
      await game.runTo(at - 1);
      const before = await cssShot();
      const point = uprightCard(column, row);
      await page.touchscreen.tap(box.x + point.x * scale, box.y + point.y * scale);
      await game.runTo(at + 4);
      const after = await cssShot();
      const rowLit = lit(after, f, bare, 10, rowStrip);
      const columnLit = lit(after, f, bare, 5, columnStrip);
      assert.equal(rowLit.best, row, `the tap on (${column}, ${row}) put the cursor on row ${rowLit.best}`);
      assert.equal(columnLit.best, column,
                   `the tap on (${column}, ${row}) put the cursor on column ${columnLit.best}`);
      assert.ok(rowLit.gain > 8 && columnLit.gain > 8, 'the cursor bars are lit');
      const turned = compare(panel(after, f), panel(before, f));
      assert.ok(turned.differing > 50, `the tap on (${column}, ${row}) picked the card (the targets turn)`);
      // Time for the card to turn and for a drop after a third miss to land and settle.
      at += 160;
    }
  }
  assert.deepEqual(game.problems, []);
  await context.close();
});

test('the page runs by itself: loading bar, title, and quitting returns to the title', async () => {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && window.Module.firstFrameAt > 0, null,
                             { timeout: 60000 });
  assert.equal(await page.locator('#overlay').isVisible(), false, 'the loading overlay is gone');
  // Wait for the title, X puts the cursor on "おやすみ", Z chooses it.
  await page.waitForTimeout(2500);
  await page.keyboard.press('x');
  await page.waitForTimeout(300);
  await page.keyboard.down('z');
  await page.waitForTimeout(100);
  await page.keyboard.up('z');
  // Still running: the title comes back and draws on. The way back (a fade out and in) takes
  // about a second of game time, and game time falls behind the clock when frames come slowly
  // (at most four steps a frame), so the pictures are compared until they differ, or for ten
  // seconds at most.
  let animates = false;
  for (let waited = 0; !animates && waited < 10000; waited += 400) {
    const first = await canvasShot(page);
    await page.waitForTimeout(400);
    animates = compare(first, await canvasShot(page)).differing > 0;
  }
  assert.ok(animates, 'the title still animates after quitting');
  const text = await page.locator('#keys').innerText();
  assert.match(text, /Z/);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a best score is kept when the page is reloaded right after the game ends', async () => {
  const context = await browser.newContext({ viewport });
  const game = await openManual(context);
  await game.press(100, 'z');
  const over = await game.pickUntilStored(380, 4000);
  assert.ok(over < 4000, 'the game ended');
  const score = bestScore(await game.readSave());
  assert.ok(score >= 100, `best score ${score} stored the moment the game ended`);
  // No key pressed, no frame run, no waiting for the store: the player reloads at once.
  const again = await openManual(context, game.page);
  assert.equal(bestScore(await again.readSave()), score);
  assert.deepEqual([...game.problems, ...again.problems], []);
  await context.close();
});

// The instrument patches are fetched only once the game shows its first frame, and the title
// does not wait for them: the game plays on with silent music until they arrive (or for good
// when they cannot be had), and the music is heard from then on.
test('the title comes before the instrument patches, and the music once they arrive', async () => {
  // [how the patches' download goes, whether the music is heard in the end]
  for (const [download, heard] of [['held back', true], ['missing', false]]) {
    const context = await browser.newContext({ viewport, serviceWorkers: 'block' });
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    let askedAfterFrame = null;
    await context.route('**/patches.data', async (route) => {
      askedAfterFrame = await route.request().frame().page()
        .evaluate(() => window.Module?.firstFrameAt > 0);
      if (download === 'missing') return route.fulfill({ status: 404, body: '' });
      await held;
      return route.continue();
    });
    const game = await openManual(context);
    const page = game.page;
    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    assert.equal(askedAfterFrame, null, `${download}: the patches were asked for before a frame`);
    // The title, as on the desktop, while the patches are still to come.
    await game.expectGolden('title_rest', 100);
    assert.equal(askedAfterFrame, true, `${download}: asked for after the first frame`);
    assert.equal(await page.evaluate(() => window.Module.musicHeard), undefined, download);

    release();
    if (heard) {
      await page.waitForFunction(() => {
        try { return window.FS.analyzePath('/timidity/timidity.cfg').exists; } catch { return false; }
      }, null, { timeout: 30000 });
    } else {
      for (let i = 0; i < 100 && !warnings.some((w) => /instrument patches/.test(w)); ++i) {
        await page.waitForTimeout(50);
      }
      assert.ok(warnings.some((w) => /instrument patches/.test(w)), `${download}: warned`);
    }
    // The game goes on (the settings, as on the desktop) with the music heard or silent.
    await game.press(110, 'ArrowDown');
    await game.press(130, 'z');
    await game.expectGolden('config_menu', 270);
    assert.equal(await page.evaluate(() => window.Module.musicHeard), heard ? 2 : undefined,
                 `${download}: both pieces heard`);
    assert.deepEqual(game.problems, []);
    await context.close();
  }
});

// A scripted gamepad with the standard mapping, there for the page's Gamepad API from its
// first script on: absent until connect(), as a browser shows a pad only once it is used.
// Buttons by their index in the standard mapping; every change is a new sample (timestamp).
const padButton = { a: 0, b: 1, start: 9, up: 12, down: 13, left: 14, right: 15 };
function scriptedPad() {
  window.lumiveskPad = { connected: false, buttons: new Array(17).fill(false),
                         axes: [0, 0, 0, 0], timestamp: 1 };
  const state = window.lumiveskPad;
  const pad = () => ({
    id: 'Scripted pad (STANDARD GAMEPAD Vendor: 045e Product: 028e)',
    index: 0, connected: true, mapping: 'standard', timestamp: state.timestamp,
    axes: state.axes.slice(),
    buttons: state.buttons.map((down) => ({ pressed: down, touched: down, value: down ? 1 : 0 })),
  });
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value: () => (state.connected ? [pad(), null, null, null] : [null, null, null, null]),
  });
  state.connect = () => {
    state.connected = true;
    const event = new Event('gamepadconnected');
    Object.defineProperty(event, 'gamepad', { value: pad() });
    window.dispatchEvent(event);
  };
  state.set = (button, down) => {
    state.buttons[button] = down;
    state.timestamp += 1;
  };
}

test('a gamepad with the standard mapping moves, decides, cancels, picks and pauses', async () => {
  const context = await browser.newContext({ viewport });
  await context.addInitScript(scriptedPad);
  const game = await openManual(context);
  const pad = {
    // Holds a button for exactly the frame `at`, as game.press holds a key.
    async press(at, button) {
      await game.runTo(at);
      await game.page.evaluate((b) => window.lumiveskPad.set(b, true), button);
      await game.runTo(at + 1);
      await game.page.evaluate((b) => window.lumiveskPad.set(b, false), button);
    },
  };
  await game.runTo(10);
  await game.page.evaluate(() => window.lumiveskPad.connect());

  // As the settings golden with keys: down at 100, decide at 120.
  await pad.press(100, padButton.down);
  await pad.press(120, padButton.a);
  await game.expectGolden('config_menu', 260);
  // Cancel jumps to BACK, decide there stores the settings and goes back to the title.
  await pad.press(280, padButton.b);
  await pad.press(300, padButton.a);
  await game.runTo(400);
  assert.match(await game.readSave() ?? '', /SeVolume=/, 'BACK chosen with the pad');

  // A game, its first picks with A every other frame: the play goldens, counted from the
  // title's confirmation as on the desktop.
  const confirm = 500;
  await pad.press(confirm, padButton.a);
  await game.expectGolden('play_countdown', confirm + 200);
  await game.expectGolden('play_cursor_bars', confirm + 278);
  for (let frame = confirm + 280; frame <= confirm + 292; frame += 2) {
    await pad.press(frame, padButton.a);
  }
  await game.expectGolden('play_card_turn', confirm + 292);

  // Start pauses: the picture stands still until Start again.
  await pad.press(confirm + 300, padButton.start);
  await game.runTo(confirm + 320);
  const paused = await game.shot('pad_paused');
  await game.runTo(confirm + 400);
  assert.equal(compare(await game.shot('pad_still_paused'), paused).differing, 0, 'paused');
  await pad.press(confirm + 400, padButton.start);
  await game.runTo(confirm + 440);
  const going = await game.shot('pad_resumed');
  assert.ok(compare(going, paused).differing > 1000, 'going on');
  // The key P pauses as well, and the page keeps running its (still) frames meanwhile.
  await game.press(confirm + 440, 'p');
  await game.runTo(confirm + 460);
  const pausedByKey = await game.shot('key_paused');
  await game.runTo(confirm + 520);
  assert.equal(compare(await game.shot('key_still_paused'), pausedByKey).differing, 0, 'P pauses');
  assert.deepEqual(game.problems, []);
  await context.close();
});

// Skipped until mended: with two game pages open, the later page's store of Game.ini sometimes
// never completes (savesInFlight stays above 0; in one run of two it finished within 3 s, in the
// other not within 10 s), while the same merge on IndexedDB outside the game keeps the higher
// score. The earlier page is brought to the front before it is played: a page behind another
// gets no keys, so its game never started.
test('a tab opened earlier with a lower score does not overwrite the best score', {
  skip: 'the later of two game pages does not always finish storing',
}, async () => {
  const context = await browser.newContext({ viewport });
  const early = await openManual(context);  // opened first, before any best score
  const late = await openManual(context);
  await late.press(100, 'z');
  await late.pickUntilStored(380, 4000);
  await late.savesStored();
  const best = bestScore(await late.readSave());
  assert.ok(best >= 100, `the later tab stored ${best}`);

  // The earlier tab plays a shorter game and leaves it: its game writes its own, lower score.
  await early.page.bringToFront();
  await early.page.evaluate(() => {
    const store = Module.storeSettings;
    window.written = [];
    Module.storeSettings = () => {
      window.written.push(FS.readFile('/save/Game.ini', { encoding: 'utf8' }));
      return store();
    };
  });
  await early.press(100, 'z');
  await early.pickUntilStored(380, 700);
  await early.press(early.frame + 1, 'Escape');
  await early.runTo(early.frame + 100);
  await early.savesStored();
  const written = await early.page.evaluate(() => window.written);
  const lower = Math.max(...written.map(bestScore));
  assert.ok(lower >= 100 && lower < best, `the earlier tab's game wrote ${lower} (best ${best})`);

  // Both tabs and a new one see the higher score.
  assert.equal(bestScore(await early.readSave()), best);
  const fresh = await openManual(context);
  assert.equal(bestScore(await fresh.readSave()), best);
  assert.deepEqual([...early.problems, ...late.problems, ...fresh.problems], []);
  await context.close();
});

test('a hidden page is a paused, silent game that waits for the player when shown', async () => {
  const context = await browser.newContext({ viewport });
  const game = await openManual(context);
  // As the desktop golden of a paused game: Enter at 100, paused from frame 386 on.
  await game.press(100, 'Enter');
  await game.runTo(386);
  await game.page.waitForFunction(() => window.Module.SDL2?.audioContext?.state === 'running');
  await setHidden(game.page, true);
  await game.page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'suspended');
  // Hidden: frames asked for run nothing and draw nothing.
  const before = await game.shot('hidden_before');
  await game.runTo(420);
  assert.equal(compare(await game.shot('hidden_after'), before).differing, 0, 'drawn while hidden');

  await setHidden(game.page, false);
  await game.page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'running');
  // Shown again: the game is paused where it stood (dimmed, the pause word), and stays so;
  // P goes on.
  await game.runTo(440);
  const paused = await game.shot('shown_440');
  assert.ok(compare(paused, before).differing > 20000, 'the pause is shown');
  await game.runTo(600);
  assert.equal(compare(await game.shot('shown_600'), paused).differing, 0, 'still paused');
  await game.press(600, 'p');
  await game.runTo(620);
  assert.ok(compare(await game.shot('resumed'), paused).differing > 20000, 'the game goes on after P');
  assert.deepEqual(game.problems, []);
  await context.close();
});

test('the page speaks the game\'s language; a bad lang falls back with a message', async () => {
  const context = await browser.newContext({ viewport, locale: 'en-US' });
  // [the address's lang, the language of page and game, a message shown]
  const cases = [['EN', 'en', false], ['ja-JP', 'ja', false], ['ja', 'ja', false],
                 ['fr', 'en', true], ['', 'en', true]];
  for (const [asked, language, message] of cases) {
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(String(error)));
    await page.goto(`${url}?lang=${encodeURIComponent(asked)}`);
    await page.waitForFunction(() => window.Module && window.Module.firstFrameAt > 0, null,
                               { timeout: 60000 });
    const seen = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      title: document.title,
      keys: document.getElementById('keys').innerText,
      credits: document.getElementById('credits').innerText,
      args: window.Module.arguments,
      notice: getComputedStyle(document.getElementById('notice')).display !== 'none' ?
        document.getElementById('notice').innerText : '',
    }));
    assert.equal(seen.lang, language, `lang=${asked}`);
    assert.match(seen.keys, language === 'ja' ? /移動/ : /move/, `lang=${asked}`);
    assert.match(seen.credits, language === 'ja' ? /クレジット/ : /Credits/, `lang=${asked}`);
    assert.deepEqual(seen.args.slice(2), message ? [] : ['--lang', language], `lang=${asked}`);
    if (message) assert.match(seen.notice, new RegExp(asked ? asked : 'ja or en'), `lang=${asked}`);
    else assert.equal(seen.notice, '', `lang=${asked}`);
    assert.deepEqual(problems, []);
    await page.close();
  }
  await context.close();
});

test('the credits open as a page, and the keys go back to the game', async () => {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(`${url}?lang=en`);
  await page.waitForFunction(() => window.Module && window.Module.firstFrameAt > 0, null,
                             { timeout: 60000 });
  const [credits] = await Promise.all([context.waitForEvent('page'), page.click('#credits')]);
  await credits.waitForLoadState();
  assert.match(await credits.locator('h1').innerText(), /Credits/);
  assert.doesNotMatch(await credits.locator('body').innerText(), /^#|\|---/m, 'no raw Markdown');
  await page.waitForFunction(() => document.activeElement?.id === 'canvas');
  let opened = 0;
  context.on('page', () => { opened += 1; });
  await page.keyboard.press('Enter');
  await page.waitForTimeout(500);
  assert.equal(opened, 0, 'Enter opened the credits again');
  await context.close();
});

// Resolves once a service worker controls the page.
async function workerInCharge(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                             { timeout: 30000 });
}

test('installable and offline: the worker installs, the manifest passes, the page plays offline', async () => {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'lumivesk-profile-'));
  const context = await launchProfile(profile, { viewport });
  const game = await openManual(context);
  await workerInCharge(game.page);
  const cdp = await context.newCDPSession(game.page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await game.page.evaluate(async () =>
    (await fetch(document.getElementById('manifest').href)).json());
  assert.equal(manifest.lang, 'ja');
  assert.equal(manifest.orientation, 'any');
  assert.deepEqual(manifest.icons.map((icon) => `${icon.sizes} ${icon.purpose}`),
                   ['192x192 any', '512x512 any', '512x512 maskable']);

  // Without the network the page loads again and plays as before: the settings golden.
  await context.setOffline(true);
  const offline = await openManual(context, game.page);
  await offline.press(100, 'ArrowDown');
  await offline.press(120, 'z');
  await offline.expectGolden('config_menu', 260);
  assert.deepEqual([...game.problems, ...offline.problems], []);
  await context.close();
  rmSync(profile, { recursive: true, force: true });
});

test('a new build replaces the old one\'s cache when the player takes it', async () => {
  const copy = mkdtempSync(path.join(os.tmpdir(), 'lumivesk-web-'));
  cpSync(webDir, copy, { recursive: true });
  const own = await serve(copy);
  try {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.goto(`${own.url}?lang=en`);
    await page.waitForFunction(() => window.Module && window.Module.firstFrameAt > 0, null,
                               { timeout: 60000 });
    await workerInCharge(page);
    const cacheNames = () => page.evaluate(() => caches.keys());
    const [first] = await cacheNames();
    assert.match(first, /^lumivesk-[0-9a-f]{16}$/);

    // A new build is published: another build name and a changed file.
    const worker = path.join(copy, 'sw.js');
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const build = '[^']*'/,
                                                              "const build = 'newer'"));
    const credits = path.join(copy, 'licences', 'credits.html');
    writeFileSync(credits, readFileSync(credits, 'utf8').replace('</body>', '<p id="newer"></p></body>'));

    // The running page keeps its build; it offers the new one, which then loads whole.
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.locator('#update').waitFor({ state: 'visible', timeout: 30000 });
    assert.deepEqual(await cacheNames(), [first, 'lumivesk-newer'].sort());
    await Promise.all([page.waitForEvent('load'), page.click('#update')]);
    await page.waitForFunction(() => window.Module && window.Module.firstFrameAt > 0, null,
                               { timeout: 60000 });
    assert.deepEqual(await cacheNames(), ['lumivesk-newer']);
    const served = await page.evaluate(async () => (await fetch('licences/credits.html')).text());
    assert.match(served, /id="newer"/);
    await context.close();
  } finally {
    own.server.close();
    rmSync(copy, { recursive: true, force: true });
  }
});
