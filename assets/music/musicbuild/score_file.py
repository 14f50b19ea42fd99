"""Reads one tracks/NAME.txt into a Song: header lines, voices, patterns and
sections, with copied sections and single-bar replacements resolved."""
import re
from dataclasses import dataclass, field
from typing import Optional

from musicbuild.notation import DataError, parse_params, split_bars

COMMENT_RE = re.compile(r'(^|\s)#.*$')     # 'G#4' is a note, ' # x' a comment
PATCH_RE = re.compile(r'^(\w+)\[(\d+)(?:-(\d+))?\]$')


@dataclass
class Section:
    name: str
    params: dict[str, str]
    lines: dict[str, str] = field(default_factory=dict)


@dataclass
class Song:
    file: str
    head: dict[str, str] = field(default_factory=dict)
    voices: list[dict[str, str]] = field(default_factory=list)
    patterns: dict[str, str] = field(default_factory=dict)
    sections: dict[str, Section] = field(default_factory=dict)


class _Reader:
    """Line by line; remembers which entry a continuation line extends."""

    def __init__(self, path: str):
        self.song = Song(file=path)
        self.current: Optional[tuple[dict, str]] = None
        self.section: Optional[Section] = None

    def line(self, raw: str) -> None:
        text = COMMENT_RE.sub('', raw).rstrip()
        if not text.strip():
            return
        if raw[0] in ' \t':
            self.continuation(text.strip())
            return
        words = text.split()
        if words[0] == 'voice':
            self.song.voices.append({'name': words[1], **parse_params(words[2:])})
            self.current = None
        elif words[0] == 'pattern':
            name = words[1].rstrip(':')
            self.song.patterns[name] = ' '.join(words[2:])
            self.current = (self.song.patterns, name)
        elif words[0] == 'section':
            self.start_section(words[1], parse_params(words[2:]))
        else:
            key, value = text.split(':', 1)
            target = self.song.head if self.section is None else self.section.lines
            target[key.strip()] = value.strip()
            self.current = (target, key.strip())

    def continuation(self, more: str) -> None:
        if self.current is None:
            raise DataError('continuation without a line to continue')
        entries, key = self.current
        if entries[key].endswith('|') and more.startswith('|'):
            more = more[1:]
        entries[key] = entries[key] + ' ' + more

    def start_section(self, name: str, params: dict[str, str]) -> None:
        section = Section(name, params)
        source = params.get('copy')
        if source:
            if source not in self.song.sections:
                raise DataError('copy of unknown section %r' % source)
            base = self.song.sections[source]
            section.lines = dict(base.lines)
            merged = {k: v for k, v in base.params.items() if k != 'copy'}
            merged.update(params)
            section.params = merged
        self.song.sections[name] = section
        self.section = section
        self.current = None


def read_song(path: str) -> Song:
    reader = _Reader(path)
    with open(path, encoding='utf-8') as fh:
        lines = fh.read().split('\n')
    for lineno, raw in enumerate(lines, 1):
        try:
            reader.line(raw)
        except (DataError, ValueError, IndexError, KeyError) as e:
            raise DataError('%s:%d: %s' % (path, lineno, e)) from None
    return reader.song


def _patch(section: Section, base: str, name: str, first: int, last: int, text: str,
           bars_hint: Optional[int]) -> str:
    bars = split_bars(base)
    if bars is None:
        if not base.startswith('@'):
            raise DataError('section %s: cannot patch line %r' % (section.name, name))
        bars = [base] * (bars_hint or 0)
    new = split_bars(text)
    if new is None or len(new) != last - first + 1:
        raise DataError('section %s: patch %s[%d-%d] needs %d bars'
                        % (section.name, name, first, last, last - first + 1))
    if last > len(bars):
        raise DataError('section %s: patch %s[%d-%d] beyond the line' % (section.name, name, first, last))
    bars[first - 1:last] = new
    return '| ' + ' | '.join(bars) + ' |'


def resolve_lines(section: Section, bars_hint: Optional[int] = None) -> dict[str, str]:
    """Applies bar replacements such as 'melody[15-16]: | ... |' to the lines
    inherited from a copied section.  Returns {voice: text}."""
    plain: dict[str, str] = {}
    patches = []
    for key, value in section.lines.items():
        m = PATCH_RE.match(key)
        if m:
            patches.append((m.group(1), int(m.group(2)), int(m.group(3) or m.group(2)), value))
        else:
            plain[key] = value
    for name, first, last, text in patches:
        if name not in plain:
            raise DataError('section %s: patch of missing line %r' % (section.name, name))
        plain[name] = _patch(section, plain[name], name, first, last, text, bars_hint)
    # stored back, so that later copies inherit the patched bars
    section.lines = dict(plain)
    return plain
