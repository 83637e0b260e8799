// Times adif-parser-ts on one file, for the import benchmark: the file read as Latin-1 and
// parsed, several runs in one process (Node's start-up is not counted).
//   node npm_read_adif.js MODULES_DIR FILE RUNS
// Prints {"records": n, "medianMs": m}.
const path = require('path');
const fs = require('fs');
const { AdifParser } = require(path.join(process.argv[2], 'node_modules', 'adif-parser-ts'));
const file = process.argv[3];
const runs = Number(process.argv[4] || 5);
const times = [];
let records = 0;
for (let i = 0; i < runs; ++i) {
    const t0 = process.hrtime.bigint();
    const parsed = AdifParser.parseAdi(fs.readFileSync(file, 'latin1'));
    records = parsed.records.length;
    times.push(Number(process.hrtime.bigint() - t0) / 1e6);
}
times.sort((a, b) => a - b);
process.stdout.write(JSON.stringify({ records, medianMs: times[Math.floor(times.length / 2)] }));
