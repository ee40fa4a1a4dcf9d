/*
 * Makes new programs from given ones by changing a few parameters, drawing them afresh, or
 * blending two programs, and keeps the locks that hold parameters still, with a text form for
 * them. The locks are one flag per entry of the parameter table, and descriptors are recognised by
 * their address there, so a copied descriptor does not work. Each operation edits a copy and skips
 * what is locked. The OSC mode is settled before the values that depend on it, as it decides which
 * list OSC1's multisound is taken from and whether OSC2's parameters are in use.
 */
#include "program/program_variation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include "program/enumerations.h"
#include "program/interpolated.h"
#include "program/setting_text.h"

namespace zp {

namespace {

// Relies on the OSC mode being the first entry of the table; moving it would break each mode test
// below.
const ParamDescriptor& ModeParam() { return ProgramParameters().front(); }

bool IsMode(const ParamDescriptor& d) { return &d == &ModeParam(); }
bool IsOsc1MultiSound(const ParamDescriptor& d) { return &d == &Osc1MultiSoundParam(); }

int ModeOf(const ProgramData& p) { return OscModeBits(p[offs::kModeFlags]); }
constexpr bool IsDrumsMode(int mode) { return mode == static_cast<int>(OscMode::Drums); }

int Clamped(int value, ValueRange range) { return std::clamp(value, range.min, range.max); }

// The modes the program may take: all three, or while OSC1's multisound is
// locked only those on its side of Drums, whose list it was chosen from.
std::vector<int> ModesAllowed(const ProgramData& p, const ParamLocks& locks) {
  // With OSC1's multisound locked, a Drums program may only stay in Drums, and another may take
  // either of the two remaining modes. The list is therefore not empty, which Randomize counts on
  // when it draws an index.
  std::vector<int> modes;
  const bool drums = IsDrumsMode(ModeOf(p));
  for (int mode = ModeParam().min; mode <= ModeParam().max; ++mode) {
    if (!locks.IsLocked(Osc1MultiSoundParam()) || IsDrumsMode(mode) == drums) modes.push_back(mode);
  }
  return modes;
}

// Stores the mode; into or out of Drums OSC1's multisound is drawn from the
// list of the new mode, as the old number would name something else there.
void SetMode(ProgramData& p, int mode, VariationRandom& random) {
  // Read before the new mode is stored; the range below is read after it, since ValuesOffered
  // looks at the mode in the program. OSC1's multisound is replaced here without asking the locks:
  // ModesAllowed already keeps a locked one from crossing Drums.
  const bool wasDrums = IsDrumsMode(ModeOf(p));
  SetFieldValue(p, ModeParam(), mode);
  if (IsDrumsMode(mode) != wasDrums) {
    const ValueRange range = ValuesOffered(p, Osc1MultiSoundParam());
    SetFieldValue(p, Osc1MultiSoundParam(), random.Between(range.min, range.max));
  }
}

// Whether a mutation can give it another value.
bool CanMutate(const ProgramData& p, const ParamDescriptor& d, const ParamLocks& locks) {
  if (!InUse(p, d) || locks.IsLocked(d)) return false;
  if (IsMode(d)) {
    const std::vector<int> modes = ModesAllowed(p, locks);
    // A single allowed mode still counts as a change when the stored mode is a different one.
    return modes.size() > 1 || (modes.size() == 1 && modes.front() != FieldValue(p, d));
  }
  const ValueRange range = ValuesOffered(p, d);
  // Even with one value on offer a mutation has work to do if the stored bits are none a dialog
  // makes: it brings them into range.
  return range.max > range.min || !HoldsOfferedValue(p, d);
}

void MutateMode(ProgramData& p, const ParamLocks& locks, VariationRandom& random) {
  std::vector<int> modes = ModesAllowed(p, locks);
  // Removing the current mode makes the result a real change. If nothing is left the return below
  // is needed, since Between(0, -1) would divide by a count of zero.
  std::erase(modes, ModeOf(p));
  if (modes.empty()) return;
  SetMode(p, modes[static_cast<std::size_t>(random.Between(0, static_cast<int>(modes.size()) - 1))], random);
}

// One parameter to another value near its own: a step of up to 2% of its
// span per point of strength (at least 1); a choice without order to any
// other value. A value outside the range comes into it.
void MutateValue(ProgramData& p, const ParamDescriptor& d, int strength, VariationRandom& random) {
  const ValueRange range = ValuesOffered(p, d);
  const int value = FieldValue(p, d);
  // Here the new value may equal the old reading; writing it back still replaces the bits with
  // ones a dialog makes.
  if (!HoldsOfferedValue(p, d)) {
    SetFieldValue(p, d, d.kind == ParamKind::Choice ? random.Between(range.min, range.max) : Clamped(value, range));
    return;
  }
  int next = value;
  if (d.kind == ParamKind::Choice) {
    // Draws from one value fewer and steps over the current one, so the others are equally likely.
    // With a range of 0 to 3 and a value of 1, draws of 0, 1 and 2 give 0, 2 and 3. CanMutate has
    // seen to it that max is above min.
    next = random.Between(range.min, range.max - 1);
    if (next >= value) ++next;
  } else {
    const int span = range.max - range.min;
    // Adding 25 before dividing by 50 rounds to the nearest: a span of 99 at strength 5 gives 520
    // / 50 = 10, so the step is 1 to 10. A span of 3 gives 40 / 50 = 0, raised to 1.
    const int step = random.Between(1, std::max(1, (span * strength + 25) / 50));
    const int sign = random.Between(0, 1) == 0 ? -1 : 1;
    next = Clamped(value + sign * step, range);
    // At an end of the range the clamp can undo the step; going the other way then ensures a
    // change.
    if (next == value) next = Clamped(value - sign * step, range);
  }
  SetFieldValue(p, d, next);
}

using setting_text::SameNoCase;
using setting_text::Trim;

// Text is split at each comma and an entry at its first slash, so group titles may hold neither,
// and parameter names no comma.
constexpr char kEntrySeparator = ',';
constexpr char kNameSeparator = '/';

}  // namespace

// Searched on the first call and kept. It refers to the table's own entry, so its address can be
// compared, and the table must contain such an entry because the search result is dereferenced at
// once.
const ParamDescriptor& Osc1MultiSoundParam() {
  static const ParamDescriptor& d = *std::find_if(
      ProgramParameters().begin(), ProgramParameters().end(),
      [](const ParamDescriptor& p) { return p.form == ParamForm::MultiSound && p.offset == offs::kOsc1MultiSound; });
  return d;
}

// OSC2's parameters count as in use in Double mode alone, so Mutate and Randomize leave them as
// stored in the other modes.
bool InUse(const ProgramData& p, const ParamDescriptor& d) {
  return Lockable(d) && (!EditedOnlyInDouble(d) || ModeOf(p) == static_cast<int>(OscMode::Double));
}

int VariationRandom::Between(int lo, int hi) {
  // Widened to 64 bits before subtracting, so that even the full int range does not overflow. Both
  // ends can be drawn, and lo must not exceed hi.
  const std::uint64_t count = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  // Draws past the last whole multiple of `count` would favour the low values.
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % count;
  // Draws again while the number falls in the incomplete last stretch. In small numbers: with a
  // largest draw of 10 and a count of 4 the limit is 8, so 0 to 7 give each remainder twice and 8
  // to 10 are drawn again.
  std::uint64_t draw = 0;
  do draw = engine_();
  while (draw >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(draw % count));
}

// Indexed by the set's number, so the titles must stay in the order of ParamSet.
std::string_view SetTitle(ParamSet set) {
  static constexpr std::array<std::string_view, kParamSetCount> kTitles{"OSC 1", "OSC 2", "Envelopes"};
  return kTitles[static_cast<std::size_t>(set)];
}

// Decides by the byte a parameter is stored in, not by its panel. The sets are tested
// independently, so one parameter may belong to more than one.
bool BelongsTo(ParamSet set, const ParamDescriptor& d) {
  if (!Lockable(d)) return false;
  const std::size_t o = d.offset;
  switch (set) {
    case ParamSet::Osc1:
      return o == offs::kOsc1MultiSound || o == offs::kOsc1Octave ||
             (o >= OscOffset(0, 0) && o < OscOffset(0, offs::kOscBlockSize));
    case ParamSet::Osc2: return EditedOnlyInDouble(d);
    case ParamSet::Envelopes: {
      // These ranges include both ends and take in whatever is stored between them, so a parameter
      // placed among the envelope bytes joins the set by itself.
      if (o >= offs::kPitchEgStartLevel && o <= offs::kPitchEgReleaseLevel) return true;
      for (int osc = 0; osc < 2; ++osc) {
        if (o >= OscOffset(osc, osc::kVdfAttackTime) && o <= OscOffset(osc, osc::kVdfReleaseLevel)) return true;
        if (o >= OscOffset(osc, osc::kVdaAttackTime) && o <= OscOffset(osc, osc::kVdaReleaseTime)) return true;
      }
      return false;
    }
  }
  return false;
}

// A distance between pointers, meaningful only for a reference into the table itself; a copy of a
// descriptor would give a nonsensical index.
std::size_t ParamIndex(const ParamDescriptor& d) {
  return static_cast<std::size_t>(&d - ProgramParameters().data());
}

ParamLocks::ParamLocks() : locked_(ProgramParameters().size(), false) {}

ParamLocks ParamLocks::Default() {
  ParamLocks locks;
  locks.SetLocked(ModeParam(), true);
  return locks;
}

// The other setters all come through here, so a parameter that is not lockable never carries a
// lock, whatever group or set is locked. An index past the table is ignored.
void ParamLocks::SetLocked(std::size_t index, bool locked) {
  if (index < locked_.size()) locked_[index] = locked && Lockable(ProgramParameters()[index]);
}

void ParamLocks::SetLocked(const ParamDescriptor& d, bool locked) { SetLocked(ParamIndex(d), locked); }

void ParamLocks::SetAll(bool locked) {
  for (std::size_t i = 0; i < locked_.size(); ++i) SetLocked(i, locked);
}

void ParamLocks::SetGroup(ParamGroup group, bool locked) {
  for (const ParamDescriptor& d : ProgramParameters())
    if (d.group == group) SetLocked(d, locked);
}

void ParamLocks::SetSet(ParamSet set, bool locked) {
  for (const ParamDescriptor& d : ProgramParameters())
    if (BelongsTo(set, d)) SetLocked(d, locked);
}

// The order counts: everything is locked first, then the set is released.
ParamLocks ParamLocks::AllBut(ParamSet set) {
  ParamLocks locks;
  locks.SetAll(true);
  locks.SetSet(set, false);
  return locks;
}

std::size_t ParamLocks::LockedCount() const {
  return static_cast<std::size_t>(std::count(locked_.begin(), locked_.end(), true));
}

std::string FormatLocks(const ParamLocks& locks) {
  std::string text;
  const auto add = [&text](std::string_view entry) {
    if (!text.empty()) text += ", ";
    text += entry;
  };
  const auto table = ProgramParameters();
  // Takes the table one run of equal groups at a time, relying on each group being contiguous. A
  // group whose lockable parameters are all locked is written as its title alone, otherwise each
  // locked parameter as "Group/Name".
  for (std::size_t first = 0; first < table.size();) {
    const ParamGroup group = table[first].group;
    std::size_t end = first;
    bool all = true;
    while (end < table.size() && table[end].group == group) {
      // Parameters that cannot be locked are passed over, or their groups could never count as
      // wholly locked.
      if (Lockable(table[end]) && !locks.IsLocked(end)) all = false;
      ++end;
    }
    if (all) {
      add(GroupTitle(group));
    } else {
      for (std::size_t i = first; i < end; ++i) {
        if (locks.IsLocked(i)) add(std::string(GroupTitle(group)) + kNameSeparator + std::string(table[i].name));
      }
    }
    first = end;
  }
  return text;
}

std::optional<ParamLocks> ParseLocks(std::string_view text) {
  ParamLocks locks;
  // Blank text means no locks, whereas a blank entry beside a comma, even after the last one,
  // makes the whole text invalid. An unknown name does the same, so a partly understood list is
  // never returned.
  if (Trim(text).empty()) return locks;
  const auto findGroup = [](std::string_view title) -> std::optional<ParamGroup> {
    for (int g = 0; g < kParamGroupCount; ++g) {
      if (SameNoCase(GroupTitle(static_cast<ParamGroup>(g)), title)) return static_cast<ParamGroup>(g);
    }
    return std::nullopt;
  };
  while (true) {
    const std::size_t comma = text.find(kEntrySeparator);
    const std::string_view entry = Trim(text.substr(0, comma));
    if (entry.empty()) return std::nullopt;
    const std::size_t slash = entry.find(kNameSeparator);
    const auto group = findGroup(Trim(entry.substr(0, slash)));
    if (!group) return std::nullopt;
    if (slash == std::string_view::npos) {
      locks.SetGroup(*group, true);
    } else {
      const std::string_view name = Trim(entry.substr(slash + 1));
      const auto table = ProgramParameters();
      const auto found = std::find_if(table.begin(), table.end(), [&](const ParamDescriptor& d) {
        // A parameter that cannot be locked is treated as unknown, since SetLocked would drop the
        // request without a word.
        return d.group == *group && Lockable(d) && SameNoCase(d.name, name);
      });
      if (found == table.end()) return std::nullopt;
      locks.SetLocked(*found, true);
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return locks;
}

ProgramData Mutate(const ProgramData& program, const ParamLocks& locks, int strength, VariationRandom& random) {
  // Strength governs both how many parameters change and how far each moves. At 3, one to five are
  // picked, three on average, if there are enough candidates.
  strength = std::clamp(strength, kMutateStrengthMin, kMutateStrengthMax);
  const auto table = ProgramParameters();
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < table.size(); ++i)
    if (CanMutate(program, table[i], locks)) candidates.push_back(i);
  if (candidates.empty()) return program;

  // About `strength` of them, never none: from 1 to 2 * strength - 1.
  const std::size_t count = std::min(candidates.size(), static_cast<std::size_t>(random.Between(1, 2 * strength - 1)));
  // The first `count` steps of a shuffle: each slot k swaps with a random one from k onwards, so
  // the picks are distinct and equally likely, and the rest need no shuffling.
  for (std::size_t k = 0; k < count; ++k) {
    const int pick = random.Between(static_cast<int>(k), static_cast<int>(candidates.size()) - 1);
    std::swap(candidates[k], candidates[static_cast<std::size_t>(pick)]);
  }
  candidates.resize(count);
  // In table order, so that the mode is settled before the parameters that follow it.
  std::sort(candidates.begin(), candidates.end());

  ProgramData out = program;
  for (const std::size_t i : candidates) {
    const ParamDescriptor& d = table[i];
    // Candidates were chosen under the old mode, so use is checked again against the copy.
    // Likewise MutateValue reads its range from the copy, so OSC1's multisound follows a mode that
    // has just changed.
    if (!InUse(out, d)) continue;  // the mode has just left Double
    if (IsMode(d)) MutateMode(out, locks, random);
    else MutateValue(out, d, strength, random);
  }
  return out;
}

ProgramData Randomize(const ProgramData& program, const ParamLocks& locks, VariationRandom& random) {
  ProgramData out = program;
  // The mode is drawn before the loop so that the tests and ranges there see the new one. The draw
  // may also return the current mode.
  if (!locks.IsLocked(ModeParam())) {
    const std::vector<int> modes = ModesAllowed(out, locks);
    SetMode(out, modes[static_cast<std::size_t>(random.Between(0, static_cast<int>(modes.size()) - 1))], random);
  }
  for (const ParamDescriptor& d : ProgramParameters()) {
    if (IsMode(d) || locks.IsLocked(d) || !InUse(out, d)) continue;
    // Taken from the copy and not from the original, whose mode may offer another list for OSC1's
    // multisound.
    const ValueRange range = ValuesOffered(out, d);
    SetFieldValue(out, d, random.Between(range.min, range.max));
  }
  return out;
}

ProgramData Morph(const ProgramData& a, const ProgramData& b, const ParamLocks& locks, int position) {
  position = std::clamp(position, 0, kMorphPositionMax);
  // Returns `a` bit for bit; the blending below would bring stored numbers that lie outside their
  // range into it.
  if (position == 0) return a;
  // At half the maximum the choices are still those of `a`; they switch together just above it.
  const bool towardB = position > kMorphPositionMax / 2;
  bool modeToB = towardB && !locks.IsLocked(ModeParam());
  bool multiSoundToB = towardB && !locks.IsLocked(Osc1MultiSoundParam());
  // Across Drums a multisound is no drum kit: both switch or neither.
  if (IsDrumsMode(ModeOf(a)) != IsDrumsMode(ModeOf(b)) && modeToB != multiSoundToB) modeToB = multiSoundToB = false;

  ProgramData out = a;
  for (const ParamDescriptor& d : ProgramParameters()) {
    // Tests Lockable and not InUse, so OSC2's stored values are blended even when the resulting
    // mode leaves them idle.
    if (!Lockable(d) || locks.IsLocked(d)) continue;
    if (d.kind != ParamKind::Number) {
      const bool toB = IsMode(d) ? modeToB : IsOsc1MultiSound(d) ? multiSoundToB : towardB;
      // Copies bits and not a value, so a stored choice that no dialog offers arrives unchanged.
      if (toB) SetFieldBits(out, d, FieldBits(b, d));
    } else if (position == kMorphPositionMax) {
      SetFieldBits(out, d, FieldBits(b, d));
    } else {
      const ValueRange range{d.min, d.max};
      // Both ends are brought into range first, so a stray stored number cannot pull the blend
      // outside it. The descriptor's own limits serve here, as the range that varies with the mode
      // belongs to OSC1's multisound, which is no plain number.
      const int from = Clamped(FieldValue(a, d), range);
      const int to = Clamped(FieldValue(b, d), range);
      SetFieldValue(out, d, Interpolated(from, to, position, kMorphPositionMax));
    }
  }
  return out;
}

}  // namespace zp
