// Shared by the browser test and the browser benchmark: a static server for build/web on
// 127.0.0.1, Debian's Chromium driven headless through playwright-core, and the comparison
// of screenshots with the committed golden pictures.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '..', '..');
export const webDir = process.env.LUMIVESK_WEB_DIR ?? path.join(sourceDir, 'build', 'web');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
  '.md': 'text/markdown; charset=utf-8',
};

// Serves webDir (or another copy of the page); resolves to { server, url }.
export async function serve(root = webDir) {
  if (!existsSync(path.join(root, 'index.html'))) {
    throw new Error(`${root}/index.html is missing: run scripts/web.sh first`);
  }
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const info = await stat(file);
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
        'Content-Length': info.size,
        'Cache-Control': 'no-store',
      });
      response.end(await readFile(file));
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

const chromiumOptions = {
  executablePath: process.env.LUMIVESK_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
    '--autoplay-policy=no-user-gesture-required',
  ],
};

// Debian's Chromium with a fresh profile and no traffic beyond the page.
export async function launch() {
  return chromium.launch(chromiumOptions);
}

// The same with a profile kept in `folder`, as a player's: the contexts of launch() are
// private windows, where Chromium offers no installing.
export async function launchProfile(folder, options = {}) {
  return chromium.launchPersistentContext(folder, { ...chromiumOptions, ...options });
}

// The viewport that shows the canvas at exactly 1024 x 768 above the 40-pixel key bar.
export const viewport = { width: 1024, height: 808 };

// Screenshot decoded as RGBA.
export async function canvasShot(page) {
  return PNG.sync.read(await page.locator('#canvas').screenshot());
}

// The golden comparison of the desktop tests: a pixel differs when a channel is off by more
// than 2; at most 0.5 % of the pixels may differ.
export function compare(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return { differing: Infinity, largest: 255, allowed: 0 };
  }
  let differing = 0;
  let largest = 0;
  for (let i = 0; i < actual.data.length; i += 4) {
    let pixel = 0;
    for (let c = 0; c < 3; ++c) pixel = Math.max(pixel, Math.abs(actual.data[i + c] - expected.data[i + c]));
    largest = Math.max(largest, pixel);
    if (pixel > 2) ++differing;
  }
  return { differing, largest, allowed: Math.floor(0.005 * actual.width * actual.height) };
}

// The rectangle of a decoded picture, as a picture of its own.
export function crop(picture, x, y, width, height) {
  const out = new PNG({ width, height });
  PNG.bitblt(picture, out, x, y, width, height, 0, 0);
  return out;
}

export async function golden(name) {
  return PNG.sync.read(await readFile(path.join(sourceDir, 'tests', 'golden', `${name}.png`)));
}
