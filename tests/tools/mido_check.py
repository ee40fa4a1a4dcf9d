"""Describes a MIDI file as mido reads it, for the core tests to compare.

Prints: the file type, the ticks per beat, the number of tracks, then one
line per message of the first track: its type and, for sysex, the number of
data bytes followed by the data in hex.
"""
import sys

import mido

midi = mido.MidiFile(sys.argv[1])
print(midi.type, midi.ticks_per_beat, len(midi.tracks))
for message in midi.tracks[0]:
    if message.type == "sysex":
        print("sysex", len(message.data), bytes(message.data).hex())
    else:
        print(message.type)
