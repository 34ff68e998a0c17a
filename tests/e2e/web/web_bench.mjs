// Figures of the browser build: size gzip-compressed, navigation to the first drawn frame, and
// frames per second of the Game scene in headless Chromium's software WebGL.
//   node web_bench.mjs [BUILD_FOLDER] [--runs N] [--seconds S] [--level L]
// Pin the browser to cores with e.g. `taskset -c 0,1 node web_bench.mjs` (Chromium inherits it).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { GamePage, kPhone, launch, serve, sleep } from './page.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const build = resolve(args.find((a, i) => !a.startsWith('--') && (i === 0 || !args[i - 1].startsWith('--'))) || 'build/web');
const runs = option('--runs', 5), seconds = option('--seconds', 5), level = option('--level', 37);

function files(dir) {
  return readdirSync(dir).flatMap((n) => (statSync(join(dir, n)).isDirectory() ? files(join(dir, n)) : [join(dir, n)]));
}
let raw = 0, gz = 0;
for (const f of files(build)) {
  const data = readFileSync(f);
  raw += data.length;
  gz += gzipSync(data, { level: 9 }).length;
}
console.log(`size: ${(raw / 1024).toFixed(0)} KiB, ${(gz / 1024).toFixed(0)} KiB gzip-compressed (budget 2048 KiB)`);

const server = await serve(build, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Each run a new browser with a new profile: nothing cached, no service worker, consent scene.
const first = [];
for (let i = 0; i < runs; ++i) {
  const browser = await launch();
  const page = await (await browser.newContext(kPhone)).newPage();
  const game = new GamePage(page);
  await page.goto(`${base}?offline=0`);
  await game.waitReady();
  first.push(await page.evaluate(() => window.cubetrioFirstFrameMs));
  await browser.close();
}
console.log(`first frame of the consent scene after navigation: median ${median(first).toFixed(0)} ms ` +
            `(runs ${first.map((v) => v.toFixed(0)).join(', ')}; budget 1500 ms)`);

// The Game scene drawn every frame at 1280 x 720, one CSS pixel to a device pixel.
{
  const browser = await launch();
  const page = await (await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 })).newPage();
  const game = new GamePage(page);
  await page.goto(`${base}?offline=0&store=bench&bench=1&scene=Game&set=PRIVACY:1,SelectedLevel:${level}&setString=Difficulty:Easy`);
  await game.waitReady();
  await sleep(2000);
  const a = await game.stats(), t0 = Date.now();
  await sleep(seconds * 1000);
  const b = await game.stats(), t1 = Date.now();
  const s = await game.state();
  const cubes = s.objects.filter((o) => o.path.startsWith('MainObject/')).length;
  const fps = ((b.presented - a.presented) * 1000) / (t1 - t0);
  console.log(`Game scene, level ${level} (${cubes} stack cubes), 1280x720, drawn every frame: ${fps.toFixed(1)} frames/s ` +
              `(${b.frames - a.frames} engine frames in ${((t1 - t0) / 1000).toFixed(1)} s; target 60)`);
  await browser.close();
}
server.close();
