// SPDX-License-Identifier: MIT
// The browser edition's module in Node: the worked results of the calculation, the field reader
// and the result text, then 100,000 seeded random field texts compared label for label with the
// desktop's own calculation (wingcg_print_labels, one process for the whole list). The triples
// whose label depends on the width of the intermediate steps come from the desktop's tests
// (calc/tests/PrecisionTriples.h, read from the source tree beside this file).
//
// Environment (both required, as the test preset sets them): WINGCG_WEB_DIR holds the built
// wingcg.mjs; WINGCG_PRINT_LABELS is the native program.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

function required(name) {
    const value = process.env[name];
    if (!value) {
        throw new Error(`${name} is not set: run this test through ctest (preset test)`);
    }
    return path.resolve(value);
}
const webDir = required("WINGCG_WEB_DIR");
const printLabels = required("WINGCG_PRINT_LABELS");
const moduleUrl = pathToFileURL(path.join(webDir, "wingcg.mjs")).href;
const { calculationError, cgLabelText, parseFieldValue, formatCGText, errorBoxText } =
    await import(moduleUrl);

// The label text, or the failure in the form the native program prints it.
function labelOrFailure(r, s, t) {
    try {
        return cgLabelText(r, s, t);
    } catch (error) {
        assert.equal(error instanceof Error, true);
        return `${error.name}: ${error.message}`;
    }
}

const ZERO_DIVIDE = "EZeroDivide: Floating point division by zero";

test("where WebAssembly is missing the module still loads, and says why it cannot calculate", async () => {
    assert.equal(calculationError, null);
    const saved = globalThis.WebAssembly;
    delete globalThis.WebAssembly;
    let bare;
    try {
        bare = await import(`${moduleUrl}?without-webassembly`); // a fresh instance of the module
    } finally {
        globalThis.WebAssembly = saved;
    }
    assert.ok(bare.calculationError instanceof Error);
    for (const call of [
        () => bare.cgLabelText("30", "20", "15"),
        () => bare.parseFieldValue("30"),
        () => bare.formatCGText(14.7),
        () => bare.errorBoxText("x"),
    ]) {
        assert.throws(call, /the calculation cannot run here/);
    }
});

// The web app's module fetches the core from beside itself; what its host gives decides whether
// it calculates, and a host that gives no core must not pass for a browser without WebAssembly.
test("the web app's module tells a host without the core from a browser that cannot run it",
     async (t) => {
    const siteModule = pathToFileURL(path.join(webDir, "site", "wingcg.mjs")).href;
    const core = readFileSync(path.join(webDir, "site", "wingcg.wasm"));
    const served = (body, type, status = 200) => () =>
        new Response(body, { status, headers: { "Content-Type": type } });
    const hosts = [
        ["a host serving the core", served(core, "application/wasm"), null],
        ["a host serving it as another type", served(core, "application/octet-stream"), null],
        ["a host without it", served("Not Found", "text/plain", 404), "CoreNotLoaded"],
        ["a host giving its own page in its place", served("<!DOCTYPE html>", "text/html"),
         "CoreNotLoaded"],
        ["no network", () => Promise.reject(new TypeError("fetch failed")), "CoreNotLoaded"],
        ["an answer cut off on its way", () => served(new ReadableStream({
            start(body) {
                body.enqueue(core.subarray(0, 100));
                body.error(new TypeError("connection reset"));
            },
        }), "application/wasm")(), "CoreNotLoaded"],
    ];
    const saved = globalThis.fetch;
    for (const [name, answer, failure] of hosts) {
        await t.test(name, async () => {
            globalThis.fetch = async (url) => {
                assert.equal(String(url), new URL("wingcg.wasm", siteModule).href);
                return answer();
            };
            let site;
            try {
                site = await import(`${siteModule}?${encodeURIComponent(name)}`);
            } finally {
                globalThis.fetch = saved;
            }
            if (failure === null) {
                assert.equal(site.calculationError, null);
                assert.equal(site.cgLabelText("30", "20", "15"), "CG=14.7");
            } else {
                assert.equal(site.calculationError?.name, failure);
                assert.throws(() => site.cgLabelText("30", "20", "15"), /wingcg\.wasm/);
            }
        });
    }
    // A core the browser refuses to compile is the browser's failure, not the host's.
    await t.test("a browser that refuses to compile it", async () => {
        const instantiate = WebAssembly.instantiate;
        const streaming = WebAssembly.instantiateStreaming;
        const refuse = async () => {
            throw new WebAssembly.CompileError("refused by the page's policy");
        };
        globalThis.fetch = async () => served(core, "application/wasm")();
        WebAssembly.instantiate = refuse;
        WebAssembly.instantiateStreaming = refuse;
        let site;
        try {
            site = await import(`${siteModule}?refused`);
        } finally {
            globalThis.fetch = saved;
            WebAssembly.instantiate = instantiate;
            WebAssembly.instantiateStreaming = streaming;
        }
        assert.ok(site.calculationError instanceof WebAssembly.CompileError);
    });
});

test("worked results of the calculation", () => {
    const rows = [
        ["30", "20", "15", "CG=14.7"],
        ["25", "30", "12", "CG=18.1"],
        ["40", "35", "20", "CG=23.3"],
        ["20", "10", "20", "CG=10.0"],
        ["100", "80", "50", "CG=55.0"],
        ["30", "-20", "15", "CG=-3.1"],
        ["-30", "20", "15", "CG=-7.5"],
        ["1", "1", "-2", "CG=0.5"],
        ["2", "-1", "2", "CG=0.0"],
        ["2147483647", "1", "1", "CG=357913952.0"],
        ["16777217", "10", "16777217", "CG=4194309.0"],
        ["-30", "-20", "-15", "CG=-14.7"],
        ["1", "1", "1", "CG=0.8"],
        ["1", "2", "1", "CG=1.2"],
        ["13", "-10", "30", "CG=-0.0"],
        ["-2147483520", "2147483647", "2147483647", "CG=18014398509481984.0"],
        ["2147483647", "2147483647", "2147483647", "CG=1610612736.0"],
        ["-2147483648", "-2147483648", "-2147483648", "CG=-1610612736.0"],
        ["2131820272", "-928321418", "987275881", "CG=0.1"],
        ["1", "5", "15", "CG=5.7"],
        // The zero rule: any field that reads as 0 gives "CG=?".
        ["0", "20", "15", "CG=?"],
        ["30", "", "15", "CG=?"],
        ["30", "20", "1.5", "CG=?"],
        ["30", "0", "15", "CG=?"],
        // R equal to minus T divides by zero, also where different integers meet as floats.
        ["1", "5", "-1", ZERO_DIVIDE],
        ["16777217", "3", "-16777216", ZERO_DIVIDE],
        ["2147483647", "1", "-2147483648", ZERO_DIVIDE],
    ];
    for (const [r, s, t, expected] of rows) {
        assert.equal(labelOrFailure(r, s, t), expected, `R=${r} S=${s} T=${t}`);
    }
});

// The rows of kPrecisionTriples, each "{R, S, T, "label"}," on a line of its own.
function precisionTriples() {
    const file = path.join(path.dirname(fileURLToPath(import.meta.url)),
        "../../calc/tests/PrecisionTriples.h");
    const table = readFileSync(file, "utf8").match(/kPrecisionTriples\[\] = \{\n([^]*?)\n\};/);
    assert.ok(table, `no table kPrecisionTriples in ${file}`);
    const rows = [];
    for (const line of table[1].split("\n")) {
        if (/^\s*\/\//.test(line)) {
            continue;
        }
        const row = line.match(/^\s*\{(-?\d+), (-?\d+), (-?\d+), "(CG=[^"]*)"\},(\s*\/\/.*)?$/);
        assert.ok(row, `a row the test cannot read: ${JSON.stringify(line)}`);
        rows.push(row.slice(1, 5));
    }
    assert.notEqual(rows.length, 0);
    return rows;
}

test("the labels that 64-bit steps give and 53-bit steps would not", () => {
    for (const [r, s, t, expected] of precisionTriples()) {
        assert.equal(labelOrFailure(r, s, t), expected, `R=${r} S=${s} T=${t}`);
    }
});

test("the division failure is an Error named EZeroDivide", () => {
    assert.throws(() => cgLabelText("1", "5", "-1"), (error) => {
        assert.ok(error instanceof Error);
        assert.equal(error.name, "EZeroDivide");
        assert.equal(error.message, "Floating point division by zero");
        return true;
    });
    // The next call computes normally.
    assert.equal(cgLabelText("1", "5", "15"), "CG=5.7");
});

test("the error box's text follows the desktop's rule", () => {
    // A full stop goes after a last character that sorts after "." as UTF-8 bytes, and only
    // there: not after ")", "-", a space or "." itself.
    const rows = [
        ["Floating point division by zero", "Floating point division by zero."],
        ["Already ends.", "Already ends."],
        ["Cannot open (file)", "Cannot open (file)"],
        ["dash-", "dash-"],
        ["trailing space ", "trailing space "],
        ["Path /", "Path /."],
        ["失败", "失败."],
        ["", ""],
    ];
    for (const [message, expected] of rows) {
        assert.equal(errorBoxText(message), expected, JSON.stringify(message));
    }
    assert.throws(() => errorBoxText(7), TypeError);
});

test("field texts read as the desktop reads them", () => {
    const rows = [
        ["0", 0], ["007", 7], ["-007", -7], ["+5", 5], ["--5", 0], ["-0", 0],
        ["2147483647", 2147483647], ["2147483648", 0],
        ["-2147483648", -2147483648], ["-2147483649", 0],
        ["$1F", 31], ["$1f", 31], ["0x1F", 31], ["0X1F", 31], ["x1F", 31], ["X1f", 31],
        ["$1e3", 483], ["  $10", 16], ["$7FFFFFFF", 2147483647], ["$80000000", -2147483648],
        ["$FFFFFFFF", -1], ["$0FFFFFFFF", -1], ["$00000000000001", 1], ["$100000000", 0],
        ["$", 0], ["0x", 0], ["$G", 0], ["-$10", 0], ["$-10", 0], ["00x10", 0], ["0$10", 0],
        ["0 ", 0], ["$ 1", 0], ["1.5", 0], ["1e3", 0], ["1,000", 0], ["12a", 0], ["", 0],
        ["\t5", 0], ["5\n", 0],
    ];
    for (const [text, expected] of rows) {
        assert.equal(parseFieldValue(text), expected, JSON.stringify(text));
    }
});

test("the result text rounds the binary value correctly, ties to even", () => {
    const negativeNaN = new Float64Array(new BigUint64Array([0xfff8000000000000n]).buffer)[0];
    const rows = [
        [1.25, "CG=1.2"], [1.75, "CG=1.8"], [2.25, "CG=2.2"], [-0.25, "CG=-0.2"],
        [-1.25, "CG=-1.2"], [1000.25, "CG=1000.2"], [1000.75, "CG=1000.8"],
        [4194303.25, "CG=4194303.2"], [4194303.75, "CG=4194303.8"],
        [Math.fround(0.05), "CG=0.1"], [Math.fround(0.35), "CG=0.3"],
        [Math.fround(0.45), "CG=0.4"], [Math.fround(0.55), "CG=0.6"],
        [Math.fround(9.95), "CG=9.9"], [Math.fround(12.35), "CG=12.4"],
        [Math.fround(999.95), "CG=1000.0"], [Math.fround(0.04), "CG=0.0"],
        [Math.fround(-0.04), "CG=-0.0"], [16777216, "CG=16777216.0"],
        [2 ** 54, "CG=18014398509481984.0"], [-(2 ** 54), "CG=-18014398509481984.0"],
        [Infinity, "CG=+INF"], [-Infinity, "CG=-INF"], [NaN, "CG=+NAN"],
    ];
    for (const [x, expected] of rows) {
        assert.equal(formatCGText(x), expected, String(x));
    }
    // Whether a NaN's sign reaches the module is the JavaScript engine's affair; if it does,
    // the text shows it.
    assert.match(formatCGText(negativeNaN), /^CG=[+-]NAN$/);
    assert.equal(formatCGText(Number.MAX_VALUE).length, "CG=".length + 309 + 2);
});

test("a NUL is a byte like any other, and other scripts' text reads as not a number", () => {
    const rows = [
        ["30\0", 0], ["\x0030", 0], ["3\x000", 0], ["\0", 0],
        ["３０", 0], ["30é", 0], ["\u{1F6E9}", 0], ["\uD800", 0],
    ];
    for (const [text, expected] of rows) {
        assert.equal(parseFieldValue(text), expected, JSON.stringify(text));
    }
    assert.equal(cgLabelText("30\0", "20", "15"), "CG=?");
    assert.equal(cgLabelText("30", "20\0", "15"), "CG=?");
    assert.equal(cgLabelText("飞翼", "20", "15"), "CG=?");
    // Texts after a multi-byte one still start where they should.
    assert.equal(cgLabelText("30", "20", "15"), "CG=14.7");
});

test("texts of any length, the module's memory growing under them", () => {
    assert.equal(parseFieldValue(" ".repeat(5_000_000) + "42"), 42);
    assert.equal(cgLabelText(" ".repeat(3_000_000) + "30", "20", "15"), "CG=14.7");
    assert.equal(cgLabelText("30", "20", "15"), "CG=14.7");
});

test("anything but strings is refused", () => {
    assert.throws(() => cgLabelText(30, "20", "15"), TypeError);
    assert.throws(() => parseFieldValue(undefined), TypeError);
    assert.throws(() => formatCGText("14.7"), TypeError);
});

// A small seeded generator (mulberry32), so that every run checks the same list.
function random(seed) {
    let state = seed >>> 0;
    return () => {
        state = (state + 0x6d2b79f5) >>> 0;
        let z = state;
        z = Math.imul(z ^ (z >>> 15), z | 1);
        z ^= z + Math.imul(z ^ (z >>> 7), z | 61);
        return ((z ^ (z >>> 14)) >>> 0) / 4294967296;
    };
}

// Field texts of every kind a user may type or paste: small and large integers, signs, leading
// spaces and zeros, hexadecimal forms, numbers just outside 32 bits, and junk.
function fieldText(next) {
    const pick = (items) => items[Math.floor(next() * items.length)];
    const integer = () => {
        const magnitude = pick([10, 100, 1000, 2 ** 16, 2 ** 24, 2 ** 25, 2 ** 31, 2 ** 33]);
        return Math.floor(next() * magnitude) * (next() < 0.2 ? -1 : 1);
    };
    switch (pick(["small", "small", "integer", "integer", "hex", "spaced", "junk", "edge"])) {
        case "small":
            return String(Math.floor(next() * 300) - 30);
        case "integer":
            return String(integer());
        case "hex": {
            const prefix = pick(["$", "x", "X", "0x", "0X", "-$", "$-"]);
            const digits = (Math.floor(next() * 2 ** 32) * (next() < 0.1 ? 16 : 1)).toString(16);
            return prefix + (next() < 0.5 ? digits.toUpperCase() : digits);
        }
        case "spaced":
            return " ".repeat(1 + Math.floor(next() * 3)) + pick(["+", "", "0", "00"]) +
                Math.abs(integer()) + (next() < 0.2 ? " " : "");
        case "junk": {
            const alphabet = ["0", "1", "9", "-", "+", "$", "x", ".", "e", " ", "\0", "\t",
                "\n", "é", "飞", "１", "\u{1F6E9}", "\uDC00", "A", "f"];
            let text = "";
            for (let n = Math.floor(next() * 6); n > 0; --n) {
                text += pick(alphabet);
            }
            return text;
        }
        default:
            return pick(["0", "-0", "", "2147483647", "-2147483648", "2147483648", "16777217",
                "-16777216", "16777219", "$80000000", "$FFFFFFFF"]);
    }
}

test("100,000 random field texts give the desktop's labels, one for one", () => {
    const next = random(20261215);
    const triples = [];
    for (let i = 0; i < 100_000; ++i) {
        const r = fieldText(next);
        // Often T is minus R, so that the division failure is well represented.
        const t = next() < 0.1 ? (r.startsWith("-") ? r.slice(1) : `-${r}`) : fieldText(next);
        triples.push([r, fieldText(next), t]);
    }
    const hex = (text) => Buffer.from(text, "utf8").toString("hex");
    const input = triples.map(([r, s, t]) => `${hex(r)} ${hex(s)} ${hex(t)}\n`).join("");
    const native = spawnSync(printLabels, { input, maxBuffer: 256 * 1024 * 1024 });
    assert.equal(native.error, undefined, `cannot run ${printLabels}`);
    assert.equal(native.status, 0, native.stderr.toString());
    const expected = native.stdout.toString().split("\n");
    assert.equal(expected.pop(), "");
    assert.equal(expected.length, triples.length);

    const mismatches = [];
    const kinds = { unknown: 0, failure: 0, value: 0 };
    triples.forEach(([r, s, t], i) => {
        const label = labelOrFailure(r, s, t);
        kinds[label === "CG=?" ? "unknown" : label === ZERO_DIVIDE ? "failure" : "value"] += 1;
        if (label !== expected[i]) {
            mismatches.push(`${JSON.stringify([r, s, t])}: ${label} here, ${expected[i]} native`);
        }
    });
    assert.deepEqual(mismatches.slice(0, 10), []);
    // The list reaches every outcome often, so agreement means something.
    for (const [kind, count] of Object.entries(kinds)) {
        assert.ok(count >= 1000, `only ${count} of the ${kind} kind`);
    }
});
