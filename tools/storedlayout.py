# SPDX-License-Identifier: MIT
"""Reads a form's stored layout (a .ui file such as ui/Unit1.ui) as plain data: the form and
every component in it, each with its class, name, parent, rectangle, caption, own font, own
colour and every property by name, and the tab order. The page generator and the Python tests
and scripts read the layout through this module only; the C++ tests read it through
tests/support/StoredLayout.h, and both give the same picture of the file
(tests/layout/test_storedlayout.py holds them to it).

    layout = storedlayout.read("ui/Unit1.ui")
    layout.find("Edit1").rect            # Rect(x=352, y=136, width=41, height=17)
    layout.shown_font(layout.find("Label1")).height
    storedlayout.scale(668, 15, layout.text_height)

A file that cannot be read as a layout raises LayoutError, naming the file and the component
at fault.
"""

import re
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass
from typing import NamedTuple, Optional

# What the window takes when the form stores no density or text height of its own.
DESIGN_DPI = 96
DESIGN_TEXT_HEIGHT = 12

FONT_FORMAT = '"face, height[, colour][, fsBold][, fsUnderline]"'


class LayoutError(ValueError):
    """A layout that cannot be read; the message names the file and the component."""


class Rect(NamedTuple):
    x: int
    y: int
    width: int
    height: int


@dataclass(frozen=True)
class Font:
    """A font as the layout stores it: "face, height[, colour][, fsBold][, fsUnderline]"."""
    face: str
    height: int  # the character height in pixels at the layout's density, without its sign
    color: str = ""  # the colour's name, e.g. "clBlue"; empty when the font names none
    bold: bool = False
    underline: bool = False


@dataclass
class Component:
    name: str
    class_name: str
    parent: str  # the enclosing widget's name; empty for the form itself
    # "geometry"; for the form Left, Top, ClientWidth, ClientHeight; None when it stores none
    rect: Optional[Rect]
    caption: str  # "Caption", or "text" for a field; empty when it has neither
    font: Optional[Font]  # its own stored font; without one it shows the enclosing one
    color: str  # its own stored "Color" name; empty when it has none
    # Every property and attribute but the rectangles, by name, as its text ("true", "12").
    properties: dict


@dataclass
class Layout:
    components: list  # every widget in the order the file lists them, the form first
    tab_stops: list  # the names in the order Tab walks them
    dpi: int  # the density the layout was made at, in pixels per inch
    text_height: int  # the window font's text height in pixels that the edges were made for

    @property
    def form(self):
        return self.components[0]

    def find(self, name):
        for component in self.components:
            if component.name == name:
                return component
        raise LayoutError(f"no widget {name} in the layout")

    def children(self, parent):
        """The widgets directly inside a component, in file order."""
        return [c for c in self.components if c.parent == parent.name]

    def shown_font(self, component):
        """The font a component shows: its own, or else the nearest enclosing widget's."""
        c = component
        while c.font is None:
            if not c.parent:
                raise LayoutError(f"no font for {component.name}")
            c = self.find(c.parent)
        return c.font


def scale(length, numerator, denominator):
    """length * numerator / denominator rounded half away from zero: the rule by which the
    window scales its stored edges (platform/MulDiv.h). denominator must be positive."""
    if denominator <= 0:
        raise ValueError(f"a scale needs a positive denominator, not {denominator}")
    product = length * numerator
    magnitude = (abs(product) + denominator // 2) // denominator
    return -magnitude if product < 0 else magnitude


def _whole(text):
    """The whole number a text stores, or None."""
    text = (text or "").strip()
    return int(text) if re.fullmatch(r"[+-]?[0-9]+", text) else None


def _stored_int(component, name, default):
    if name not in component.properties:
        return default
    value = _whole(component.properties[name])
    if value is None:
        raise LayoutError(f"{component.name}: {name} is not a whole number: "
                          f"{component.properties[name]!r}")
    return value


def parse_font(text):
    """A stored font from its text; raises LayoutError for text that is not one."""
    pieces = [piece.strip() for piece in text.split(",")]
    height = _whole(pieces[1]) if len(pieces) >= 2 else None
    if not pieces[0] or not height or not all(pieces[2:]):
        raise LayoutError(f"not a stored font: {text!r}, wanted {FONT_FORMAT}")
    font = {"face": pieces[0], "height": abs(height)}
    for piece in pieces[2:]:
        if piece == "fsBold":
            font["bold"] = True
        elif piece == "fsUnderline":
            font["underline"] = True
        elif piece.startswith("fs"):
            raise LayoutError(f"font style {piece} is not supported in {text!r}, wanted "
                              f"{FONT_FORMAT}")
        elif "color" in font:
            raise LayoutError(f"two colours in the font {text!r}")
        else:
            font["color"] = piece
    return Font(**font)


def _read_rect(value, component, prop):
    edges = []
    for edge in Rect._fields:
        found = value.find(edge)
        if found is None:
            raise LayoutError(f"{component.name}: {prop} has no {edge}")
        number = _whole(found.text)
        if number is None:
            raise LayoutError(f"{component.name}: {prop} {edge} is not a whole number: "
                              f"{found.text!r}")
        edges.append(number)
    return Rect(*edges)


def _read_property(element, component):
    """One <property> or <attribute> element of the component."""
    name = element.get("name", "")
    value = next(iter(element), None)
    if value is None:
        return  # no value
    if name in component.properties or (name == "geometry" and component.rect is not None):
        raise LayoutError(f"{component.name} stores {name} twice")
    if value.tag == "rect":
        if name == "geometry":
            component.rect = _read_rect(value, component, name)
    else:
        component.properties[name] = "".join(value.itertext())


def _complete(component):
    p = component.properties
    component.caption = p.get("Caption", p.get("text", ""))
    if "Font" in p:
        try:
            component.font = parse_font(p["Font"])
        except LayoutError as error:
            raise LayoutError(f"{component.name}: {error}") from None
    component.color = p.get("Color", "")
    if not component.parent:
        edges = []
        for name in ("Left", "Top", "ClientWidth", "ClientHeight"):
            if name not in p:
                raise LayoutError(f"the form {component.name} stores no {name}")
            edges.append(_stored_int(component, name, None))
        component.rect = Rect(*edges)


def _visit(element, owner, components):
    """Reads the widgets and properties inside element; owner is the innermost enclosing
    widget, None outside the form."""
    for child in element:
        if child.tag == "widget":
            name, kind = child.get("name"), child.get("class")
            if not name:
                raise LayoutError(f"a {kind or 'widget'} in {owner.name if owner else 'the file'}"
                                  " has no name")
            if any(c.name == name for c in components):
                raise LayoutError(f"two widgets are named {name}")
            component = Component(name=name, class_name=kind or "",
                                  parent=owner.name if owner else "", rect=None, caption="",
                                  font=None, color="", properties={})
            components.append(component)
            _visit(child, component, components)
            _complete(component)
        elif child.tag in ("property", "attribute") and owner is not None:
            _read_property(child, owner)
        else:
            _visit(child, owner, components)


def read(path):
    """The layout stored in the file at path. Raises LayoutError when the file is not a
    layout (OSError when it cannot be read)."""
    try:
        root = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as error:
        raise LayoutError(f"{path}: {error}") from None
    components = []
    try:
        _visit(root, None, components)
        if not components:
            raise LayoutError("it holds no form")
        names = {c.name for c in components}
        tab_stops = [(stop.text or "").strip() for stop in root.findall("tabstops/tabstop")]
        for stop in tab_stops:
            if stop not in names:
                raise LayoutError(f"the tab stop {stop!r} names no widget")
        form = components[0]
        return Layout(components, tab_stops,
                      dpi=_stored_int(form, "PixelsPerInch", DESIGN_DPI),
                      text_height=_stored_int(form, "TextHeight", DESIGN_TEXT_HEIGHT))
    except LayoutError as error:
        raise LayoutError(f"{path}: {error}") from None
