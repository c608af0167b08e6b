// node earcut_peer.js POLYGONS.json ROUNDS
// Times the npm package earcut over the polygons bench_vector wrote: a JSON object of
// sets, each an array of flat coordinate arrays [x0, y0, x1, y1, ...] (one simple
// contour each). Prints one line a set: "<set> <best ms> <triangles>", the best of
// ROUNDS passes over the set. Exit code 3 when earcut cannot be loaded (NODE_PATH).
'use strict';
const fs = require('fs');
let earcut;
try {
  earcut = require('earcut');
  if (earcut.default) earcut = earcut.default;
} catch (e) {
  console.error('earcut_peer: the npm package earcut is not installed');
  process.exit(3);
}
const sets = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const rounds = parseInt(process.argv[3] || '5', 10);
for (const [name, polygons] of Object.entries(sets)) {
  const flat = polygons.map((p) => Float64Array.from(p));
  let best = Infinity, triangles = 0;
  for (let round = 0; round < rounds + 2; ++round) {  // two warm-up passes let the JIT settle
    const start = process.hrtime.bigint();
    let count = 0;
    for (const p of flat) count += earcut(p).length / 3;
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (round >= 2) best = Math.min(best, ms);
    triangles = count;
  }
  console.log(`${name} ${best.toFixed(3)} ${triangles}`);
}
