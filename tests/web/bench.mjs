// The browser build's figures: what a player downloads (each file gzip- and brotli-compressed
// at the highest level, as a static server would send it) and the time from navigation to
// the first frame the game presents, in headless Chromium from a server on 127.0.0.1 (so
// without network time: the page's own start-up). One "NAME VALUE UNIT" line each.
// With --slow the same on a slow mobile connection (1.6 Mbit/s, 150 ms round trip, the files
// sent uncompressed as the test server sends them), and when the music is heard.
//
//   node bench.mjs [--runs N] [--slow]   (default 5 runs; the median is printed, and the range)
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { launch, serve, viewport, webDir } from './browser.mjs';

const runsArgument = process.argv.indexOf('--runs');
const runs = runsArgument > 0 ? Number(process.argv[runsArgument + 1]) : 5;
const slow = process.argv.includes('--slow');
if (!Number.isInteger(runs) || runs < 1) {
  console.error('usage: node bench.mjs [--runs N]');
  process.exit(2);
}

let raw = 0;
let gzip = 0;
let brotli = 0;
const downloaded = (f) => f.startsWith('index.') || f === 'patches.data';
for (const name of readdirSync(webDir).filter(downloaded).sort()) {
  const data = readFileSync(path.join(webDir, name));
  const gz = gzipSync(data, { level: 9 }).length;
  const br = brotliCompressSync(data, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  }).length;
  raw += data.length;
  gzip += gz;
  brotli += br;
  console.log(`web_file_${name.replace(/\W/g, '_')}_gzip ${gz} bytes (${data.length} raw)`);
}
console.log(`web_download_raw ${raw} bytes`);
console.log(`web_download_gzip ${gzip} bytes`);
console.log(`web_download_brotli ${brotli} bytes`);

const { server, url } = await serve();
const browser = await launch();
const times = [];
try {
  for (let run = 0; run < runs; ++run) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.Module && window.Module.firstFrameAt > 0, null,
                               { timeout: 60000 });
    times.push(await page.evaluate(() => window.Module.firstFrameAt));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
const report = (name, values) => {
  values.sort((a, b) => a - b);
  const median = values[Math.floor(values.length / 2)];
  console.log(`${name} ${median.toFixed(0)} ms (median of ${values.length}; ` +
              `${values[0].toFixed(0)}-${values[values.length - 1].toFixed(0)})`);
};
report('web_first_frame_ms', times);
if (slow) {
  const first = [];
  const heard = [];
  const { server: slowServer, url: slowUrl } = await serve();
  const slowBrowser = await launch();
  try {
    for (let run = 0; run < runs; ++run) {
      const context = await slowBrowser.newContext({ viewport, serviceWorkers: 'block' });
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
      });
      await page.goto(slowUrl);
      await page.waitForFunction(() => window.Module && window.Module.firstFrameAt > 0, null,
                                 { timeout: 120000, polling: 50 });
      first.push(await page.evaluate(() => window.Module.firstFrameAt));
      // A build with the patches in its data file hears the music with the first frame.
      const late = await page.evaluate(() => typeof window.Module.fetchPatches === 'function');
      if (late) {
        await page.waitForFunction(() => window.Module.musicHeard > 0, null,
                                   { timeout: 120000, polling: 50 });
      }
      heard.push(await page.evaluate(() => window.Module.musicHeardAt ?? window.Module.firstFrameAt));
      await context.close();
    }
  } finally {
    await slowBrowser.close();
    slowServer.close();
  }
  report('web_slow_first_frame_ms', first);
  report('web_slow_music_heard_ms', heard);
}
console.log(`target: web_download_gzip <= 4194304 bytes (aim 3145728): ` +
            (gzip <= 4194304 ? 'met' : 'MISSED'));
