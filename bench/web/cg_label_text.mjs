// SPDX-License-Identifier: MIT
// Time per cgLabelText call of the browser edition's module in Node, for typical field texts.
// The goal is under 1 µs a call.
//
// usage: node bench/web/cg_label_text.mjs [dist/web/wingcg.mjs]
import path from "node:path";
import { pathToFileURL } from "node:url";

const modulePath = path.resolve(process.argv[2] ?? "dist/web/wingcg.mjs");
const { cgLabelText } = await import(pathToFileURL(modulePath).href);

const cases = {
    "30, 20, 15 (a result)": ["30", "20", "15"],
    "0, 20, 15 (CG=?)": ["0", "20", "15"],
    "2147483647, -928321418, $3AD8F4A9": ["2147483647", "-928321418", "$3AD8F4A9"],
    "飞翼, 20, 15 (not a number)": ["飞翼", "20", "15"],
};
const calls = 2_000_000;
let sink = 0;
for (const [name, [r, s, t]] of Object.entries(cases)) {
    for (let i = 0; i < calls / 10; ++i) {
        sink += cgLabelText(r, s, t).length; // warm up the compiled code
    }
    const best = [];
    for (let round = 0; round < 5; ++round) {
        const start = process.hrtime.bigint();
        for (let i = 0; i < calls; ++i) {
            sink += cgLabelText(r, s, t).length;
        }
        best.push(Number(process.hrtime.bigint() - start) / calls);
    }
    best.sort((a, b) => a - b);
    console.log(`${name}: ${best[0].toFixed(0)} ns per call (median of 5 rounds ${best[2].toFixed(0)} ns)`);
}
console.log(`Node ${process.version}; goal: under 1000 ns per call (checksum ${sink})`);
