// Headless Chromium as the browser tests and bench/web_simulate.js start it: Debian's chromium
// found on PATH (or $QUILLO_CHROMIUM), WebGL2 through SwiftShader, no background networking,
// --no-sandbox only as root.
'use strict';
const fs = require('fs');
const path = require('path');

function findChromium() {
  if (process.env.QUILLO_CHROMIUM) return process.env.QUILLO_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error('no chromium on PATH (set QUILLO_CHROMIUM)');
}

function chromiumArgs() {
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
    '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

module.exports = { findChromium, chromiumArgs };
