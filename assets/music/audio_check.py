"""Renders a .mid with the fluidsynth command at the game's gain and measures
it with sox (peak, RMS) and, second by second, with the standard library."""
import math
import os
import re
import subprocess
import warnings
import wave
from dataclasses import dataclass
from typing import Optional

with warnings.catch_warnings():
    warnings.simplefilter('ignore', DeprecationWarning)
    import audioop   # in the standard library of Debian 12's Python 3.11

HERE = os.path.dirname(os.path.abspath(__file__))
ENGINE = os.path.join(HERE, '..', '..', 'ui', 'music', 'fluid_engine.h')
SF2 = '/usr/share/sounds/sf2'
SOUNDFONTS = {'TimGM6mb': os.path.join(SF2, 'TimGM6mb.sf2'), 'FluidR3': os.path.join(SF2, 'FluidR3_GM.sf2')}
SILENT_DB = -50.0


@dataclass
class Levels:
    seconds: float
    peak_db: float
    rms_db: float
    quietest_db: float       # of the 1 s windows between the first and the last sound
    longest_silence: float   # seconds below SILENT_DB between the first and the last sound
    last_sound: float        # seconds
    fade_seconds: float      # from the last moment near the track's level to silence


def game_gain() -> float:
    """The gain the game gives FluidSynth, read from the game's own source."""
    with open(ENGINE, encoding='utf-8') as fh:
        m = re.search(r'MusicGain\s*=\s*([0-9.]+)', fh.read())
    if not m:
        raise RuntimeError('MusicGain not found in %s' % ENGINE)
    return float(m.group(1))


def render(mid: str, sf2: str, wav: str, gain: float) -> None:
    subprocess.run(['fluidsynth', '-ni', '-q', '-g', str(gain), '-r', '44100', '-F', wav, sf2, mid],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def sox_stats(wav: str) -> tuple[float, float]:
    """Overall peak and RMS level in dBFS, as `sox x.wav -n stats` gives them."""
    out = subprocess.run(['sox', wav, '-n', 'stats'], check=True, capture_output=True, text=True).stderr
    values = {}
    for line in out.splitlines():
        m = re.match(r'^(Pk lev dB|RMS lev dB)\s+(-?[0-9.]+|-inf)', line)
        if m:
            values[m.group(1)] = float(m.group(2)) if m.group(2) != '-inf' else -200.0
    return values['Pk lev dB'], values['RMS lev dB']


def _db(rms: float, width: int) -> float:
    full = float(1 << (8 * width - 1))
    return 20 * math.log10(rms / full) if rms > 0 else -200.0


def windows(wav: str, step: float) -> tuple[list[float], float]:
    """RMS (dBFS) of consecutive windows of `step` seconds, and the length."""
    with wave.open(wav) as w:
        rate, width, frames = w.getframerate(), w.getsampwidth(), w.getnframes()
        chunk = int(rate * step)
        levels = []
        while True:
            raw = w.readframes(chunk)
            if not raw:
                break
            levels.append(_db(audioop.rms(raw, width), width))
    return levels, frames / rate


def _power_mean(levels: list[float]) -> float:
    power = sum(10 ** (db / 10) for db in levels) / max(1, len(levels))
    return 10 * math.log10(power) if power > 0 else -200.0


def _longest_run(levels: list[float], below: float) -> int:
    longest = run = 0
    for db in levels:
        run = run + 1 if db <= below else 0
        longest = max(longest, run)
    return longest


def measure(mid: str, sf2: str, out_dir: str, gain: float) -> Levels:
    os.makedirs(out_dir, exist_ok=True)
    stem = os.path.splitext(os.path.basename(mid))[0]
    wav = os.path.join(out_dir, '%s-%s.wav' % (stem, os.path.splitext(os.path.basename(sf2))[0]))
    render(mid, sf2, wav, gain)
    peak, rms = sox_stats(wav)
    step = 0.25
    levels, length = windows(wav, step)
    sounding = [i for i, db in enumerate(levels) if db > SILENT_DB] or [0]
    first, last = sounding[0], sounding[-1]
    inner = levels[first:last + 1]
    seconds = [_power_mean(inner[k:k + 4]) for k in range(0, len(inner) - 3, 4)] or [-200.0]
    # the fade: from the last moment near the music's level to 30 dB below it
    near = [i for i, db in enumerate(levels) if db > rms - 10] or [0]
    gone = next((i for i in range(near[-1], len(levels)) if levels[i] < rms - 40), len(levels))
    return Levels(length, peak, rms, min(seconds), _longest_run(inner, SILENT_DB) * step,
                  (last + 1) * step, (gone - near[-1]) * step)


def available_soundfonts() -> dict[str, Optional[str]]:
    return {name: (path if os.path.isfile(path) else None) for name, path in SOUNDFONTS.items()}
