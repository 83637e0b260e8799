// Reads an ADIF file with adif-parser-ts and prints what it found as JSON.
//   node read_adif.js MODULES_DIR FILE [--no-eof]
// The file is read as Latin-1. The reader knows no "<EOF>" line, so a last line "<EOF>" is
// checked and left out before parsing; with --no-eof the file must end with its last record.
const path = require('path');
const fs = require('fs');
const { AdifParser } = require(path.join(process.argv[2], 'node_modules', 'adif-parser-ts'));
let text = fs.readFileSync(process.argv[3], 'latin1');
const eof = '<EOF>\r\n';
if (process.argv[4] === '--no-eof') {
    if (!text.endsWith('<EOR>\r\n')) {
        console.error('the file does not end with its last record');
        process.exit(2);
    }
} else {
    if (!text.endsWith(eof)) {
        console.error('no <EOF> line at the end');
        process.exit(2);
    }
    text = text.slice(0, -eof.length);
}
process.stdout.write(JSON.stringify(AdifParser.parseAdi(text)));
