"""Prints each System Exclusive message of a .syx file as mido reads it."""
import sys

import mido

for message in mido.read_syx_file(sys.argv[1]):
    print(message.type, bytes(message.data).hex())
