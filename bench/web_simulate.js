// The simulated frame (bench_simulate) natively and in headless Chromium, one after the other in
// one run, and their ratio. Build first: the test build's benchmarks (build/test) and
// QUILLO_WEB_TARGETS="quillo bench_simulate" scripts/web --build-only.
// NODE_PATH=build/npm-web/node_modules node bench/web_simulate.js
'use strict';
const { execFileSync } = require('child_process');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../web/serve.js');
const { findChromium, chromiumArgs } = require('../tests/web/chromium.js');

const root = path.resolve(__dirname, '..');
const parse = (line) => Number(/mean ([\d.]+) us/.exec(line)[1]);

(async () => {
  const native = execFileSync(path.join(root, 'build/test/bench/bench_simulate'), { encoding: 'utf8' }).trim();
  console.log('native:  ' + native);
  const server = await serve(path.join(root, 'build/web/out/bench'), 0);
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args: chromiumArgs() });
  try {
    const page = await browser.newPage();
    const line = new Promise((resolve) => page.on('console', (m) => {
      if (m.text().startsWith('simulated frame:')) resolve(m.text());
    }));
    await page.goto(`http://127.0.0.1:${server.address().port}/simulate.html`);
    const web = await line;
    console.log('browser: ' + web);
    console.log(`ratio browser / native (mean): ${(parse(web) / parse(native)).toFixed(2)}`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
