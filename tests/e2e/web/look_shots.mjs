// Browser screenshots of the look: the Game scene mid-level, the level select and the Japanese main menu.
//   node look_shots.mjs BUILD_FOLDER OUT_FOLDER
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { GamePage, kPhone, launch, serve, sleep } from './page.mjs';

const build = resolve(process.argv[2] || 'build/web');
const out = resolve(process.argv[3] || 'look-shots');
mkdirSync(out, { recursive: true });

const server = await serve(build, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
const shots = [
  ['game', 'scene=Game&set=PRIVACY:1,SelectedLevel:22&setString=Difficulty:Easy&store=look-game&seed=4', 'Game'],
  ['level-select', 'scene=LevelSelect&set=PRIVACY:1,SelectedLevel:12&setString=Difficulty:Easy&store=look-ls', 'LevelSelect'],
  ['main-menu-ja', 'scene=MainMenu&set=PRIVACY:1,Language:1&store=look-ja', 'MainMenu'],
];
try {
  for (const [name, query, scene] of shots) {
    const context = await browser.newContext(kPhone);
    const page = await context.newPage();
    const game = new GamePage(page);
    await page.goto(`${base}?${query}&offline=0`);
    await game.waitReady(30000);
    await game.waitScene(scene);
    // Long enough for the Japanese glyphs, which may arrive after the first frame.
    await sleep(2500);
    await page.screenshot({ path: join(out, `${name}.png`) });
    await context.close();
    console.log(`wrote ${join(out, `${name}.png`)}`);
  }
} finally {
  await browser.close();
  server.close();
}
