// Reads an ADIF file with adif-parser-ts and prints what it found as JSON.
//   node read_adif.js MODULES_DIR FILE
// The file is read as Latin-1. The reader knows no "<EOF>" line, so a last line "<EOF>" is
// checked and left out before parsing.
const path = require('path');
const fs = require('fs');
const { AdifParser } = require(path.join(process.argv[2], 'node_modules', 'adif-parser-ts'));
let text = fs.readFileSync(process.argv[3], 'latin1');
const eof = '<EOF>\r\n';
if (!text.endsWith(eof)) {
    console.error('no <EOF> line at the end');
    process.exit(2);
}
text = text.slice(0, -eof.length);
process.stdout.write(JSON.stringify(AdifParser.parseAdi(text)));
