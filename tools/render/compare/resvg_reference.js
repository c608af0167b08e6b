// node resvg_reference.js SVG_DIR OUT_DIR SIZE
// Renders every SVG of a folder with resvg (the npm package @resvg/resvg-js, found
// through NODE_PATH) into OUT_DIR/<name>.png, SIZE pixels wide, transparent background,
// no system fonts. numbrush-render-compare --reference OUT_DIR compares our pictures
// with these. Exit code 3 when the package cannot be loaded, so callers can skip.
'use strict';
const fs = require('fs');
const path = require('path');

let Resvg;
try {
  ({Resvg} = require('@resvg/resvg-js'));
} catch (e) {
  console.error('resvg_reference: @resvg/resvg-js is not installed (npm install @resvg/resvg-js)');
  process.exit(3);
}
const [svgDir, outDir, sizeText] = process.argv.slice(2);
const size = parseInt(sizeText || '100', 10);
if (!svgDir || !outDir || !(size > 0 && size <= 4096)) {
  console.error('usage: node resvg_reference.js SVG_DIR OUT_DIR SIZE');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});
let failed = 0;
for (const name of fs.readdirSync(svgDir).filter((n) => n.endsWith('.svg')).sort()) {
  const out = path.join(outDir, name.replace(/\.svg$/, '.png'));
  try {
    const svg = fs.readFileSync(path.join(svgDir, name));
    const picture = new Resvg(svg, {fitTo: {mode: 'width', value: size}, font: {loadSystemFonts: false}}).render();
    fs.writeFileSync(out + '.tmp', picture.asPng());
    fs.renameSync(out + '.tmp', out);
  } catch (e) {
    console.error(`resvg_reference: ${name}: ${e.message}`);
    ++failed;
  }
}
process.exit(failed ? 1 : 0);
