// node resvg_per_file.js LIST SIZE ROUNDS
// resvg (npm @resvg/resvg-js, through NODE_PATH) drawing every SVG named in LIST (one
// path a line) SIZE pixels wide, in this one process on one thread, and encoding the
// PNG, as numbrush-render --batch --jobs 1 does. Prints "files <n> cpu_ms_per_file <x>"
// for the best of ROUNDS passes (process CPU time, user + system). Files resvg refuses
// are skipped and counted on standard error. Exit code 3 without the package.
'use strict';
const fs = require('fs');
let Resvg;
try {
  ({Resvg} = require('@resvg/resvg-js'));
} catch (e) {
  console.error('resvg_per_file: @resvg/resvg-js is not installed');
  process.exit(3);
}
const [list, sizeText, roundsText] = process.argv.slice(2);
const size = parseInt(sizeText || '256', 10), rounds = parseInt(roundsText || '3', 10);
const files = fs.readFileSync(list, 'utf8').split('\n').filter((l) => l && !l.startsWith('#'));
const texts = files.map((f) => fs.readFileSync(f));
let best = Infinity, drawn = 0, failed = 0;
for (let round = 0; round < rounds + 1; ++round) {  // the first pass warms caches
  const start = process.cpuUsage();
  drawn = 0;
  failed = 0;
  for (const svg of texts) {
    try {
      const picture = new Resvg(svg, {fitTo: {mode: 'width', value: size}, font: {loadSystemFonts: false}}).render();
      picture.asPng();
      ++drawn;
    } catch (e) {
      ++failed;
    }
  }
  const used = process.cpuUsage(start);
  if (round > 0) best = Math.min(best, (used.user + used.system) / 1000);
}
if (failed) console.error(`resvg_per_file: ${failed} files refused`);
console.log(`files ${drawn} cpu_ms_per_file ${(best / Math.max(1, drawn)).toFixed(3)}`);
