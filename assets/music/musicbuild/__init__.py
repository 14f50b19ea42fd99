"""The game's music builder: note data in tracks/*.txt -> Standard MIDI Files.

    notation   the note language: pitches, lengths, chords, bars
    score_file reads one tracks/NAME.txt into a Song
    voicing    chord-based symbols -> MIDI notes for one voice
    arrange    a Song's sections -> notes on the beat grid, tempo plan
    perform    the player's breath: phrase dynamics, timing, rubato,
               swells, sustain pedal
    smf        the Standard MIDI File writer
    song_midi  a built piece -> the bytes of its .mid file
"""
from musicbuild.notation import DataError, PPQ
from musicbuild.song_midi import BuiltPiece, build_file, seconds

__all__ = ['DataError', 'PPQ', 'BuiltPiece', 'build_file', 'seconds']
