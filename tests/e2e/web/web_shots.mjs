// Screenshots of the moments and dialogs in the browser build, on a phone held sideways and upright:
//   node web_shots.mjs BUILD_FOLDER OUT_FOLDER
// The main menu, a dialog, the Game scene mid-match, a failed level and a finished level, each
// reached through real touches and checked through the page's state interface.
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { GamePage, kPhone, launch, serve, sleep } from './page.mjs';

const build = resolve(process.argv[2] || 'build/web');
const out = resolve(process.argv[3] || 'web-shots');
mkdirSync(out, { recursive: true });

const server = await serve(build, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
const statics = (s, key) => s.statics[key];
const shapes = {
  wide: kPhone,
  upright: { ...kPhone, viewport: { width: 360, height: 780 } },  // 9:19.5
};
let failures = 0;

// Picks a visible trio when there is one, else turns the stack; true when a match was made.
async function matchOnce(game) {
  for (let turn = 0; turn < 4; ++turn) {
    for (const cubes of (await game.reachableByType()).byType.values()) {
      if (cubes.length < 3) continue;
      for (const c of cubes.slice(0, 3)) await game.tapAt(await game.toPage(c.screen));
      return true;
    }
    // A swipe across the middle of the view turns the stack a quarter.
    const m = await game.metrics();
    const y = m.top + m.cssHeight * 0.5;
    await game.swipe({ x: m.left + m.cssWidth * 0.3, y }, { x: m.left + m.cssWidth * 0.7, y });
    await sleep(500);
  }
  return false;
}

for (const [tag, shape] of Object.entries(shapes)) {
  const context = await browser.newContext(shape);
  const page = await context.newPage();
  const game = new GamePage(page);
  const shot = (name) => page.screenshot({ path: join(out, `${tag}-${name}.png`) });
  const note = (line) => console.log(`${tag}: ${line}`);
  try {
    await page.goto(`${base}?scene=MainMenu&store=shots-${tag}&setString=Difficulty:Easy&set=SelectedLevel:0`);
    await game.waitReady();
    await game.waitScene('MainMenu');
    await sleep(1200);
    await shot('main-menu');
    await game.tap('NewGameButtonText');
    await sleep(600);
    const menu = await game.state();
    if (statics(menu, 'MenuLoop.mainMenuState') !== 'NEWGAME') throw new Error('the new-game dialog did not open');
    await shot('dialog');

    // Mid-match: the screenshot is taken right after the third pick, while the copies fly.
    await page.goto(`${base}?scene=Game&store=shots-${tag}-game&setString=Difficulty:Easy&set=SelectedLevel:0&seed=4`);
    await game.waitReady();
    await game.waitScene('Game');
    await sleep(800);
    let matched = false;
    for (const cubes of (await game.reachableByType()).byType.values()) {
      if (cubes.length < 3) continue;
      await game.tapAt(await game.toPage(cubes[0].screen));
      await game.tapAt(await game.toPage(cubes[1].screen));
      await game.touch('touchStart', [await game.toPage(cubes[2].screen)]);
      await sleep(40);
      await game.touch('touchEnd', []);
      await sleep(90);
      await shot('mid-match');
      matched = true;
      break;
    }
    note(matched ? 'mid-match shot' : 'no trio in reach for the mid-match shot');

    // Failed: the watch eleven times brings the eleventh feed, which finds no free place.
    for (let i = 0; i < 11; ++i) await game.tap('Watch');
    await sleep(250);
    await shot('failed-moment');
    await sleep(1200);
    const failed = await game.state();
    if (statics(failed, 'GameLoop.inGameMenuState') !== 'FAILED') throw new Error('the level did not fail');
    await shot('failed');

    // Finished: Retry, then the trios in reach (turning the stack when none is) until the level is
    // done; the containers' cubes come in with the feed and take part.
    await game.tap('FailedRetryButton');
    await sleep(300);
    const end = Date.now() + 120000;
    while (Date.now() < end && statics(await game.state(), 'GameLoop.inGameMenuState') !== 'SUCCESS')
      if (!(await matchOnce(game))) await sleep(1000);
    if (statics(await game.state(), 'GameLoop.inGameMenuState') === 'SUCCESS') {
      await sleep(700);
      await shot('finished');
    } else {
      // This simple player takes only trios in reach; a level that needs more leaves no shot.
      note('no finished-level shot: the level was not finished in time');
    }
    note('done');
  } catch (e) {
    ++failures;
    note(`FAIL ${e.message}\n${game.log.slice(-10).join('\n')}`);
  }
  await context.close();
}
await browser.close();
server.close();
process.exit(failures ? 1 : 0);
