#!/usr/bin/env python3
"""Writes one self-contained SVG for a picture whose layers are other SVG files.

librsvg rasterises an <image> that points at an SVG file at the layer's own
size, 800x600, whatever the zoom, so a picture rendered at 2x from its stacked
source would show the landscape blurred under crisp panels. Here every such
<image> becomes a nested <svg> holding the layer's own elements, so that the
whole picture is vector drawing again and renders sharp at any zoom.

    flatten_svg.py SOURCE.svg OUTPUT.svg

The ids of each layer get the layer's name as a prefix, so that the
"panel" gradient of one file never stands in for another file's.
"""
from __future__ import annotations

import itertools
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
HREFS = (f"{{{XLINK}}}href", "href")
# What an <image> may carry over to the group that takes its place.
KEPT = ("clip-path", "mask", "filter", "opacity", "transform", "style", "class")

ET.register_namespace("", SVG)
ET.register_namespace("xlink", XLINK)

_layers = itertools.count(1)


def _tag(element: ET.Element) -> str:
    return element.tag.rsplit("}", 1)[-1]


def _href(element: ET.Element) -> str | None:
    for name in HREFS:
        if name in element.attrib:
            return element.attrib[name]
    return None


def _rename_references(text: str, ids: dict[str, str]) -> str:
    def url(match: re.Match[str]) -> str:
        return f"url(#{ids.get(match.group(1), match.group(1))})"

    return re.sub(r"url\(#([^)\s]+)\)", url, text)


def _prefix_ids(root: ET.Element, prefix: str) -> None:
    ids = {e.attrib["id"]: prefix + e.attrib["id"] for e in root.iter() if "id" in e.attrib}
    for element in root.iter():
        if "id" in element.attrib:
            element.attrib["id"] = ids[element.attrib["id"]]
        for name, value in list(element.attrib.items()):
            if name in HREFS and value.startswith("#") and value[1:] in ids:
                element.attrib[name] = "#" + ids[value[1:]]
            elif "url(#" in value:
                element.attrib[name] = _rename_references(value, ids)
        if _tag(element) == "style" and element.text:
            element.text = _rename_references(element.text, ids)


def _nested_layer(image: ET.Element, layer: ET.Element) -> ET.Element:
    group = ET.Element(f"{{{SVG}}}g", {k: v for k, v in image.attrib.items() if k in KEPT})
    frame = {k: image.attrib.get(k, "0") for k in ("x", "y")}
    for side in ("width", "height"):
        frame[side] = image.attrib.get(side, layer.attrib.get(side, "0"))
    if "viewBox" in layer.attrib:
        frame["viewBox"] = layer.attrib["viewBox"]
    if "preserveAspectRatio" in image.attrib:
        frame["preserveAspectRatio"] = image.attrib["preserveAspectRatio"]
    nested = ET.SubElement(group, f"{{{SVG}}}svg", frame)
    nested.extend(list(layer))
    return group


def flatten(path: Path, prefix: str = "") -> ET.Element:
    root = ET.parse(path).getroot()
    if prefix:
        _prefix_ids(root, prefix)
    for parent in list(root.iter()):
        for index, child in enumerate(list(parent)):
            target = _href(child) if _tag(child) == "image" else None
            if not target or not target.endswith(".svg"):
                continue
            source = path.parent / target
            if not source.is_file():
                raise SystemExit(f"flatten_svg.py: {path.name} uses {target}, which is missing")
            layer = flatten(source, f"{source.stem}-{next(_layers)}-")
            parent.remove(child)
            parent.insert(index, _nested_layer(child, layer))
    return root


def main(argv: list[str]) -> int:
    if len(argv) != 3:
        print("usage: flatten_svg.py SOURCE.svg OUTPUT.svg", file=sys.stderr)
        return 2
    root = flatten(Path(argv[1]))
    ET.ElementTree(root).write(argv[2], encoding="utf-8", xml_declaration=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
