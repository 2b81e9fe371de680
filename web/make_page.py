#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the browser edition: wingcg.mjs, the self-contained page wingcg.html and the
installable web app in site/.

The page's layout comes from the desktop window's layout file, ui/Unit1.ui, read through
tools/storedlayout.py: every place, size, caption, font and colour is taken from it, not typed
again. The single page inlines everything it needs (script, WebAssembly, pictures, icon), and its
Content-Security-Policy allows exactly that and no network at all, so that it works when opened
from disk. The site is the same page as index.html beside its files, a web app manifest and a
service worker that keeps the whole app for use offline; every link in it is relative, so it
works under any path of any static host, and its policy allows its own origin only.

usage: make_page.py --wasm CORE.wasm --pictures 1X.png 2X.png 3X.png --version V --out DIR
"""

import argparse
import base64
import hashlib
import html
import json
import pathlib
import re
import sys

WEB = pathlib.Path(__file__).resolve().parent
ROOT = WEB.parent
sys.path.insert(0, str(ROOT / "tools"))
import storedlayout  # noqa: E402


def colour_table(header):
    """The colour names layouts use, each with the page's value for it, from the table the
    desktop program's back ends resolve them by (platform/ColorTable.h)."""
    rows = re.findall(r'\{"(cl\w+)",\s*-?\w+,\s*(\d+),\s*(\d+),\s*(\d+)\}',
                      header.read_text(encoding="utf-8"))
    if not rows:
        raise SystemExit(f"{header}: no colour table found")
    return {name: "#%02x%02x%02x" % (int(r), int(g), int(b)) for name, r, g, b in rows}


# The colours the layout names, as the desktop program shows them under the usual scheme. The
# page's own look (page.css) takes them as custom properties of the same names.
COLOURS = colour_table(ROOT / "platform" / "ColorTable.h")
# The Song faces the layout's font stands for, on Windows and on Linux, then any serif face.
SONG_FACES = ["宋体", "SimSun", "AR PL UMing CN", "Noto Serif CJK SC"]
# The most characters a field holds, as on the desktop.
FIELD_LENGTH = 32767
# Said, in both languages, where the browser cannot run the calculation.
NO_CALCULATION = ("此浏览器无法运行计算（WebAssembly 不可用）。"
                  "The calculation cannot run in this browser (WebAssembly is not available).")
# Said, in both languages, where the web app's host did not give the calculation's core.
CORE_NOT_LOADED = ("计算模块（wingcg.wasm）未能从网站载入，请稍后重新加载本页。"
                   "The calculation (wingcg.wasm) could not be loaded from the site; "
                   "reload the page later.")
# Said, in both languages, where the web app could not be kept on the device.
NOT_OFFLINE = ("此应用未能保存到本设备，离线时无法使用。"
               "The app could not be saved on this device, so it will not work offline.")
# The page control's look: where its page sits inside it, as the desktop style draws it.
PAGE_LEFT, PAGE_TOP, PAGE_RIGHT, PAGE_BOTTOM = 2, 24, 2, 2
# The label that names the result: "推荐重心", standing above it on the drawing.
RESULT_NAMED_BY = "Label2"


class LayoutError(Exception):
    pass


def placed(component):
    """The component's stored rectangle; raises LayoutError when it stores none."""
    if component.rect is None:
        raise LayoutError(f"{component.name} has no geometry")
    return component.rect


def colour(name, where):
    if name not in COLOURS:
        raise LayoutError(f"{where}: unknown colour {name!r}")
    return COLOURS[name]


def font_css(font, where):
    """CSS for a stored font."""
    faces = [font.face] + [f for f in SONG_FACES if f != font.face]
    family = ", ".join(f'"{f}"' for f in faces) + ", serif"
    # The stored height is the character height in pixels, which CSS calls the font size.
    css = [f"font-family: {family}", f"font-size: {font.height}px",
           f"line-height: {font.height}px"]
    if font.color:
        css.append(f"color: {colour(font.color, where)}")
    if font.bold:
        css.append("font-weight: bold")
    if font.underline:
        css.append("text-decoration: underline")
    return css


def rule(selector, declarations):
    return selector + " { " + "; ".join(declarations) + "; }"


def place(x, y, w, h):
    return [f"left: {x}px", f"top: {y}px", f"width: {w}px", f"height: {h}px"]


def data_url(kind, data):
    return f"data:{kind};base64," + base64.b64encode(data).decode("ascii")


def csp_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


class Page:
    """Collects the markup and the style rules of the page as the layout is walked."""

    def __init__(self, pictures, font_height):
        self.pictures = pictures  # the picture's address for 1, 2 and 3 device pixels per pixel
        self.font_height = font_height  # the window font's, for components without their own
        self.styles = {}  # selector -> declarations, in the order the layout names them
        self.phone = {}  # the same for a phone's screen
        self.fields = {}
        self.tab_order = []

    def style(self, name, declarations):
        self.styles.setdefault(f"#{name}", []).extend(declarations)

    def rules(self):
        return [rule(selector, declarations) for selector, declarations in self.styles.items()]

    def phone_rules(self):
        return [rule(selector, declarations) for selector, declarations in self.phone.items()]

    def on_drawing(self, selector_name, component):
        """On a phone, the component keeps its place on the drawing, which is fitted to the
        width: its place and font in --u, the drawing's pixel at that width. A label's text
        may run past its stored width, as an autosized label's does."""
        x, y, w, h = placed(component)
        font = component.font.height if component.font is not None else self.font_height
        width = "auto" if component.class_name == "TLabel" else f"calc({w} * var(--u))"
        self.phone[f"#{selector_name}"] = [
            f"left: calc({x} * var(--u))", f"top: calc({y} * var(--u))", f"width: {width}",
            f"height: calc({h} * var(--u))",
            f"font-size: calc({font} * var(--u))", f"line-height: calc({font} * var(--u))"]

    def copy(self, component, pad):
        """A copy of what a field or the result shows, standing in its place on a phone's
        drawing while the control itself is below it. Screen readers skip it."""
        name = f"{component.name}Copy"
        self.style(name, font_css(component.font, name) if component.font is not None else [])
        self.on_drawing(name, component)
        text = html.escape(component.caption)
        return (f'{pad}<span id="{name}" class="copy" aria-hidden="true" '
                f'data-copy-of="{component.name}">{text}</span>')

    def widget(self, layout, component, indent):
        kind, name, props = component.class_name, component.name, component.properties
        if not re.fullmatch(r"[A-Za-z][A-Za-z0-9_]*", name):
            raise LayoutError(f"not a usable name: {name!r}")
        if kind == "TButton":
            return []  # the exit button: a page is closed with its tab
        if component.font is not None:
            self.style(name, font_css(component.font, name))
        pad = " " * indent
        if kind == "TLabel":
            self.style(name, place(*placed(component)))
            caption = html.escape(component.caption)
            classes = "label"
            if component.font is not None and component.font.bold:
                classes += " bold"
            if props.get("enabled", "true") != "true":
                classes += " disabled"
            if name == "LabelCG":
                # The result: read out politely whenever it changes, by the label above it. On
                # a phone it stands large below the drawing, and a copy takes its place there.
                if layout.find(RESULT_NAMED_BY).class_name != "TLabel":
                    raise LayoutError(f"{name} has no label {RESULT_NAMED_BY} to be named by")
                return [f'{pad}<output id="{name}" class="{classes}" aria-live="polite" '
                        f'aria-labelledby="{RESULT_NAMED_BY}">{caption}</output>',
                        self.copy(component, pad)]
            if component.parent != layout.form.name:
                self.on_drawing(name, component)
            return [f'{pad}<span id="{name}" class="{classes}">{caption}</span>']
        if kind == "TEdit":
            self.style(name, place(*placed(component)))
            label = html.escape(props.get("accessibleName", ""), quote=True)
            value = html.escape(component.caption, quote=True)
            handler = props.get("OnChange", "")
            # The caption beside the field shows on a phone only; the window's drawing has its
            # own labels, and the field is named by the same text either way.
            self.fields[name] = (
                f'{pad}<div class="field"><label class="caption" for="{name}">{label}</label>'
                f'<input id="{name}" type="text" inputmode="text" value="{value}" '
                f'maxlength="{FIELD_LENGTH}" '
                f'aria-label="{label}" data-onchange="{html.escape(handler, quote=True)}" '
                'autocomplete="off" autocapitalize="off" spellcheck="false"></div>'
            )
            # placed in tab order once the whole layout is read
            return [self.copy(component, pad), f"@field {name}"]
        if kind == "TImage":
            x, y, w, h = placed(component)
            self.style(name, place(x, y, w, h))
            # On a phone the picture fills the page's width, and so sets the drawing's pixel.
            self.phone[f"#{component.parent}"] = [f"--u: calc(100cqw / {w})"]
            one, two, three = self.pictures
            # One candidate per source, chosen by the screen's density: given a srcset of data:
            # URLs, Chromium takes the densest one whatever the screen, as if it were cached.
            # Where it is a file, it is fetched first: it is the page's largest part, and the
            # scripts are not needed to show it.
            return [
                f'{pad}<picture><source media="(min-resolution: 2.5dppx)" srcset="{three} 3x">'
                f'<source media="(min-resolution: 1.5dppx)" srcset="{two} 2x">'
                f'<img id="{name}" alt="" width="{w}" height="{h}" src="{one}" '
                'fetchpriority="high"></picture>'
            ]
        if kind == "TPageControl":
            x, y, w, h = placed(component)
            self.style(name, place(x, y, w, h))
            lines = [f'{pad}<div id="{name}" class="pages">']
            for sheet in layout.children(component):
                title = sheet.properties.get("title", "")
                lines.append(
                    f'{pad} <div class="tabs" role="tablist"><span id="{sheet.name}Tab" '
                    f'role="tab" tabindex="0" aria-selected="true" aria-controls="{sheet.name}">'
                    f"{html.escape(title)}</span></div>"
                )
                self.style(
                    sheet.name,
                    place(PAGE_LEFT, PAGE_TOP, w - PAGE_LEFT - PAGE_RIGHT, h - PAGE_TOP - PAGE_BOTTOM),
                )
                lines.append(f'{pad} <div id="{sheet.name}" class="page" role="tabpanel" aria-labelledby="{sheet.name}Tab">')
                for child in layout.children(sheet):
                    lines += self.widget(layout, child, indent + 2)
                lines.append(f"{pad} </div>")
            lines.append(f"{pad}</div>")
            return lines
        raise LayoutError(f"the page has no counterpart for {kind} {name}")


# The site's files besides its page, service worker and manifest, by the name each has there.
PICTURE_NAMES = ("wing-12.png", "wing-24.png", "wing-36.png")
SITE_ICONS = {
    "icon-192.png": ("192x192", "any"),
    "icon-512.png": ("512x512", "any"),
    "icon-maskable-192.png": ("192x192", "maskable"),
    "icon-maskable-512.png": ("512x512", "maskable"),
}
# Pictures of the app that an install dialog may show: the phone's form and the window's page.
# They are made from the real page by tools/web-screenshots.py and committed; the worker does
# not keep them, as only an install dialog ever asks for them.
SCREENSHOTS = {
    "screenshot-narrow.png": ("narrow", "重心计算工具：手机上的输入表格。"
                              "On a phone: the drawing, the result and three large fields."),
    "screenshot-wide.png": ("wide", "重心计算工具：桌面窗口的页面。"
                            "On a wider screen: the window's page, the fields on the drawing."),
}
TOUCH_ICON = "apple-touch-icon.png"
SVG_ICON = "wingcg.svg"
DESCRIPTION = ("计算后掠飞翼的推荐重心。"
               "Finds the recommended centre of gravity of a swept flying wing.")


def lay_out(ui_path, pictures):
    """The page from the layout file: its title, background colour, body lines and style."""
    layout = storedlayout.read(ui_path)
    form = layout.form
    if form.font is None:
        raise LayoutError(f"the form {form.name} stores no font")
    title = form.properties.get("windowTitle", "")
    width, height = form.rect.width, form.rect.height
    colour_value = colour(form.color or "clBtnFace", form.name)

    page = Page(pictures, form.font.height)
    page.style("Form1", [f"width: {width}px", f"height: {height}px", f"background: {colour_value}"])
    page.style("Form1", font_css(form.font, form.name))
    body = []
    for child in layout.children(form):
        body += page.widget(layout, child, 4)
    # The fields in the layout's tab order, so that Tab goes from one to the next as on the desktop.
    order = [name for name in layout.tab_stops if name in page.fields]
    order += [name for name in page.fields if name not in order]
    field_lines = iter(order)
    body = [page.fields[next(field_lines)] if line.startswith("@field ") else line for line in body]
    named = rule(":root", [f"--{name}: {value}" for name, value in COLOURS.items()])
    # Screens narrower than the window, phones held upright, get the form for fingers. The
    # screen's width alone decides, so that a keyboard that shortens the view never flips it.
    phone_screen = f"(max-device-width: {width - 1}.98px)"
    phone = (WEB / "phone.css").read_text(encoding="utf-8") + "\n".join(page.phone_rules())
    style = (named + "\n" + (WEB / "page.css").read_text(encoding="utf-8") +
             "\n".join(page.rules()) + "\n" + f"@media {phone_screen} {{\n{phone}\n}}\n")
    return title, colour_value, body, style


def the_module(wasm=None):
    """wingcg.mjs with the WebAssembly core inside it, or, without one, the module that takes
    the core from wingcg.wasm beside it."""
    module = (WEB / "wingcg.mjs").read_text(encoding="utf-8")
    if module.count('"@WINGCG_WASM_BASE64@"') != 1:
        raise LayoutError("wingcg.mjs has no place for the WebAssembly module")
    inlined = "null" if wasm is None else '"' + base64.b64encode(wasm).decode("ascii") + '"'
    return module.replace('"@WINGCG_WASM_BASE64@"', inlined)


def sri(data):
    """The subresource integrity value of a file's contents."""
    return "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()


def document(policy, title, head, body, scripts, notices=()):
    return "\n".join([
        "<!DOCTYPE html>",
        '<html lang="zh-CN">',
        "<head>",
        '<meta charset="utf-8">',
        f'<meta http-equiv="Content-Security-Policy" content="{policy}">',
        # A phone lays the page out at its own width: the window's page where it fits, the
        # form for fingers where it does not. Desktop browsers ignore this, so their zoom
        # enlarges the page as it does any other.
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        f"<title>{html.escape(title)}</title>",
        *head,
        "</head>",
        "<body>",
        f'<p id="notice" role="alert" hidden>{html.escape(NO_CALCULATION)}</p>',
        *notices,
        # Busy until the page's module has taken the fields: typing is kept meanwhile, and the
        # result follows it once the calculation runs.
        '  <main id="Form1" aria-busy="true">',
        *body,
        "  </main>",
        '<dialog id="box" aria-labelledby="boxTitle" aria-describedby="boxText">',
        '  <div id="boxTitle" class="caption">wingcg</div>',
        '  <p id="boxText"></p>',
        '  <div class="buttons"><button id="boxOK" type="button">OK</button></div>',
        "</dialog>",
        *scripts,
        "</body>",
        "</html>",
        "",
    ])


def build(ui_path, wasm, pictures, icon):
    """The single page, with everything inlined, and the module."""
    title, _, body, style = lay_out(ui_path,
                                           [data_url("image/png", p) for p in pictures])
    module = the_module(wasm)
    behaviour = (WEB / "page.mjs").read_text(encoding="utf-8")
    imports = re.compile(r'^import \{[^}]*\} from "\./wingcg\.mjs";\n', re.MULTILINE)
    if len(imports.findall(behaviour)) != 1:
        raise LayoutError("page.mjs must import from ./wingcg.mjs exactly once")
    page_script = module + "\n" + imports.sub("", behaviour)
    for text in (page_script, style):
        if "</script" in text.lower() or "</style" in text.lower():
            raise LayoutError("an inlined text would end its element early")

    policy = "; ".join([
        "default-src 'none'",
        f"script-src {csp_hash(page_script)} 'wasm-unsafe-eval'",
        f"style-src {csp_hash(style)}",
        "img-src data:",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    head = [
        f'<link rel="icon" type="image/png" href="{data_url("image/png", icon)}">',
        f"<style>{style}</style>",
    ]
    scripts = [f'<script type="module">{page_script}</script>']
    return document(policy, title, head, body, scripts), module


def png_size(data):
    """(width, height) from a PNG file's header."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise LayoutError("not a PNG file")
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def build_site(ui_path, wasm, pictures, icons, version, screenshots):
    """The installable web app: {file name: bytes}. The service worker's build is named after
    the version and a hash of every other file, so that any rebuilt site gets caches of its own,
    and it holds each file's hash, so that it installs no file of another build.
    """
    title, colour, body, style = lay_out(ui_path, list(PICTURE_NAMES))
    # What the first paint waits for, the style, stays inline as in the single page; the
    # scripts are files, cached by the service worker.
    if "</style" in style.lower():
        raise LayoutError("an inlined text would end its element early")
    files = {
        # The core as a file of its own, which the browser compiles as it arrives.
        "wingcg.mjs": the_module().encode(),
        "wingcg.wasm": wasm,
        "page.mjs": (WEB / "page.mjs").read_bytes(),
        "install.js": (WEB / "install.js").read_bytes(),
    }
    files.update(zip(PICTURE_NAMES, pictures))
    files.update(icons)
    shots = []
    for name, (form_factor, label) in SCREENSHOTS.items():
        width, height = png_size(screenshots[name])
        shots.append({"src": name, "sizes": f"{width}x{height}", "type": "image/png",
                      "form_factor": form_factor, "label": label})
    manifest = {
        "name": title,
        "short_name": "wingcg",
        "description": DESCRIPTION,
        "lang": "zh-CN",
        "dir": "ltr",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": colour,
        "theme_color": colour,
        "icons": [{"src": name, "sizes": sizes, "type": "image/png", "purpose": purpose}
                  for name, (sizes, purpose) in SITE_ICONS.items()] +
                 [{"src": SVG_ICON, "sizes": "any", "type": "image/svg+xml", "purpose": "any"}],
        # No "id": a relative one is resolved against the origin alone, so every copy on a host
        # would share it. Without one the app is known by its start_url, resolved against the
        # manifest's own address: the same across versions, another for a copy elsewhere.
        "screenshots": shots,
    }
    files["manifest.webmanifest"] = (json.dumps(manifest, ensure_ascii=False, indent=2) +
                                     "\n").encode()
    policy = "; ".join([
        "default-src 'none'",
        "script-src 'self' 'wasm-unsafe-eval'",
        f"style-src {csp_hash(style)}",
        "img-src 'self' data:",
        "manifest-src 'self'",
        "worker-src 'self'",
        "connect-src 'self'",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    head = [
        f'<meta name="description" content="{html.escape(DESCRIPTION, quote=True)}">',
        f'<meta name="theme-color" content="{colour}">',
        '<meta name="apple-mobile-web-app-title" content="wingcg">',
        '<link rel="manifest" href="manifest.webmanifest">',
        f'<link rel="icon" type="image/svg+xml" href="{SVG_ICON}">',
        '<link rel="icon" type="image/png" sizes="192x192" href="icon-192.png">',
        f'<link rel="apple-touch-icon" href="{TOUCH_ICON}">',
        # Fetched beside the page's script, which imports it, rather than once that has come.
        '<link rel="modulepreload" href="wingcg.mjs">',
        f"<style>{style}</style>",
    ]
    scripts = [
        # Not waited for by the first paint: the page shows while its calculation loads.
        '<script type="module" src="page.mjs" async></script>',
        '<script src="install.js" defer></script>',
    ]
    notices = [f'<p id="coreNotice" role="alert" hidden>{html.escape(CORE_NOT_LOADED)}</p>',
               f'<p id="offlineNotice" role="alert" hidden>{html.escape(NOT_OFFLINE)}</p>']
    files["index.html"] = document(policy, title, head, body, scripts, notices).encode()

    digest = hashlib.sha256()
    for name in sorted(files):
        digest.update(name.encode() + b"\0" + hashlib.sha256(files[name]).digest())
    if not re.fullmatch(r"[0-9A-Za-z.+~-]+", version):
        raise LayoutError(f"not a usable version: {version!r}")
    build_name = f"wingcg-{version}-{digest.hexdigest()[:16]}"
    worker = (WEB / "sw.js").read_text(encoding="utf-8")
    if worker.count('"@WINGCG_BUILD@"') != 1 or worker.count("[/* @WINGCG_FILES@ */]") != 1:
        raise LayoutError("sw.js has no place for the build's name or the file list")
    # The page is kept under the folder's address.
    listed = [["./", sri(files["index.html"])]] + [
        [name, sri(files[name])] for name in sorted(files) if name != "index.html"]
    files.update(screenshots)
    worker = worker.replace('"@WINGCG_BUILD@"', json.dumps(build_name))
    worker = worker.replace("[/* @WINGCG_FILES@ */]", json.dumps(listed))
    files["sw.js"] = worker.encode()
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ui", type=pathlib.Path, default=ROOT / "ui" / "Unit1.ui")
    parser.add_argument("--wasm", type=pathlib.Path, required=True)
    parser.add_argument("--pictures", type=pathlib.Path, nargs=3, required=True, metavar="PNG")
    parser.add_argument("--icon", type=pathlib.Path, default=ROOT / "resources" / "wingcg.png")
    parser.add_argument("--web-icons", type=pathlib.Path, default=ROOT / "resources" / "web",
                        help="the folder of the web app's icons and screenshots")
    parser.add_argument("--svg-icon", type=pathlib.Path,
                        default=ROOT / "resources" / "icons" / SVG_ICON)
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", type=pathlib.Path, required=True)
    args = parser.parse_args()
    try:
        wasm = args.wasm.read_bytes()
        pictures = [p.read_bytes() for p in args.pictures]
        document_text, module = build(args.ui, wasm, pictures, args.icon.read_bytes())
        icons = {name: (args.web_icons / name).read_bytes()
                 for name in [*SITE_ICONS, TOUCH_ICON]}
        icons[SVG_ICON] = args.svg_icon.read_bytes()
        screenshots = {name: (args.web_icons / name).read_bytes() for name in SCREENSHOTS}
        site = build_site(args.ui, wasm, pictures, icons, args.version, screenshots)
    except (LayoutError, OSError, ValueError) as error:  # storedlayout's errors too
        print(f"make_page.py: {error}", file=sys.stderr)
        return 1
    args.out.mkdir(parents=True, exist_ok=True)
    (args.out / "wingcg.html").write_text(document_text, encoding="utf-8")
    (args.out / "wingcg.mjs").write_text(module, encoding="utf-8")
    # The site is written afresh, so that nothing of an older build stays in it.
    site_dir = args.out / "site"
    if site_dir.exists():
        for old in site_dir.iterdir():
            old.unlink()
    site_dir.mkdir(exist_ok=True)
    for name, data in site.items():
        (site_dir / name).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
