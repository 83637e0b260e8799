// Reads an ADIF file with adif-parser-ts and prints what it found as JSON, for the import
// tests: the file read as Latin-1 (one character a byte, so lengths count bytes), taken
// as it stands (no "<EOF>" line needed).
//   node adif_records.js MODULES_DIR FILE
const path = require('path');
const fs = require('fs');
const { AdifParser } = require(path.join(process.argv[2], 'node_modules', 'adif-parser-ts'));
process.stdout.write(JSON.stringify(AdifParser.parseAdi(fs.readFileSync(process.argv[3], 'latin1'))));
