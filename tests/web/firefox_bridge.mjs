// SPDX-License-Identifier: MIT
// Drives Firefox for the browser tests (engines.py's Firefox) over WebDriver BiDi, with
// puppeteer-core as the client: one JSON command a line on stdin, one JSON answer a line on
// stdout ({"value": ...}, or {"error": "..."} with "unsupported": true when this Firefox cannot
// do it). The first line out is {"value": {"version", "ms"}} once the browser is up.
//
// puppeteer-core is loaded from $WINGCG_NODE_MODULES (the build installs it there with npm ci).
// Scripts, keys and clicks go to Firefox as raw BiDi commands through puppeteer's session: that
// keeps element references as BiDi shared ids (valid in any realm, nested in any value), and
// Selenium's key characters are BiDi's own key values, so a whole key sequence is one command.
//
// Every launch is headless with a fresh profile. A screen is emulated, not real: BiDi's screen
// override sets screen.width and the device-width media features, the viewport override sets
// the viewport and devicePixelRatio. A phone's screen needs Firefox's viewport-tag handling,
// which desktop Firefox has only behind a pref read at launch: switching between a phone's
// screen and another restarts the browser, and a phone's screen is set on a blank document of
// its own (either way the open page is gone; preload scripts, the screen and the network state
// are carried over).
import { createRequire } from "node:module";
import path from "node:path";
import readline from "node:readline";

const FIREFOX = process.env.WINGCG_FIREFOX || "/usr/bin/firefox-esr";
const modules = process.env.WINGCG_NODE_MODULES;
if (!modules) {
    process.stderr.write("firefox_bridge: WINGCG_NODE_MODULES is not set\n");
    process.exit(2);
}
const puppeteer = createRequire(path.join(path.resolve(modules), "..", "package.json"))(
    "puppeteer-core");

// Modifier keys as BiDi (and Selenium) spell them: they stay down until NULL or the end.
const NULL = "\uE000";
const MODIFIERS = new Set(["\uE008", "\uE009", "\uE00A", "\uE03D", // Shift, Control, Alt, Meta
    "\uE050", "\uE051", "\uE052", "\uE053"]); // their right-hand twins
// A document whose viewport tag lets a phone's viewport override take effect at once (see screen).
const PHONE_BLANK = "data:text/html,<meta name=viewport content='width=device-width'>";
// A bound on one command on a busy machine, not a measure of its speed.
const PATIENCE_MS = 90000;

const state = {
    browser: null, page: null, session: null, context: null, phone: false,
    preloads: [], screen: null, offline: false, messages: [],
};

async function launch(phone) {
    const started = Date.now();
    const browser = await puppeteer.launch({
        browser: "firefox",
        executablePath: FIREFOX,
        headless: true,
        protocolTimeout: PATIENCE_MS,
        // The viewport is screen()'s to set: puppeteer's own default, set on every new tab,
        // would wait out the protocol's timeout on a phone's blank tab (see applyScreen).
        defaultViewport: null,
        // Desktop Firefox ignores viewport tags while this is off, as it is by default.
        extraPrefsFirefox: phone ? { "dom.meta-viewport.enabled": true } : {},
    });
    // The tab Firefox starts with never gets the focus (no focus events, no :focus) when
    // headless; a tab opened and activated does.
    const [first] = await browser.pages();
    const page = await browser.newPage();
    await page.bringToFront();
    await first?.close();
    page.setDefaultTimeout(PATIENCE_MS);
    page.on("console", (message) => state.messages.push(message.text()));
    page.on("pageerror", (error) => state.messages.push(`uncaught ${error}`));
    const context = page.mainFrame().browsingContext;
    Object.assign(state, {
        browser, page, context: context.id, session: context.userContext.browser.session, phone,
    });
    for (const script of state.preloads) {
        await addPreload(script);
    }
    if (state.screen) {
        await applyScreen(state.screen);
    }
    if (state.offline) {
        await setOffline(true);
    }
    return { version: await browser.version(), ms: Date.now() - started };
}

async function send(method, params) {
    return (await state.session.send(method, params)).result;
}

// JSON from Python into BiDi's local values; {"wingcg-element": id} is an element.
function toLocal(value) {
    if (value === null) return { type: "null" };
    if (Array.isArray(value)) return { type: "array", value: value.map(toLocal) };
    switch (typeof value) {
    case "string": return { type: "string", value };
    case "number": return { type: "number", value };
    case "boolean": return { type: "boolean", value };
    case "object":
        if (typeof value["wingcg-element"] === "string") {
            return { sharedId: value["wingcg-element"] };
        }
        return { type: "object", value: Object.entries(value).map(([k, v]) => [k, toLocal(v)]) };
    default: return { type: "undefined" };
    }
}

// BiDi's remote values into JSON, as Selenium returns them: elements as references, other
// things it cannot say in JSON as null.
function fromRemote(remote) {
    switch (remote.type) {
    case "string": case "boolean": return remote.value;
    case "number": return typeof remote.value === "number" ? remote.value : null;
    case "bigint": return Number(remote.value);
    case "array": case "set": case "nodelist": case "htmlcollection":
        return (remote.value ?? []).map(fromRemote);
    case "object": case "map": {
        const object = {};
        for (const [key, value] of remote.value ?? []) {
            object[typeof key === "string" ? key : String(fromRemote(key))] = fromRemote(value);
        }
        return object;
    }
    case "date": return remote.value;
    case "node":
        return remote.sharedId && remote.value?.nodeType === 1
            ? { "wingcg-element": remote.sharedId } : null;
    default: return null;
    }
}

async function callFunction(declaration, args) {
    const answer = await send("script.callFunction", {
        functionDeclaration: declaration,
        arguments: args.map(toLocal),
        target: { context: state.context },
        awaitPromise: true,
        resultOwnership: "none",
        serializationOptions: { maxDomDepth: 0, maxObjectDepth: null },
    });
    if (answer.type === "exception") {
        throw new Error(answer.exceptionDetails.text);
    }
    return fromRemote(answer.result);
}

// A function body run as Selenium runs one: `arguments` and `return`, promises awaited.
const js = (script, args) => callFunction(`function () {\n${script}\n}`, args);

async function keys(sequence) {
    const actions = [];
    const held = [];
    const letGo = () => held.splice(0).reverse().forEach(
        (down) => actions.push({ type: "keyUp", value: down }));
    for (const key of [...sequence.join("")]) {
        if (key === NULL) {
            letGo();
        } else if (MODIFIERS.has(key)) {
            // A modifier typed again while down lets go of it.
            const at = held.indexOf(key);
            if (at < 0) held.push(key); else held.splice(at, 1);
            actions.push({ type: at < 0 ? "keyDown" : "keyUp", value: key });
        } else {
            actions.push({ type: "keyDown", value: key }, { type: "keyUp", value: key });
        }
    }
    letGo();
    if (actions.length) {
        await send("input.performActions", {
            context: state.context,
            actions: [{ type: "key", id: "wingcg-keyboard", actions }],
        });
    }
}

async function click(element) {
    // As WebDriver's element click: into view if it is not, refused when something covers it.
    const blocker = await js(`
        const element = arguments[0];
        const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= innerWidth
            && r.bottom <= innerHeight;
        if (!inside(element.getBoundingClientRect())) {
            element.scrollIntoView({ block: "end", inline: "nearest" });
        }
        const r = element.getClientRects()[0];
        if (!r || r.width === 0 || r.height === 0) return "not interactable: it has no size";
        const hit = document.elementFromPoint(
            (Math.max(r.left, 0) + Math.min(r.right, innerWidth)) / 2,
            (Math.max(r.top, 0) + Math.min(r.bottom, innerHeight)) / 2);
        return hit && !element.contains(hit) && !hit.contains(element) ?
            "intercepted by " + hit.outerHTML.slice(0, 80) : null;`, [element]);
    if (blocker) {
        throw new Error(`element click ${blocker}`);
    }
    await send("input.performActions", {
        context: state.context,
        actions: [{
            type: "pointer", id: "wingcg-mouse", parameters: { pointerType: "mouse" },
            actions: [
                {
                    type: "pointerMove", x: 0, y: 0,
                    origin: { type: "element", element: toLocal(element) },
                },
                { type: "pointerDown", button: 0 },
                { type: "pointerUp", button: 0 },
            ],
        }],
    });
}

async function addPreload(script) {
    await send("script.addPreloadScript", { functionDeclaration: `() => {\n${script}\n}` });
}

async function applyScreen({ screen, viewport, density, phone }) {
    await send("emulation.setScreenSettingsOverride", {
        screenArea: { width: screen[0], height: screen[1] }, contexts: [state.context],
    });
    if (phone) {
        // Firefox answers a viewport override once innerWidth has become the width asked for,
        // which a page's viewport tag may never let happen: it is set on a document that lets it.
        // From a page opened from disk Firefox refuses a data: address: go by a blank page.
        await state.page.goto("about:blank");
        await state.page.goto(PHONE_BLANK);
    }
    await send("browsingContext.setViewport", {
        context: state.context,
        viewport: { width: viewport[0], height: viewport[1] },
        devicePixelRatio: density,
    });
}

async function setOffline(gone) {
    try {
        await send("emulation.setNetworkConditions", {
            networkConditions: gone ? { type: "offline" } : null, contexts: [state.context],
        });
    } catch (error) {
        if (/unknown command|unsupported operation/.test(String(error))) {
            throw Object.assign(new Error(`network emulation: ${error.message}`),
                { unsupported: true });
        }
        throw error;
    }
}

const commands = {
    async open({ url }) {
        await state.page.goto(url, { waitUntil: "load" });
    },
    async reload() {
        await state.page.reload({ waitUntil: "load" });
    },
    js: ({ script, args = [] }) => js(script, args),
    keys: ({ keys: sequence }) => keys(sequence),
    click: ({ element }) => click(element),
    screenshot: () => state.page.screenshot({ encoding: "base64" }),
    console() {
        return state.messages.splice(0);
    },
    async preload({ script }) {
        await addPreload(script);
        state.preloads.push(script);
    },
    async screen(wanted) {
        const restart = Boolean(wanted.phone) !== state.phone;
        state.screen = wanted;
        if (restart) {
            await state.browser.close();
            await launch(Boolean(wanted.phone)); // which sets the screen
        } else {
            await applyScreen(wanted);
        }
    },
    async offline({ gone }) {
        await setOffline(gone);
        state.offline = gone;
    },
};

// Python may be gone before the last answer.
process.stdout.on("error", () => {});

function answer(object) {
    process.stdout.write(JSON.stringify(object) + "\n");
}

try {
    answer({ value: await launch(false) });
} catch (error) {
    answer({ error: `Firefox did not start: ${error.message}` });
    process.exit(1);
}

const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
for await (const line of lines) {
    if (!line.trim()) continue;
    let command;
    try {
        command = JSON.parse(line);
    } catch (error) {
        answer({ error: `not JSON: ${error.message}` });
        continue;
    }
    if (command.cmd === "quit") {
        break;
    }
    const run = commands[command.cmd];
    if (!run) {
        answer({ error: `no command ${command.cmd}` });
        continue;
    }
    try {
        const value = await run(command);
        answer({ value: value ?? null });
    } catch (error) {
        answer(error.unsupported ? { error: error.message, unsupported: true }
            : { error: String(error.message ?? error).split("\n")[0] });
    }
}
await state.browser.close();
answer({ value: null });
