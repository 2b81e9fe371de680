// SPDX-License-Identifier: MIT
// The page's behaviour: the result follows the three fields on every keystroke, and a failure
// (a division by zero when R equals minus T) is reported in a modal box that hands the focus
// back to the field, as the desktop program does. Pasted text keeps what a one-line field can
// hold. Texts are only ever set as text.
import { calculationError, cgLabelText, errorBoxText } from "./wingcg.mjs";

const edits = ["Edit1", "Edit2", "Edit3"].map((id) => document.getElementById(id));
const result = document.getElementById("LabelCG");
const box = document.getElementById("box");
const boxText = document.getElementById("boxText");
let focusAfterBox = null;

function reportFailure(error, field) {
    if (box.open) {
        return; // one box at a time
    }
    const message = String(error && error.message ? error.message : error);
    boxText.textContent = errorBoxText(message);
    focusAfterBox = field;
    box.showModal();
    document.getElementById("boxOK").focus();
}

document.getElementById("boxOK").addEventListener("click", () => box.close());
box.addEventListener("close", () => {
    if (focusAfterBox) {
        focusAfterBox.focus();
    }
    focusAfterBox = null;
});

// The result label's caption for what the fields hold; it keeps its caption when the
// calculation fails, and when it cannot run at all (the notice says why).
function Edit1Change(event) {
    if (calculationError !== null) {
        return;
    }
    let text;
    try {
        text = cgLabelText(edits[0].value, edits[1].value, edits[2].value);
    } catch (error) {
        reportFailure(error, event.target);
        return;
    }
    if (result.textContent !== text) {
        result.textContent = text;
    }
}

// A line break, tab, NUL or any other C0 or C1 control character (NEL, U+0085, among them), DEL,
// or a Unicode line or paragraph separator: a one-line field takes pasted or dropped text only up
// to the first of them.
const CONTROL = /[\u0000-\u001f\u007f-\u009f\u2028\u2029]/u;

// Cuts text coming into a field at its first control character: "30\n" from a spreadsheet cell
// goes in as "30", and "30\t5" as "30", never as the "305" the browser would make of it. What
// goes in is also kept within the field's length, as the browser keeps what it inserts itself.
function keepOneLine(event) {
    const edit = event.target;
    const text = event.data ?? event.dataTransfer?.getData("text/plain") ?? null;
    const cut = text === null ? -1 : text.search(CONTROL);
    if (cut < 0) {
        return;
    }
    event.preventDefault();
    const start = edit.selectionStart;
    const end = edit.selectionEnd;
    const room = edit.maxLength - (edit.value.length - (end - start));
    const kept = text.slice(0, Math.max(0, Math.min(cut, room)));
    if (kept === "" && start === end) {
        return; // nothing goes in
    }
    putIn(edit, kept, start, end, event.inputType);
}

// Puts text in place of a field's range as the browser's own editing does, so that Undo and Redo
// take it back in that field: through the editing commands where the field has the focus and
// the browser has them, else by setting the range (then outside the browser's undo history).
function putIn(edit, text, start, end, inputType) {
    if (document.activeElement === edit) {
        const command = text === "" ? ["delete", false] : ["insertText", false, text];
        try {
            if (document.execCommand(...command)) {
                return; // the command has sent its own input event
            }
        } catch {
            // an editing command the browser does not have
        }
    }
    edit.setRangeText(text, start, end, "end");
    edit.dispatchEvent(new InputEvent("input", { inputType, bubbles: true }));
}

// The Tab key, with or without Shift: WebKitGTK names Shift+Tab's key "Unidentified", while its
// code is still "Tab".
const isTab = (event) => event.key === "Tab" || event.code === "Tab";

// The box has one button: Tab and Shift+Tab keep the focus on it, inside the box, rather than
// leaving the page for the browser's own controls.
box.addEventListener("keydown", (event) => {
    if (isTab(event)) {
        event.preventDefault();
        document.getElementById("boxOK").focus();
    }
});

// On a phone the drawing shows what the fields and the result hold, in their places there.
const copies = [...document.querySelectorAll("[data-copy-of]")].map((copy) => [
    copy, document.getElementById(copy.dataset.copyOf)]);

function showCopies() {
    for (const [copy, original] of copies) {
        const text = original instanceof HTMLInputElement ? original.value : original.textContent;
        if (copy.textContent !== text) {
            copy.textContent = text;
        }
    }
}

// Whether the page shows the form for fingers: the style sheet says so, for the screen's width.
const phoneLayout = () =>
    getComputedStyle(document.getElementById("Form1")).getPropertyValue("--phone").trim() === "1";

// A phone's keyboard: digits, and a key that goes on to the next field, then puts the keyboard
// away. The window's fields keep the full keyboard, for signs and hexadecimal.
function fitKeyboards() {
    const phone = phoneLayout();
    // As attributes: not every engine has the properties (WebKitGTK has no enterKeyHint).
    edits.forEach((edit, i) => {
        edit.setAttribute("inputmode", phone ? "numeric" : "text");
        if (phone) {
            edit.setAttribute("enterkeyhint", i + 1 < edits.length ? "next" : "done");
        } else {
            edit.removeAttribute("enterkeyhint");
        }
    });
}

// On a phone, Enter goes on to the next field, and in the last one puts the keyboard away. In
// the window it does nothing in a field, as on the desktop.
function enterGoesOn(event) {
    if (event.key !== "Enter" || event.isComposing || !phoneLayout()) {
        return;
    }
    event.preventDefault();
    const next = edits[edits.indexOf(event.target) + 1];
    if (next) {
        next.focus();
        next.select();
    } else {
        event.target.blur();
    }
}

const handlers = { Edit1Change };
for (const edit of edits) {
    const handler = handlers[edit.dataset.onchange];
    edit.addEventListener("beforeinput", keepOneLine);
    edit.addEventListener("input", (event) => {
        handler(event);
        showCopies();
    });
    edit.addEventListener("keydown", enterGoesOn);
    // Coming to a field with the keyboard selects its whole text, ready to be typed over.
    edit.addEventListener("keyup", (event) => {
        if (isTab(event)) {
            edit.select();
        }
    });
}
if (calculationError !== null) {
    // The web app's host may have failed to give the core, which its own notice says; the single
    // page carries the core inside it.
    const id = calculationError.name === "CoreNotLoaded" ? "coreNotice" : "notice";
    (document.getElementById(id) ?? document.getElementById("notice")).hidden = false;
}
// The fields may already hold text when the script starts (typed while the page loaded).
const typingAlready = edits.includes(document.activeElement);
Edit1Change({ target: typingAlready ? document.activeElement : null });
showCopies();
fitKeyboards();
// A screen that turns may change the layout: the style sheet's change shows in its width.
window.addEventListener("resize", fitKeyboards);
// The first focus is on the page's tab, the first stop of the tab order, as in the window.
if (!typingAlready) {
    document.querySelector('[role="tab"]')?.focus();
}
document.getElementById("Form1").removeAttribute("aria-busy");
