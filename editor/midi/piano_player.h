#pragma once
// The Keyboard dialog's piano under the mouse: which key a point hits, the
// note it plays, the rectangles marked while it sounds, and the press / drag
// / release rules. At most one note from the mouse sounds at a time.

#include <optional>
#include <string>
#include <vector>

#include "midi/audition.h"
#include "resources/kbdt_tables.h"

namespace zp {

struct KeyHit {
  int octave;  // within the piano, 0-4
  int key;     // record of the KBDT table
  friend bool operator==(const KeyHit&, const KeyHit&) = default;
};

std::optional<KeyHit> HitTestPiano(int x, int y, int octavePosition, int areaLeft = 0, int areaTop = 0);
int NoteOfKey(const KeyHit& hit, int octavePosition);
// The key's mark and its partner's, moved to its octave.
std::vector<res::KeyRect> MarkRects(const KeyHit& hit, int octavePosition);

class PianoPlayer {
 public:
  PianoPlayer(MidiOutput& out, KeyboardState& state) : out_(out), state_(state) {}

  // Points in the piano's client area of height `height`; its lowest two
  // pixel rows play nothing.
  void Press(int x, int y, int height);
  void Move(int x, int y, int width, int height);
  void Release();

  bool Dragging() const { return dragging_; }
  std::optional<KeyHit> Sounding() const { return sounding_; }
  // What the note label shows: the sounding note's name, or nothing.
  std::string NoteText() const;

 private:
  bool Usable(int x, int y, int width, int height) const;
  void Play(const KeyHit& hit);
  void ReleaseSounding();

  MidiOutput& out_;
  KeyboardState& state_;
  std::optional<KeyHit> sounding_;
  bool dragging_ = false;
};

}  // namespace zp
