// SPDX-License-Identifier: MIT
// wingcg's calculation for browsers and Node: the same core as the desktop program, compiled to
// WebAssembly. The module that stands alone has the core inlined below, so it needs nothing
// beside itself (and a page opened from disk, which can fetch nothing, can use it); the web app's
// has none inlined and takes the core from wingcg.wasm beside it instead, which the browser
// compiles while it arrives, away from the page's main thread.
//
//   cgLabelText(r, s, t)  the result label's text for three field texts, e.g. "CG=14.7"; throws
//                         an Error named "EZeroDivide" when R equals minus T
//   parseFieldValue(text) how a field's text reads: a 32-bit integer, 0 when it is not one
//   formatCGText(x)       "CG=" and x rounded correctly to one decimal
//   errorBoxText(message) the error box's text for a failure's message, by the desktop's rule
//   calculationError      null, or why the calculation cannot run here: WebAssembly missing or
//                         forbidden, or, named "CoreNotLoaded", wingcg.wasm not to be had from
//                         the host; then each function above throws an Error saying so
//
// Texts go to the core as UTF-8 with their exact length, so a NUL is a byte like any other.

// The core as base64, or null where it is the file wingcg.wasm beside this module.
const wasmBase64 = "@WINGCG_WASM_BASE64@";

function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) {
        bytes[i] = binary.charCodeAt(i);
    }
    return bytes;
}

// The host did not give the core: a page can tell this apart from a browser that cannot run it.
function coreNotLoaded(file, why) {
    const error = new Error(`${file}: ${why}`);
    error.name = "CoreNotLoaded";
    return error;
}

// Every WebAssembly module starts with these four bytes.
function isWasm(bytes) {
    const magic = new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength));
    return magic.length === 4 && magic.every((byte, i) => byte === [0, 0x61, 0x73, 0x6d][i]);
}

async function instantiateCore() {
    if (typeof WebAssembly !== "object") {
        throw new Error("WebAssembly is not available");
    }
    if (wasmBase64 !== null) {
        return WebAssembly.instantiate(decodeBase64(wasmBase64), {});
    }
    const file = new URL("wingcg.wasm", import.meta.url);
    try {
        return await WebAssembly.instantiateStreaming(fetch(file), {});
    } catch {
        // A host that sends the file as another type than application/wasm, or not at all, or
        // something else in its place: fetched again whole, to tell which.
    }
    let bytes;
    try {
        const response = await fetch(file);
        if (!response.ok) {
            throw new Error(`${response.status} ${response.statusText}`);
        }
        bytes = await response.arrayBuffer();
    } catch (error) {
        // No answer, a failed one, or one cut off on its way.
        throw coreNotLoaded(file, error.message);
    }
    if (!isWasm(bytes)) {
        throw coreNotLoaded(file, "not a WebAssembly module");
    }
    return WebAssembly.instantiate(bytes, {});
}

// The module imports nothing; _initialize sets up its C library once. Where WebAssembly is
// missing or forbidden, the module still loads, so that a page can say why nothing is computed.
let core = null;
export let calculationError = null;
try {
    const { instance } = await instantiateCore();
    instance.exports._initialize();
    core = instance.exports;
} catch (error) {
    calculationError = error instanceof Error ? error : new Error(String(error));
}

function needCore() {
    if (core === null) {
        throw new Error(`wingcg: the calculation cannot run here: ${calculationError.message}`);
    }
}

const encoder = new TextEncoder();
let heap = null;

// A view of the module's memory; a new one whenever the memory has grown.
function memory() {
    if (heap === null || heap.buffer !== core.memory.buffer) {
        heap = new Uint8Array(core.memory.buffer);
    }
    return heap;
}

function checkText(text, name) {
    if (typeof text !== "string") {
        throw new TypeError(`${name} must be a string`);
    }
}

// Writes the texts one after another into the module's input buffer as UTF-8 and gives their
// lengths in bytes. Field texts are short and nearly always ASCII, which is copied directly.
function writeTexts(texts) {
    let room = 0;
    for (const text of texts) {
        room += text.length * 3; // the most UTF-8 bytes one UTF-16 unit can need
    }
    const start = core.wingcg_buffer(room);
    if (start === 0) {
        throw new RangeError("wingcg: out of memory for the field texts");
    }
    const bytes = memory();
    const lengths = [];
    let at = start;
    for (const text of texts) {
        let i = 0;
        for (; i < text.length; ++i) {
            const unit = text.charCodeAt(i);
            if (unit >= 0x80) {
                break;
            }
            bytes[at + i] = unit;
        }
        const length =
            i === text.length
                ? i
                : encoder.encodeInto(text, bytes.subarray(at, at + text.length * 3)).written;
        lengths.push(length);
        at += length;
    }
    return lengths;
}

// The core's results are ASCII.
function readOutput(length) {
    const bytes = memory();
    const start = core.wingcg_output();
    let text = "";
    for (let i = 0; i < length; ++i) {
        text += String.fromCharCode(bytes[start + i]);
    }
    return text;
}

// A text result that may hold any UTF-8.
const decoder = new TextDecoder();
function readTextOutput(length) {
    const start = core.wingcg_output();
    return decoder.decode(memory().subarray(start, start + length));
}

function zeroDivide() {
    const error = new Error("Floating point division by zero");
    error.name = "EZeroDivide";
    return error;
}

export function cgLabelText(r, s, t) {
    needCore();
    checkText(r, "r");
    checkText(s, "s");
    checkText(t, "t");
    const [rLength, sLength, tLength] = writeTexts([r, s, t]);
    const length = core.wingcg_cg_label_text(rLength, sLength, tLength);
    if (length === -1) {
        throw zeroDivide();
    }
    return readOutput(length);
}

export function parseFieldValue(text) {
    needCore();
    checkText(text, "text");
    const [length] = writeTexts([text]);
    return core.wingcg_parse_field_value(length);
}

export function formatCGText(x) {
    needCore();
    if (typeof x !== "number") {
        throw new TypeError("x must be a number");
    }
    return readOutput(core.wingcg_format_cg_text(x));
}

export function errorBoxText(message) {
    needCore();
    checkText(message, "message");
    const [length] = writeTexts([message]);
    return readTextOutput(core.wingcg_error_box_text(length));
}
