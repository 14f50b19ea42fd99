"""A small Standard MIDI File reader of its own, independent of musicbuild:
check.py reads every .mid back with it, so a fault of the writer shows."""
from dataclasses import dataclass, field


@dataclass
class MidiInfo:
    notes: list[tuple[int, int, int, int, int]] = field(default_factory=list)  # start, end, ch, pitch, vel
    pedal_left_down: list[int] = field(default_factory=list)    # channels whose CC64 ends down
    tempos: list[tuple[int, int]] = field(default_factory=list)
    division: int = 480
    tracks: int = 0
    last_tick: int = 0

    def seconds(self, tick: int = -1) -> float:
        tick = self.last_tick if tick < 0 else tick
        tempos = sorted(self.tempos, key=lambda x: x[0]) or [(0, 500000)]
        if tempos[0][0] != 0:
            tempos.insert(0, (0, 500000))
        total = 0.0
        for k, (t, us) in enumerate(tempos):
            if t >= tick:
                break
            following = tempos[k + 1][0] if k + 1 < len(tempos) else tick
            total += (min(following, tick) - t) * us / self.division / 1e6
        return total


def read_vlq(data: bytes, i: int) -> tuple[int, int]:
    n = 0
    for _ in range(4):
        c = data[i]
        i += 1
        n = (n << 7) | (c & 0x7f)
        if not c & 0x80:
            return n, i
    raise ValueError('variable-length number longer than four bytes')


def split_chunks(data: bytes, probs: list[str]) -> tuple[list[bytes], int]:
    if len(data) < 14 or data[:4] != b'MThd' or int.from_bytes(data[4:8], 'big') != 6:
        raise ValueError('no MThd header')
    fmt, ntrk, div = (int.from_bytes(data[k:k + 2], 'big') for k in (8, 10, 12))
    if fmt not in (0, 1) or div & 0x8000 or div == 0:
        probs.append('format %d, division %d' % (fmt, div))
    i, tracks = 14, []
    while i < len(data):
        ln = int.from_bytes(data[i + 4:i + 8], 'big')
        if data[i:i + 4] != b'MTrk' or i + 8 + ln > len(data):
            probs.append('junk or a cut chunk at byte %d' % i)
            break
        tracks.append(data[i + 8:i + 8 + ln])
        i += 8 + ln
    if len(tracks) != ntrk:
        probs.append('header says %d tracks, found %d' % (ntrk, len(tracks)))
    return tracks, div


class _Track:
    def __init__(self, number: int, info: MidiInfo, probs: list[str]):
        self.n, self.info, self.probs = number, info, probs
        self.sounding: dict[tuple[int, int], tuple[int, int]] = {}
        self.pedal: dict[int, int] = {}

    def channel_event(self, status: int, args: bytes, tick: int) -> None:
        kind, ch = status & 0xf0, status & 0x0f
        if any(a & 0x80 for a in args):
            self.probs.append('track %d: data byte with high bit at tick %d' % (self.n, tick))
        if kind == 0x90 and args[1] > 0:
            if (ch, args[0]) in self.sounding:
                self.probs.append('track %d: note %d on again while sounding at %d' % (self.n, args[0], tick))
            self.sounding[(ch, args[0])] = (tick, args[1])
        elif kind == 0x80 or kind == 0x90:
            start = self.sounding.pop((ch, args[0]), None)
            if start is None:
                self.probs.append('track %d: note-off without note-on (%d) at %d' % (self.n, args[0], tick))
            elif tick <= start[0]:
                self.probs.append('track %d: zero-length note at %d' % (self.n, tick))
            else:
                self.info.notes.append((start[0], tick, ch, args[0], start[1]))
        elif kind == 0xb0 and args[0] == 64:
            self.pedal[ch] = args[1]

    def read(self, trk: bytes) -> int:
        j = tick = 0
        status = None
        while j < len(trk):
            dt, j = read_vlq(trk, j)
            tick += dt
            if trk[j] & 0x80:
                status = trk[j]
                j += 1
            elif status is None:
                raise ValueError('track %d: running status without status' % self.n)
            if status == 0xff:
                kind = trk[j]
                ln, j = read_vlq(trk, j + 1)
                payload = trk[j:j + ln]
                j += ln
                status = None
                if kind == 0x51:
                    self.info.tempos.append((tick, int.from_bytes(payload, 'big')))
                if kind == 0x2f:
                    if j != len(trk):
                        self.probs.append('track %d: events after End of Track' % self.n)
                    return tick
                continue
            if status in (0xf0, 0xf7):
                ln, j = read_vlq(trk, j)
                j += ln
                status = None
                continue
            nargs = 1 if status & 0xf0 in (0xc0, 0xd0) else 2
            self.channel_event(status, trk[j:j + nargs], tick)
            j += nargs
        self.probs.append('track %d: no End of Track' % self.n)
        return tick


def parse_midi(path: str) -> tuple[list[str], MidiInfo]:
    """Problems found, and what the file holds."""
    with open(path, 'rb') as fh:
        data = fh.read()
    probs: list[str] = []
    info = MidiInfo()
    try:
        tracks, info.division = split_chunks(data, probs)
        info.tracks = len(tracks)
        for n, trk in enumerate(tracks):
            track = _Track(n, info, probs)
            info.last_tick = max(info.last_tick, track.read(trk))
            if track.sounding:
                probs.append('track %d: %d notes never end' % (n, len(track.sounding)))
            info.pedal_left_down += [ch for ch, v in track.pedal.items() if v >= 64]
    except (ValueError, IndexError) as e:
        probs.append(str(e) or 'cut short')
    if not info.notes:
        probs.append('no notes')
    if info.pedal_left_down:
        probs.append('sustain pedal left down on channel(s) %s' % info.pedal_left_down)
    return probs, info
