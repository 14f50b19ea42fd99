"""The Standard MIDI File writer: type 1, one chunk per track, delta times as
variable-length quantities, events at one tick ordered by a rank."""
import struct

Event = tuple[int, int, bytes]   # tick, rank within the tick, bytes

# ranks of events that fall on the same tick
RANK_NAME, RANK_SETUP, RANK_PROGRAM, RANK_MIXER = 0, 1, 2, 3
RANK_CONTROL, RANK_NOTE_OFF, RANK_PEDAL, RANK_NOTE_ON, RANK_SILENCE, RANK_END = 4, 5, 6, 7, 8, 9


def vlq(n: int) -> bytes:
    if n < 0:
        raise ValueError('negative delta time')
    out = [n & 0x7f]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7f))
        n >>= 7
    return bytes(reversed(out))


def meta(kind: int, payload: bytes) -> bytes:
    return bytes([0xff, kind]) + vlq(len(payload)) + payload


def control(channel: int, number: int, value: int) -> bytes:
    return bytes([0xb0 | channel, number, value])


def program(channel: int, number: int) -> bytes:
    return bytes([0xc0 | channel, number])


def note_on(channel: int, pitch: int, velocity: int) -> bytes:
    return bytes([0x90 | channel, pitch, velocity])


def note_off(channel: int, pitch: int) -> bytes:
    return bytes([0x80 | channel, pitch, 0])


def tempo(tick: int, microseconds_per_quarter: int) -> Event:
    return tick, RANK_MIXER, meta(0x51, microseconds_per_quarter.to_bytes(3, 'big'))


def time_signature(tick: int, numerator: int, denominator: int) -> Event:
    return tick, RANK_SETUP, meta(0x58, bytes([numerator, denominator.bit_length() - 1, 24, 8]))


def track_chunk(events: list[Event]) -> bytes:
    """An MTrk chunk; the events are sorted by tick, then rank (stable)."""
    data = bytearray()
    last = 0
    for tick, _, payload in sorted(events, key=lambda e: (e[0], e[1])):
        data += vlq(tick - last) + payload
        last = tick
    return b'MTrk' + struct.pack('>I', len(data)) + bytes(data)


def smf_bytes(tracks: list[list[Event]], ppq: int) -> bytes:
    head = b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks), ppq)
    return head + b''.join(track_chunk(t) for t in tracks)
