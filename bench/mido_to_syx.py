"""The script a user would write for the converter's job: each .zp file's
System Exclusive messages into NAME.syx, with mido."""
import sys

import mido

for path in sys.argv[1:]:
    messages = [m for m in mido.MidiFile(path) if m.type == "sysex"]
    mido.write_syx_file(path[:-2] + "syx", messages)
