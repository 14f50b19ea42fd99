"""A built piece -> the bytes of its .mid file: a conductor track with the
title, metres and tempo map, then one track per voice with its set-up,
swells, pedal and notes."""
from dataclasses import dataclass

from musicbuild import perform, smf
from musicbuild.arrange import Builder, Note
from musicbuild.notation import PPQ, DataError
from musicbuild.score_file import read_song
from musicbuild.voicing import DRUM_CHANNEL, Voice

TAIL = 2 * PPQ     # after the last bar, time for the final chord to die away
RINGS = PPQ // 4   # a note ending this close to the last bar line rings into the tail


@dataclass
class BuiltPiece:
    builder: Builder             # the notes on the grid, the sections, the harmony
    played: list[Note]           # the notes as performed
    tempos: list[tuple[int, float]]
    data: bytes                  # the .mid file

    @property
    def title(self) -> str:
        return self.builder.title

    @property
    def end(self) -> int:
        return self.builder.length + TAIL


def volume_of(voice: Voice, level_db: float) -> int:
    """CC7 for a voice, with the piece's level (dB) applied: the synthesizer's
    gain follows 40·log10(CC7/127), so a factor of 10^(dB/40)."""
    value = round(voice.volume * 10 ** (level_db / 40))
    if not 1 <= value <= 127:
        raise DataError('voice %s: volume %d at level %+.1f dB is out of range' % (voice.name, value, level_db))
    return value


def conductor_track(builder: Builder, tempos: list[tuple[int, float]], end: int) -> list[smf.Event]:
    events = [(0, smf.RANK_NAME, smf.meta(0x03, builder.title.encode('utf-8')))]
    meter = None
    for span in builder.spans:
        if span.meter != meter:
            events.append(smf.time_signature(span.start, *span.meter))
            meter = span.meter
    last = None
    for tick, bpm in tempos:
        us = int(round(60000000 / bpm))
        if us != last:
            events.append(smf.tempo(tick, us))
            last = us
    events.append((end, smf.RANK_END, smf.meta(0x2f, b'')))
    return events


def untangle(notes: list[Note]) -> list[Note]:
    """A later note of the same pitch on the same channel cuts the earlier
    one; a doubled note is played once."""
    kept: list[Note] = []
    sounding: dict[tuple[int, int], Note] = {}
    for n in sorted(notes, key=lambda n: (n.start, n.channel, n.pitch)):
        key = (n.channel, n.pitch)
        prev = sounding.get(key)
        if prev is not None and prev.start == n.start:
            prev.end = max(prev.end, n.end)
            continue
        if prev is not None and prev.end > n.start:
            prev.end = n.start
        sounding[key] = n
        kept.append(n)
    return [n for n in kept if n.end > n.start]


def voice_setup(voice: Voice, level_db: float) -> list[smf.Event]:
    ch = voice.channel
    events = [(0, smf.RANK_NAME, smf.meta(0x03, voice.name.encode('utf-8'))),
              (0, smf.RANK_SETUP, smf.control(ch, 121, 0)),      # reset controllers
              (0, smf.RANK_SETUP, smf.control(ch, 0, 0))]        # bank 0
    if ch != DRUM_CHANNEL:
        events.append((0, smf.RANK_PROGRAM, smf.program(ch, voice.program)))
    for number, value in ((7, volume_of(voice, level_db)), (10, voice.pan), (91, voice.reverb),
                          (93, voice.chorus), (11, 127), (64, 0)):
        events.append((0, smf.RANK_MIXER, smf.control(ch, number, value)))
    return events


def voice_track(voice: Voice, builder: Builder, played: list[Note], end: int) -> list[smf.Event]:
    ch = voice.channel
    events = voice_setup(voice, builder.level)
    for tick, value in perform.expression_events(voice, builder, end):
        events.append((tick, smf.RANK_CONTROL, smf.control(ch, 11, value)))
    for tick, value in perform.pedal_events(voice, builder, end):
        events.append((tick, smf.RANK_PEDAL, smf.control(ch, 64, value)))
    for n in played:
        if n.voice == voice.name:
            events.append((n.start, smf.RANK_NOTE_ON, smf.note_on(ch, n.pitch, n.velocity)))
            events.append((n.end, smf.RANK_NOTE_OFF, smf.note_off(ch, n.pitch)))
    events.append((end, smf.RANK_SILENCE, smf.control(ch, 123, 0)))   # all notes off
    events.append((end, smf.RANK_END, smf.meta(0x2f, b'')))
    return events


def build_file(path: str) -> BuiltPiece:
    builder = Builder(read_song(path)).build()
    tempos = perform.tempo_map(builder.spans)
    end = builder.length + TAIL
    played = perform.perform_notes(builder)
    for n in played:
        # the final chord rings into the tail, nothing beyond it
        n.end = end if n.end >= builder.length - RINGS else n.end
    played = untangle(played)
    tracks = [conductor_track(builder, tempos, end)]
    tracks += [voice_track(v, builder, played, end) for v in builder.voices]
    return BuiltPiece(builder, played, tempos, smf.smf_bytes(tracks, PPQ))


def seconds(piece: BuiltPiece, tick: int = -1) -> float:
    """Playing time up to a tick (default: the end of the last bar)."""
    tick = piece.builder.length if tick < 0 else tick
    total = 0.0
    tempos = piece.tempos
    for i, (t, bpm) in enumerate(tempos):
        if t >= tick:
            break
        following = tempos[i + 1][0] if i + 1 < len(tempos) else tick
        total += (min(following, tick) - t) / PPQ * 60.0 / bpm
    return total
