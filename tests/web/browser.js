// The web build in headless Chromium, on the page served from 127.0.0.1:
// - the bot clears Level0 with the native build's progress line (same dt, seed and screen size),
//   with screenshots of the run and of the finish;
// - a reload after that clear plays the next level (the level index survived in IndexedDB);
// - in an emulated phone (390 x 844 at DPR 3) a touch drag to the right moves the rider to the
//   right of the road's centre, and a second finger neither jumps nor steers;
// - the time from page load to the first frame;
// - a lost and restored WebGL context draws again without a reload;
// - the sound device opens on Web Audio;
// - without WebGL2 the page shows a message.
// node tests/web/browser.js SITE OUT "NATIVE LINE" ARGS  (ARGS: the address's parameters of both runs)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../web/serve.js');
const { findChromium, chromiumArgs } = require('./chromium.js');

const [site, out, nativeLine, query] = process.argv.slice(2);
let failed = 0;
let passed = 0;
function check(ok, what, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}${detail ? ' (' + detail + ')' : ''}`);
}

// A page whose console lines are kept; waitLine resolves with the first line matching re.
async function open(browser, url, device) {
  const page = await browser.newPage();
  if (device) await page.emulate(device);
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    for (const w of waiters) if (!w.done && w.re.test(text)) { w.done = true; w.resolve(text); }
  });
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  page.waitLine = (re, ms) => {
    const found = lines.find((l) => re.test(l));
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const w = { re, resolve, done: false };
      waiters.push(w);
      setTimeout(() => { if (!w.done) { w.done = true; reject(new Error(`no line ${re} within ${ms} ms; last: ${lines.slice(-5).join(' | ')}`)); } }, ms);
    });
  };
  page.lines = lines;
  await page.goto(url);
  return page;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const riderOffset = (page) => page.evaluate(() => Module._quillo_rider_offset());

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(site, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quillo-chromium-'));
  const args = [...chromiumArgs(), '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`];
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
  try {
    // The clear, with the run and the finish on screen.
    const run = await open(browser, `${base}?${query}`);
    await run.waitForFunction(() => window.quilloFirstFrameMs !== undefined, { timeout: 30000 });
    const firstFrame = await run.evaluate(() => window.quilloFirstFrameMs);
    console.log(`web: first frame ${firstFrame.toFixed(0)} ms after the page load began`);
    await sleep(4000);
    await run.screenshot({ path: path.join(out, 'web-run.png') });
    const line = await run.waitLine(/^level \d+ /, 240000);
    await run.screenshot({ path: path.join(out, 'web-finish.png') });
    check(line === nativeLine, 'the bot clears Level0 with the native line', line);
    await run.waitForFunction(() => window.quilloExitStatus !== undefined, { timeout: 60000 });
    check(await run.evaluate(() => window.quilloExitStatus) === 0, 'the run ends with status 0');
    await sleep(500);  // the last save may still be on its way to IndexedDB

    // A reload plays the next level.
    await run.reload();
    const next = await run.waitLine(/^level \d+ Level1: /, 240000).catch((e) => e.message);
    check(/^level 1 Level1: /.test(next), 'a reload after the clear plays Level1', next);
    await run.close();

    // A thumb on a phone.
    const phone = {
      userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
      viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false },
    };
    // Info lines on the console too: the restored context says so at info level.
    const touch = await open(browser, `${base}?log-level=info`, phone);
    await touch.waitForFunction(() => window.quilloFirstFrameMs !== undefined, { timeout: 30000 });
    const size = await touch.evaluate(() => [canvas.width, canvas.height]);
    check(size[0] === 780 && size[1] === 1688, 'the canvas draws at the capped pixel ratio 2', size.join(' x '));
    const cdp = await touch.createCDPSession();
    const touchEvent = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    await touch.waitForFunction(() => !Number.isNaN(Module._quillo_rider_offset()), { timeout: 30000 });
    const start = await riderOffset(touch);
    await touchEvent('touchStart', [{ x: 195, y: 600, id: 1 }]);
    for (let i = 1; i <= 20; i++) {
      await touchEvent('touchMove', [{ x: 195 + 4 * i, y: 600, id: 1 }]);
      await sleep(30);
    }
    await sleep(300);
    const steered = await riderOffset(touch);
    check(steered > start + 0.5, 'a drag to the right moves the rider right of where it was',
      `${start.toFixed(2)} -> ${steered.toFixed(2)}`);
    // The second finger goes down far to the left and moves further; the first holds still.
    await touchEvent('touchStart', [{ x: 275, y: 600, id: 1 }, { x: 40, y: 700, id: 2 }]);
    for (let i = 1; i <= 10; i++) {
      await touchEvent('touchMove', [{ x: 275, y: 600, id: 1 }, { x: 40 - 3 * i, y: 700, id: 2 }]);
      await sleep(30);
    }
    await sleep(300);
    const afterSecond = await riderOffset(touch);
    check(Math.abs(afterSecond - steered) < 0.5, 'a second finger neither jumps nor steers the rider',
      `${steered.toFixed(2)} -> ${afterSecond.toFixed(2)}`);
    await touchEvent('touchEnd', []);
    await touch.screenshot({ path: path.join(out, 'web-phone.png') });

    // The context is lost and given back: the game draws again without a reload.
    const centre = () => touch.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
      const gl = canvas.getContext('webgl2');
      const pixel = new Uint8Array(4);
      gl.readPixels(canvas.width >> 1, canvas.height >> 1, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      resolve(Array.from(pixel));
    })));
    await touch.evaluate(() => {
      window.loseContext = canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await touch.waitLine(/the WebGL context was lost/, 5000);
    await touch.evaluate(() => window.loseContext.restoreContext());
    await touch.waitLine(/the WebGL context is back/, 5000);
    await sleep(500);
    const restored = await centre();
    check(restored[3] === 255 && restored.slice(0, 3).some((c) => c > 0), 'a restored context draws the game again',
      restored.join(','));
    await touch.screenshot({ path: path.join(out, 'web-restored.png') });
    // Without an ad SDK key (none is committed) the game reports it, as on the desktop.
    // The sound goes out through Web Audio (emscripten's OpenAL); a device that did not open says so.
    const silent = touch.lines.filter((l) => /the game plays silently/.test(l));
    check(silent.length === 0, 'the sound device opens on Web Audio', silent.join(' | '));
    const errors = touch.lines.filter((l) => /^pageerror|^\[error\] (?!MaxSdkWrapper: key is empty\.$)/.test(l));
    check(errors.length === 0, 'no error lines on the phone', errors.slice(0, 3).join(' | '));
    await touch.close();
  } finally {
    await browser.close();
  }
  // A browser without WebGL2 gets a message instead of a black page.
  const plain = await puppeteer.launch({ executablePath: findChromium(), headless: true,
    args: [...args.filter((a) => !a.startsWith('--user-data-dir')), '--disable-webgl2'] });
  try {
    const page = await open(plain, base);
    const shown = await page.waitForFunction(() => !document.getElementById('message').hidden &&
      document.getElementById('message').textContent, { timeout: 10000 }).then((h) => h.jsonValue(), () => '');
    check(/WebGL 2/.test(shown), 'without WebGL2 the page says so', shown.slice(0, 60));
  } finally {
    await plain.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`web tests: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
