// SPDX-License-Identifier: MIT
// The page's behaviour: the result follows the three fields on every keystroke, and a failure
// (a division by zero when R equals minus T) is reported in a modal box that hands the focus
// back to the field, as the desktop program does. Texts are only ever set as text.
import { cgLabelText } from "./wingcg.mjs";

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
    boxText.textContent = message.endsWith(".") ? message : `${message}.`;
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
// calculation fails.
function Edit1Change(event) {
    let text;
    try {
        text = cgLabelText(edits[0].value, edits[1].value, edits[2].value);
    } catch (error) {
        reportFailure(error, event ? event.target : null);
        return;
    }
    if (result.textContent !== text) {
        result.textContent = text;
    }
}

const handlers = { Edit1Change };
for (const edit of edits) {
    edit.addEventListener("input", handlers[edit.dataset.onchange]);
    // Coming to a field with the keyboard selects its whole text, ready to be typed over.
    edit.addEventListener("keyup", (event) => {
        if (event.key === "Tab") {
            edit.select();
        }
    });
}
// The fields may already hold text when the script starts (typed while the page loaded).
Edit1Change(null);
