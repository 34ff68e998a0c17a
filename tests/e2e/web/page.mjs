// Shared by the browser test and benchmark: serving the build, Chromium as a phone, taps through touch.
import { existsSync } from 'node:fs';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../../../web/tools/serve.mjs';

export { serve };

// The chromium on PATH (Debian's), never a browser of playwright's own.
export function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    for (const dir of (process.env.PATH || '').split(delimiter)) {
      const p = join(dir, name);
      if (dir && existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (Debian package chromium)');
}

export const kChromiumArgs = [
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run',
];

export function launch(extraArgs = []) {
  return chromium.launch({ executablePath: findChromium(), headless: true, args: [...kChromiumArgs, ...extraArgs] });
}

// A phone held sideways: touch, mobile viewport, three device pixels to a CSS pixel.
export const kPhone = {
  viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
};

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// One game page and its DevTools session, with helpers that read the state interface.
export class GamePage {
  constructor(page) {
    this.page = page;
    this.log = [];
    page.on('console', (m) => this.log.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => this.log.push(`pageerror: ${e.message}`));
  }
  async cdp() {
    if (!this.session) this.session = await this.page.context().newCDPSession(this.page);
    return this.session;
  }
  async waitReady(timeout = 20000) {
    await this.page.waitForFunction(() => window.cubetrio && window.cubetrio.ready(), null, { timeout });
  }
  state() { return this.page.evaluate(() => window.cubetrio.state()); }
  // The state once the stack has stopped moving. It eases toward each turn at a rate set per
  // frame, so at a slow frame rate it can still be turning a second after a swipe, and a cube's
  // position read then no longer matches what a pick meets a moment later.
  async stillState(timeout = 4000) {
    const key = (s) => s.objects.filter((o) => o.path.startsWith('MainObject/'))
      .map((o) => o.position.map((v) => v.toFixed(3)).join()).join(';');
    let s = await this.state();
    for (const until = Date.now() + timeout; Date.now() < until;) {
      await sleep(120);
      const next = await this.state();
      const still = key(next) === key(s);
      s = next;
      if (still) break;
    }
    return s;
  }
  // Cubes (stack and containers) a tap reaches now, grouped by tile type, read once the stack stands
  // still. Clones of one type share a path, so the very cube is the one a pick at its drawn centre
  // meets at the same place. `include` narrows the cubes looked at.
  async reachableByType(include = () => true) {
    const s = await this.stillState();
    const byType = new Map();
    const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) < 1e-3);
    for (const o of s.objects) {
      if (!o.behaviours.includes('SelectCube') || !o.screen || !o.name.includes('-clone-') || !include(o)) continue;
      const hit = await this.pick(o.screen);
      if (!hit || hit.path !== o.path || !same(hit.position, o.position)) continue;
      const type = o.name.split('-clone-')[0];
      byType.set(type, [...(byType.get(type) || []), o]);
    }
    return { s, byType };
  }
  store() { return this.page.evaluate(() => window.cubetrio.store()); }
  stats() { return this.page.evaluate(() => window.cubetrio.frameStats()); }
  // The canvas's drawing-buffer size and where it sits on the page (CSS pixels).
  metrics() {
    return this.page.evaluate(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, left: r.left, top: r.top, cssWidth: r.width, cssHeight: r.height };
    });
  }
  // Framebuffer pixels from the bottom-left to page CSS pixels from the top-left.
  async toPage([x, y]) {
    const m = await this.metrics();
    return { x: m.left + (x * m.cssWidth) / m.width, y: m.top + ((m.height - y) * m.cssHeight) / m.height };
  }
  async waitScene(name, timeout = 10000) {
    const end = Date.now() + timeout;
    for (;;) {
      const s = await this.state();
      if (s.scene === name) return s;
      if (Date.now() > end) throw new Error(`scene ${name} never came (still ${s.scene})`);
      await sleep(50);
    }
  }
  // The named object (name or slash path) once it is active, visible and drawn on screen.
  async waitObject(name, timeout = 5000) {
    const end = Date.now() + timeout;
    for (;;) {
      const m = await this.metrics();
      const o = (await this.state()).objects.find((o) => (o.name === name || o.path === name) && o.active &&
        o.visible && o.screen && o.screen[0] >= 0 && o.screen[1] >= 0 && o.screen[0] <= m.width && o.screen[1] <= m.height);
      if (o) return o;
      if (Date.now() > end) throw new Error(`${name} is not on screen`);
      await sleep(50);
    }
  }
  pick([x, y]) { return this.page.evaluate(([x, y]) => window.cubetrio.pick(x, y), [x, y]); }

  // Touches through the DevTools protocol: each point {x, y} in page CSS pixels, with an id.
  async touch(type, points) {
    const s = await this.cdp();
    await s.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }
  async tapAt(p) {
    await this.touch('touchStart', [p]);
    await sleep(60);
    await this.touch('touchEnd', []);
    await sleep(120);
  }
  async tap(name) {
    const o = await this.waitObject(name);
    await this.tapAt(await this.toPage(o.screen));
    return o;
  }
  // A one-finger drag from a to b in `steps` moves.
  async swipe(a, b, steps = 8) {
    await this.touch('touchStart', [a]);
    for (let i = 1; i <= steps; ++i) {
      await sleep(25);
      await this.touch('touchMove', [{ x: a.x + ((b.x - a.x) * i) / steps, y: a.y + ((b.y - a.y) * i) / steps }]);
    }
    await sleep(40);
    await this.touch('touchEnd', []);
    await sleep(150);
  }
  // Two fingers about `centre` from `from` to `to` CSS pixels apart, horizontally.
  async pinch(centre, from, to, steps = 10) {
    const at = (d) => [{ x: centre.x - d / 2, y: centre.y, id: 1 }, { x: centre.x + d / 2, y: centre.y, id: 2 }];
    await this.touch('touchStart', at(from));
    for (let i = 1; i <= steps; ++i) {
      await sleep(30);
      await this.touch('touchMove', at(from + ((to - from) * i) / steps));
    }
    await sleep(40);
    await this.touch('touchEnd', []);
    await sleep(150);
  }
}
