"""The player's breath, added to the notes on the grid.  Everything here
follows from the shape of the phrase, so that two builds are the same and
nothing sounds random:

- velocity rises towards the middle of each phrase and falls at its end;
- the tempo moves forward a little inside a phrase and takes a breath at its
  end; the last section slows down towards the final chord;
- a chord on piano, harp or guitar is spread from the lowest note up, and
  the accompaniment sits a few milliseconds behind the tune;
- sustained instruments swell with CC11 over each phrase and fade on the
  last bar;
- piano and plucked parts hold their chords with the sustain pedal (CC64),
  changed with the harmony.

A tiny tremor of at most two ticks and two velocity steps comes from a fixed
generator per voice: the same in every build."""
import math
from dataclasses import replace
from musicbuild.arrange import Builder, Note, Span
from musicbuild.notation import PPQ, bar_ticks
from musicbuild.voicing import Voice

TEMPO_STEP = PPQ // 4        # the tempo map is written every sixteenth
EXPRESSION_STEP = PPQ // 4   # and so are the swells
PEDAL_CATCH = 30             # ticks after a chord change that the pedal goes down again
FINAL_FADE = 0.4             # expression left when the final chord is let go
RITARDANDO_CURVE = 1.6       # >1: the slowing gathers towards the end


class Tremor:
    """A fixed-seed generator: the same small numbers in every build."""

    def __init__(self, name: str):
        self.seed = sum(map(ord, name)) * 7919 + 17

    def next(self, spread: int) -> int:
        self.seed = (self.seed * 1103515245 + 12345) & 0x7fffffff
        return (self.seed >> 16) % (2 * spread + 1) - spread


def span_at(spans: list[Span], tick: int) -> Span:
    for span in spans:
        if span.start <= tick < span.start + span.length:
            return span
    return spans[-1]


def phrase_position(spans: list[Span], tick: int) -> float:
    """Where a tick lies in its phrase: 0 at the start, towards 1 at the end."""
    span = span_at(spans, tick)
    phrase = max(1, span.phrase_bars) * bar_ticks(span.meter)
    phrase = min(phrase, span.length)
    offset = min(max(0, tick - span.start), span.length - 1)
    return (offset % phrase) / phrase


def phrase_shape(p: float) -> float:
    """-0.35 at the edges of a phrase, 0.65 in its middle."""
    return math.sin(math.pi * p) - 0.35


def rubato_factor(p: float, amount: float) -> float:
    """Forward a little through the phrase, a breath at its end."""
    push = 0.5 * math.sin(math.pi * min(1.0, p / 0.8))
    breath = ((p - 0.8) / 0.2) ** 2 if p > 0.8 else 0.0
    return 1.0 + amount * (push - breath)


def tempo_map(spans: list[Span]) -> list[tuple[int, float]]:
    """(tick, quarter notes per minute) every sixteenth."""
    out = []
    for span in spans:
        for offset in range(0, span.length, TEMPO_STEP):
            x = offset / span.length
            if span.final:
                x = x ** RITARDANDO_CURVE
            base = span.tempo + (span.tempo_to - span.tempo) * x
            p = phrase_position([span], span.start + offset)
            out.append((span.start + offset, base * rubato_factor(p, span.rubato)))
    return out


def _chord_groups(notes: list[Note]) -> dict[tuple[str, int], list[Note]]:
    groups: dict[tuple[str, int], list[Note]] = {}
    for n in notes:
        groups.setdefault((n.voice, n.start), []).append(n)
    return groups


def perform_notes(builder: Builder) -> list[Note]:
    """The notes as played: velocities and onsets shaped, chords spread."""
    out = []
    tremors = {v.name: Tremor(v.name) for v in builder.voices}
    for (name, start), group in sorted(_chord_groups(builder.notes).items(), key=lambda kv: kv[0][1]):
        voice = builder.vmap[name]
        tremor = tremors[name]
        p = phrase_position(builder.spans, start)
        lift = round(voice.arc * phrase_shape(p)) + tremor.next(2)
        shift = voice.lag + tremor.next(2)
        for i, n in enumerate(sorted(group, key=lambda n: n.pitch)):
            onset = max(0, start + shift + i * voice.roll)
            end = max(onset + 10, n.end + shift)
            velocity = max(1, min(127, n.velocity + lift))
            out.append(replace(n, start=onset, end=end, velocity=velocity))
    out.sort(key=lambda n: (n.start, n.channel, n.pitch))
    return out


def _played_spans(voice: Voice, builder: Builder) -> list[Span]:
    starts = [n.start for n in builder.notes if n.voice == voice.name]
    return [s for s in builder.spans if any(s.start <= t < s.start + s.length for t in starts)]


def expression_events(voice: Voice, builder: Builder, end: int) -> list[tuple[int, int]]:
    """CC11 values (tick, value): a swell over every phrase the voice plays,
    and a fade from the last bar to the end of the final chord."""
    if voice.swell <= 0:
        return []
    out: list[tuple[int, int]] = []
    last_bar = builder.length - bar_ticks(builder.spans[-1].meter)
    for span in _played_spans(voice, builder):
        stop = end if span.final else span.start + span.length
        for tick in range(span.start, stop, EXPRESSION_STEP):
            p = phrase_position(builder.spans, min(tick, builder.length - 1))
            level = 1.0 - voice.swell / 100.0 * (1.0 - math.sin(math.pi * p))
            if tick >= last_bar:
                level = min(level, 1.0) * (1.0 - (1.0 - FINAL_FADE) * (tick - last_bar) / (end - last_bar))
            value = round(127 * level)
            if not out or out[-1][1] != value:
                out.append((tick, value))
    return out


def _pedal_changes(voice: Voice, builder: Builder, span: Span) -> list[int]:
    end = span.start + span.length
    if voice.pedal == 'chord':
        changes = [h.start for h in builder.harmony if span.start <= h.start < end]
        if changes:
            return changes
    return list(range(span.start, end, bar_ticks(span.meter)))


def pedal_events(voice: Voice, builder: Builder, end: int) -> list[tuple[int, int]]:
    """CC64 (tick, value): lifted at each change, down again just after the
    new chord has sounded, so one harmony never blurs into the next."""
    if voice.pedal == 'none':
        return []
    out: list[tuple[int, int]] = []
    spans = _played_spans(voice, builder)
    for k, span in enumerate(spans):
        for change in _pedal_changes(voice, builder, span):
            if out and out[-1][1] == 127:
                out.append((change, 0))
            out.append((change + PEDAL_CATCH, 127))
        span_end = span.start + span.length
        follows = k + 1 < len(spans) and spans[k + 1].start == span_end
        if not follows:
            # the last pedal is held through the final chord, lifted at the very end
            out.append((end if span_end == builder.length else span_end, 0))
    return out
