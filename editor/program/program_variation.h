#pragma once
// New programs made from existing ones: Mutate changes a few parameters by
// small steps, Randomize draws every parameter afresh, Morph blends two
// programs. Each walks ProgramParameters() and leaves alone what the user
// locked and the bits no dialog shows, and each makes only values the
// dialogs offer for the program it makes: the four drum kits for OSC1 in
// Drums mode, list positions for the multisounds, the scroll bars' ranges.
//
// The OSC mode and OSC1's multisound go together: a multisound is no drum
// kit, so the mode goes into or out of Drums only while OSC1's multisound
// may change with it. Mutate and Randomize leave what the dialogs lock in the
// program's mode (OSC2's parameters outside Double mode) as it is stored.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "program/program_data.h"
#include "program/program_parameters.h"

namespace zp {

// The source of every random choice, made from a seed so that a run can be
// repeated. The editor seeds it once from std::random_device.
class VariationRandom {
 public:
  explicit VariationRandom(std::uint64_t seed) : engine_(seed) {}
  // A whole number from `lo` to `hi` (both included, lo <= hi), each as likely.
  int Between(int lo, int hi);

 private:
  std::mt19937_64 engine_;
};

// Sets of parameters the Locks dialog locks or frees at once, beside the
// twelve panel groups.
enum class ParamSet : std::uint8_t {
  Osc1,       // OSC1's multisound, octave and level, and its block: VDF 1, VDA 1, Pitch MG 1, its EG and color
  Osc2,       // what only Double mode uses: OSC2's (as Osc1) and Interval, Detune, Delay Start
  Envelopes,  // the stages of the pitch, VDF and VDA envelopes (times and levels)
};
inline constexpr int kParamSetCount = 3;
// "OSC 1", "OSC 2", "Envelopes".
std::string_view SetTitle(ParamSet set);
bool BelongsTo(ParamSet set, const ParamDescriptor& d);

// The place of a descriptor of ProgramParameters() in it.
std::size_t ParamIndex(const ParamDescriptor& d);
// Whether the user may lock it: every parameter a dialog shows.
inline bool Lockable(const ParamDescriptor& d) { return d.form != ParamForm::UnusedBits; }

// Which parameters keep their values. Unused bits are never changed and
// never count as locked.
class ParamLocks {
 public:
  ParamLocks();  // nothing locked
  // The OSC mode locked, so that a program keeps its mode until the user frees it.
  static ParamLocks Default();

  bool IsLocked(const ParamDescriptor& d) const { return locked_[ParamIndex(d)]; }
  bool IsLocked(std::size_t index) const { return locked_[index]; }
  // Unused bits stay unlocked whatever is asked.
  void SetLocked(const ParamDescriptor& d, bool locked);
  void SetLocked(std::size_t index, bool locked);
  void SetAll(bool locked);
  void SetGroup(ParamGroup group, bool locked);
  void SetSet(ParamSet set, bool locked);
  // Everything locked but the set ("everything but the envelopes").
  static ParamLocks AllBut(ParamSet set);
  std::size_t LockedCount() const;

  friend bool operator==(const ParamLocks&, const ParamLocks&) = default;

 private:
  std::vector<bool> locked_;  // by ParamIndex
};

// OSC1's multisound, whose list changes into or out of Drums.
const ParamDescriptor& Osc1MultiSoundParam();
// Whether the program uses the parameter: a dialog shows it, and it is open
// to edit there in the program's mode (OSC2's only in Double).
bool InUse(const ProgramData& program, const ParamDescriptor& d);

// The locks as one line for the settings file: the locked parameters as
// "Group/Name", a group whose every parameter is locked as "Group" alone,
// joined by ", " in the table's order ("OSC Basic/OSC Mode, VDF 1"); empty
// when nothing is locked.
std::string FormatLocks(const ParamLocks& locks);
// The locks such a line names, with names and groups matched without regard
// to case or blanks around the commas. Nothing when any entry names no
// parameter or group, names unused bits, or is empty, so a damaged line
// never locks or frees what it did not say.
std::optional<ParamLocks> ParseLocks(std::string_view text);

inline constexpr int kMutateStrengthMin = 1;
inline constexpr int kMutateStrengthMax = 10;
inline constexpr int kMutateStrengthDefault = 3;

// A few of the parameters in use, about `strength` of them on average (1 to
// 10, clamped), each moved to another value: a number or an ordered choice
// by a step that grows with the strength, any other choice to another of its
// values. A value outside its range comes into it. The mode changes only if
// unlocked; into or out of Drums, OSC1's multisound is drawn afresh.
ProgramData Mutate(const ProgramData& program, const ParamLocks& locks, int strength, VariationRandom& random);

// Every unlocked parameter in use drawn from the values offered, each as
// likely: the mode first (if unlocked), then the rest for that mode.
ProgramData Randomize(const ProgramData& program, const ParamLocks& locks, VariationRandom& random);

inline constexpr int kMorphPositionMax = 127;

// The program at `position` (0 to 127, clamped) on the way from `a` to `b`:
// unlocked numbers interpolated (rounded, between the two values brought
// into their ranges), unlocked choices A's below 64 and B's from 64 on.
// Position 0 is `a` exactly; position 127 is `b` but for the locked
// parameters and the unused bits, which stay A's. Where only one of the two
// programs is in Drums mode, the mode and OSC1's multisound switch together
// or, if either is locked, neither does.
ProgramData Morph(const ProgramData& a, const ProgramData& b, const ParamLocks& locks, int position);

}  // namespace zp
