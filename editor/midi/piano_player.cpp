/*
 * Plays the drawn piano with the mouse: a point becomes a key hit, the hit a MIDI note, and the
 * note goes to the output. Press starts a drag, Move changes the note while the drag lasts, and
 * Release ends it. The player remembers the hit and not the note number, which is worked out again
 * from the shared octave position when needed.
 */
#include "midi/piano_player.h"

#include "midi/midi_messages.h"
#include "program/params.h"

namespace zp {

namespace {

// The right and bottom edges lie outside, so rectangles that share an edge never both claim a
// point.
bool Contains(const res::KeyRect& r, int dx, int dy, int x, int y) {
  return x >= r.left + dx && x < r.right + dx && y >= r.top + dy && y < r.bottom + dy;
}

}  // namespace

std::optional<KeyHit> HitTestPiano(int x, int y, int octavePosition, int areaLeft, int areaTop) {
  const int octaves = octavePosition == 6 ? 4 : 5;
  for (int i = 0; i < octaves; ++i) {
    for (std::size_t k = 0; k < res::kKbdt1000.size(); ++k) {
      if (Contains(res::kKbdt1000[k].hit, res::kOctaveWidth * i + areaLeft, areaTop, x, y))
        return KeyHit{i, static_cast<int>(k)};
    }
  }
  if (octavePosition == 6) {
    // The top octave of the MIDI range ends at G.
    for (std::size_t k = 0; k < res::kKbdt1001.size(); ++k) {
      if (Contains(res::kKbdt1001[k].hit, res::kOctaveWidth * 4 + areaLeft, areaTop, x, y))
        return KeyHit{4, static_cast<int>(k)};
    }
  }
  return std::nullopt;
}

// A hit from the short top octave is looked up in kKbdt1000 too, so both tables must number their
// keys alike. Position 6, octave 4 and semitone 7 give 12 * 10 + 7 = 127, the highest MIDI note.
int NoteOfKey(const KeyHit& hit, int octavePosition) {
  return 12 * (octavePosition + hit.octave) + res::kKbdt1000[static_cast<std::size_t>(hit.key)].semitone;
}

std::vector<res::KeyRect> MarkRects(const KeyHit& hit, int octavePosition) {
  const bool top = octavePosition + hit.octave >= 10;
  const auto record = [top](int k) {
    return top ? res::kKbdt1001[static_cast<std::size_t>(k)] : res::kKbdt1000[static_cast<std::size_t>(k)];
  };
  const int dx = res::kOctaveWidth * hit.octave;
  const auto moved = [dx](res::KeyRect r) { return res::KeyRect{r.left + dx, r.top, r.right + dx, r.bottom}; };
  std::vector<res::KeyRect> rects{moved(record(hit.key).mark)};
  if (record(hit.key).partner >= 0) rects.push_back(moved(record(record(hit.key).partner).mark));
  return rects;
}

bool PianoPlayer::Usable(int x, int y, int width, int height) const {
  return x >= 0 && x < width && y >= 0 && y < height - 2;
}

void PianoPlayer::Press(int x, int y, int height) {
  if (y < 0 || y >= height - 2 || x < 0) return;
  sounding_.reset();
  if (const auto hit = HitTestPiano(x, y, state_.octavePosition)) Play(*hit);
  // Set even when no key was hit, so a drag begun beside the keys can slide onto one.
  dragging_ = true;
}

void PianoPlayer::Move(int x, int y, int width, int height) {
  if (!dragging_) return;
  // Leaving the piano ends the drag: coming back with the button held plays nothing until the next
  // Press.
  if (!Usable(x, y, width, height)) {
    ReleaseSounding();
    dragging_ = false;
    return;
  }
  if (const auto hit = HitTestPiano(x, y, state_.octavePosition)) Play(*hit);
}

void PianoPlayer::Release() {
  if (dragging_) ReleaseSounding();
  dragging_ = false;
}

void PianoPlayer::Play(const KeyHit& hit) {
  if (sounding_ && *sounding_ == hit) return;
  const int d = NoteOfKey(hit, state_.octavePosition);
  const int e = sounding_ ? NoteOfKey(*sounding_, state_.octavePosition) : -1;
  if (d == e) return;  // the other part of the same white key
  const int ch = out_.GetMidiChannel();
  // A note-on with velocity 0 is MIDI's note-off; the old note ends before the new one begins.
  if (e != -1) out_.SendShortMessage(midi::kNoteOn + ch, e, 0);
  sounding_ = hit;
  out_.SendShortMessage(midi::kNoteOn + ch, d, state_.velocity);
}

void PianoPlayer::ReleaseSounding() {
  if (!sounding_) return;
  out_.SendShortMessage(midi::kNoteOn + out_.GetMidiChannel(), NoteOfKey(*sounding_, state_.octavePosition), 0);
  sounding_.reset();
}

std::string PianoPlayer::NoteText() const {
  return sounding_ ? FormatNoteName(static_cast<unsigned>(NoteOfKey(*sounding_, state_.octavePosition))) : std::string();
}

}  // namespace zp
