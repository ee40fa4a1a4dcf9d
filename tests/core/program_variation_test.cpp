// Mutate, Randomize and Morph, and the locks they keep.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/profile_file.h"
#include "program/enumerations.h"
#include "program/params.h"
#include "program/program_parameters.h"
#include "program/program_variation.h"
#include "resources/pref_tables.h"
#include "resources/settings_keys.h"
#include "temp_dir.h"

namespace {

using zp::IsDrums;
using zp::ParamDescriptor;
using zp::ParamGroup;
using zp::ParamLocks;
using zp::ProgramData;
using zp::VariationRandom;

// Feeds seeded random programs and lock sets to the variation functions and compares each result
// with its source, parameter by parameter, through the table ProgramParameters() returns. One
// std::mt19937 per test makes the inputs, while a VariationRandom, mostly seeded with the loop
// index, drives the function under test, so the seed printed by a failure leads back to its case.
// Mode decides which parameters are in use and which list OSC1's number is read from, so many
// checks look at it first. The last tests cover the text form of locks and the table itself.
constexpr int kSeeds = 3000;

// Returns the table's own entry and not a copy, because tests below recognise the mode and OSC1's
// multisound by comparing addresses. An unknown name throws, so a misspelt one fails its test with
// that name as the message.
const ParamDescriptor& Find(ParamGroup g, std::string_view name) {
  for (const ParamDescriptor& d : zp::ProgramParameters()) {
    if (d.group == g && d.name == name) return d;
  }
  throw std::runtime_error(std::string(name));
}

const ParamDescriptor& Mode() { return Find(ParamGroup::OscBasic, "OSC Mode"); }
const ParamDescriptor& Osc1MultiSound() { return Find(ParamGroup::OscBasic, "OSC1 Multi Sound"); }

ProgramData DefaultProgram() {
  ProgramData p;
  for (std::size_t i = 0; i < zp::kProgramSize; ++i) p[i] = zp::res::kPref300DefaultProgram[i];
  return p;
}

// The low two bits of byte 0: 0 is Single, 1 Double, 2 Drums. Random bytes can also give 3.
int ModeOf(const ProgramData& p) { return p[0] & 0x03; }
// Compares raw bits rather than values, so a difference counts even when a field holds something
// no dialog offers.
bool Changed(const ProgramData& a, const ProgramData& b, const ParamDescriptor& d) {
  return zp::FieldBits(a, d) != zp::FieldBits(b, d);
}

// Counts parameters and not bytes: two fields that differ within one byte count as two.
int ChangedCount(const ProgramData& a, const ProgramData& b) {
  int n = 0;
  for (const ParamDescriptor& d : zp::ProgramParameters()) n += Changed(a, b, d) ? 1 : 0;
  return n;
}

// Any of 2^928 programs, as a file may hold them: values no dialog offers,
// modes of 3, unused bits set.
ProgramData AnyBytes(std::mt19937& rng) {
  ProgramData p;
  for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
  return p;
}

// A program the dialogs could have made, in any mode.
ProgramData Offered(std::mt19937& rng) {
  // Takes one number from rng and starts from the default program without locks, so the mode is
  // drawn as well.
  VariationRandom random(rng());
  return zp::Randomize(DefaultProgram(), ParamLocks(), random);
}

ParamLocks SomeLocks(std::mt19937& rng) {
  ParamLocks locks;
  const unsigned share = rng() % 4;  // none, a quarter, half or three quarters of them
  // With a share of 3 the remainders 0, 1 and 2 lock and 3 does not; with a share of 0 nothing
  // locks. Unused bits are asked for too, but a lock on them does not take.
  for (std::size_t i = 0; i < zp::ProgramParameters().size(); ++i) locks.SetLocked(i, rng() % 4 < share);
  return locks;
}

// What every result of Mutate and Randomize keeps to, against the program it
// was made from.
void ExpectKeptToTheRules(const ProgramData& before, const ProgramData& after, const ParamLocks& locks,
                          const std::string& what) {
  // Drums reads OSC1's number as a kit, the other modes as a multisound. Crossing that border can
  // make an unchanged number invalid, so it is checked again below.
  const bool drumsChanged = IsDrums(before) != IsDrums(after);
  for (const ParamDescriptor& d : zp::ProgramParameters()) {
    const std::string where = what + ": " + std::string(zp::GroupTitle(d.group)) + "/" + std::string(d.name);
    if (!zp::Lockable(d)) {
      EXPECT_FALSE(Changed(before, after, d)) << where << " is bits no dialog shows";
      continue;
    }
    if (locks.IsLocked(d)) {
      EXPECT_FALSE(Changed(before, after, d)) << where << " is locked";
    }
    // The mode after the change decides. A step from Single to Double may alter OSC2's parameters,
    // while a step from Double to Single must leave them as they were.
    if (zp::EditedOnlyInDouble(d) && ModeOf(after) != 1) {
      EXPECT_FALSE(Changed(before, after, d)) << where << " is locked in the dialogs outside Double mode";
    }
    // A new value, or an old multisound in a list the mode has changed, must be one the dialog offers.
    if (Changed(before, after, d) || (&d == &Osc1MultiSound() && drumsChanged)) {
      // Untouched parameters are exempt, since a start made of random bytes may hold values
      // outside the lists and a lock must preserve even those.
      EXPECT_TRUE(zp::HoldsOfferedValue(after, d))
          << where << " holds " << zp::FieldValue(after, d) << " (bits " << zp::FieldBits(after, d) << ")";
    }
  }
}

TEST(ProgramVariation, MutateAndRandomizeKeepToTheValuesOfferedAndTheLocks) {
  std::mt19937 rng(17);
  for (int seed = 0; seed < kSeeds; ++seed) {
    const ProgramData start = seed % 2 == 0 ? Offered(rng) : AnyBytes(rng);
    const ParamLocks locks = SomeLocks(rng);
    VariationRandom random(static_cast<std::uint64_t>(seed));
    // Runs through strengths 1 to 10: seed 0 gives 1, seed 9 gives 10, seed 10 gives 1 again.
    const int strength = seed % 10 + 1;
    ExpectKeptToTheRules(start, zp::Mutate(start, locks, strength, random), locks,
                         "mutate " + std::to_string(seed));
    // Starts from the same program as the mutation but goes on with the same generator, so its
    // draws depend on how many Mutate took.
    const ProgramData drawn = zp::Randomize(start, locks, random);
    ExpectKeptToTheRules(start, drawn, locks, "randomize " + std::to_string(seed));
    // Randomize draws every unlocked parameter in use, so all of them are offered values.
    for (const ParamDescriptor& d : zp::ProgramParameters()) {
      // Skips what Randomize had to leave alone. Whether OSC2's parameters were in use depends on
      // the mode it drew, not on the one it started from.
      if (!zp::Lockable(d) || locks.IsLocked(d) || (zp::EditedOnlyInDouble(d) && ModeOf(drawn) != 1)) continue;
      EXPECT_TRUE(zp::HoldsOfferedValue(drawn, d)) << "randomize " << seed << ": " << d.name;
    }
    // Stops at the first failing seed, which would otherwise be buried under the messages of those
    // after it.
    if (HasFailure()) return;
  }
}

TEST(ProgramVariation, ALockedModeKeepsTheModeAndAFreeOneMayChangeIt) {
  std::mt19937 rng(4);
  std::set<int> modesReached;
  for (int seed = 0; seed < kSeeds; ++seed) {
    VariationRandom random(static_cast<std::uint64_t>(seed));
    ParamLocks locks = SomeLocks(rng);
    ProgramData single = Offered(rng);
    zp::SetFieldValue(single, Mode(), 0);
    // Offered may have returned a Drums program, whose OSC1 number is a kit, so a number from the
    // multisound list replaces it once the mode is Single.
    zp::SetFieldValue(single, Osc1MultiSound(), static_cast<int>(rng() % zp::kMultiSoundListSize));
    locks.SetLocked(Mode(), true);
    EXPECT_EQ(ModeOf(zp::Mutate(single, locks, 10, random)), 0) << seed;
    EXPECT_EQ(ModeOf(zp::Randomize(single, locks, random)), 0) << seed;
    locks.SetLocked(Mode(), false);
    // The multisound must be free as well: while it is locked, a Single program cannot reach Drums
    // and mode 2 would be missing from the set.
    locks.SetLocked(Osc1MultiSound(), false);
    modesReached.insert(ModeOf(zp::Randomize(single, locks, random)));
    modesReached.insert(ModeOf(zp::Mutate(single, locks, 10, random)));
  }
  // Equality asks for two things: each mode turns up at least once over all seeds, and the unused
  // value 3 never does.
  EXPECT_EQ(modesReached, (std::set<int>{0, 1, 2}));
}

TEST(ProgramVariation, ALockedMultisoundKeepsTheModeOnItsSideOfDrums) {
  // A multisound number is no drum kit: with OSC1's locked, a free mode may
  // go between Single and Double but never into or out of Drums.
  std::mt19937 rng(5);
  ParamLocks locks;
  locks.SetLocked(Osc1MultiSound(), true);
  std::set<int> modesReached;
  for (int seed = 0; seed < kSeeds; ++seed) {
    VariationRandom random(static_cast<std::uint64_t>(seed));
    const ProgramData start = Offered(rng);
    // A braced list is evaluated from left to right, so Randomize draws from the generator before
    // Mutate does.
    for (const ProgramData& made : {zp::Randomize(start, locks, random), zp::Mutate(start, locks, 10, random)}) {
      EXPECT_EQ(IsDrums(made), IsDrums(start)) << seed;
      EXPECT_EQ(made[1], start[1]) << seed;
      // Programs that start in Drums have to stay there and would add 2 to the set, so only the
      // others are recorded.
      if (!IsDrums(start)) modesReached.insert(ModeOf(made));
    }
  }
  EXPECT_EQ(modesReached, (std::set<int>{0, 1}));
}

TEST(ProgramVariation, StrongerMutationsChangeMoreParameters) {
  std::mt19937 rng(6);
  // Indexed by the strength itself, hence the extra element; only 1 and 10 are filled.
  std::array<long, zp::kMutateStrengthMax + 1> changed{};
  for (int seed = 0; seed < kSeeds; ++seed) {
    const ProgramData start = Offered(rng);
    for (const int strength : {1, 10}) {
      // A new generator with the same seed for each strength, so both start from the same program
      // and the same stream and differ by strength alone.
      VariationRandom random(static_cast<std::uint64_t>(seed));
      const int n = ChangedCount(start, zp::Mutate(start, ParamLocks(), strength, random));
      EXPECT_GE(n, 1) << "a mutation always changes something; seed " << seed;
      changed[static_cast<std::size_t>(strength)] += n;
    }
  }
  // A few at strength 1; many more at 10.
  EXPECT_LT(changed[1], 2L * kSeeds);
  // The bound above keeps strength 1 under two changes a program on average. If it made 1.5,
  // strength 10 would have to make more than 6.
  EXPECT_GT(changed[10], 4 * changed[1]);
}

TEST(ProgramVariation, AMutationMovesNumbersBySmallSteps) {
  std::mt19937 rng(7);
  for (int seed = 0; seed < kSeeds; ++seed) {
    const ProgramData start = Offered(rng);
    VariationRandom random(static_cast<std::uint64_t>(seed));
    const ProgramData made = zp::Mutate(start, ParamLocks(), 1, random);
    for (const ParamDescriptor& d : zp::ProgramParameters()) {
      // Choices are left out because the distance between two list entries says nothing about the
      // size of a step.
      if (d.kind != zp::ParamKind::Number || !Changed(start, made, d)) continue;
      // At strength 1 a step is at most 2% of the range, rounded, or 1.
      const int span = d.max - d.min;
      // Adding 25 before dividing by 50 rounds to the nearest whole step: a span of 99 allows 124
      // / 50 = 2, while a span of 20 gives 0 and is raised to 1.
      EXPECT_LE(std::abs(zp::FieldValue(made, d) - zp::FieldValue(start, d)), std::max(1, (span + 25) / 50))
          << seed << ": " << d.name;
    }
  }
}

TEST(ProgramVariation, TheSameSeedMakesTheSameProgram) {
  std::mt19937 rng(8);
  const ProgramData start = Offered(rng);
  std::set<std::array<std::uint8_t, zp::kProgramSize>> made;
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    VariationRandom a(seed), b(seed);
    EXPECT_EQ(zp::Mutate(start, ParamLocks(), 5, a), zp::Mutate(start, ParamLocks(), 5, b));
    // Both generators have already served a mutation, so this also shows that the two took the
    // same number of draws from each.
    EXPECT_EQ(zp::Randomize(start, ParamLocks(), a), zp::Randomize(start, ParamLocks(), b));
    made.insert(zp::Randomize(start, ParamLocks(), a).bytes);
  }
  EXPECT_EQ(made.size(), 20u);  // and another seed another program
}

TEST(ProgramVariation, QuickLocksFreeOnlyTheirSet) {
  // Everything but the envelopes: only the stages of the three envelopes change.
  const std::set<std::size_t> envelopeBytes{8,  9,  10, 11, 12,  13,  43,  44,  45,  46,  47,  48,  49, 50,
                                            57, 58, 59, 60, 61,  62,  63,  88,  89,  90,  91,  92,  93, 94,
                                            95, 102, 103, 104, 105, 106, 107, 108};
  std::mt19937 rng(9);
  const ParamLocks locks = ParamLocks::AllBut(zp::ParamSet::Envelopes);
  std::set<std::size_t> changedBytes;
  for (int seed = 0; seed < 200; ++seed) {
    ProgramData start = Offered(rng);
    // The mode is among the locked parameters, so this value survives Randomize.
    zp::SetFieldValue(start, Mode(), 1);  // Double, so OSC2's envelopes are in use
    VariationRandom random(static_cast<std::uint64_t>(seed));
    const ProgramData made = zp::Randomize(start, locks, random);
    for (std::size_t i = 0; i < zp::kProgramSize; ++i)
      if (made[i] != start[i]) changedBytes.insert(i);
  }
  // The set gathers changes over all seeds. Equality therefore fails both for a byte outside the
  // envelopes that moved and for an envelope byte that no seed moved.
  EXPECT_EQ(changedBytes, envelopeBytes);

  // OSC 2: what Double mode alone uses, one group of panels' worth at a time.
  ParamLocks osc2;
  osc2.SetSet(zp::ParamSet::Osc2, true);
  for (const ParamDescriptor& d : zp::ProgramParameters()) {
    // OSC2's parameters lie at offsets 3 to 7 and from 71 on. Unused bits in those ranges stay
    // unlocked.
    EXPECT_EQ(osc2.IsLocked(d), zp::Lockable(d) && (d.offset >= 71 || (d.offset >= 3 && d.offset <= 7))) << d.name;
  }
  ParamLocks vdf2;
  vdf2.SetGroup(ParamGroup::Vdf2, true);
  for (const ParamDescriptor& d : zp::ProgramParameters()) {
    EXPECT_EQ(vdf2.IsLocked(d), d.group == ParamGroup::Vdf2 && zp::Lockable(d)) << d.name;
  }
}

TEST(ProgramVariation, MorphEndsAreTheTwoProgramsAndLockedParametersStayA) {
  std::mt19937 rng(10);
  for (int seed = 0; seed < kSeeds; ++seed) {
    const ProgramData a = seed % 2 == 0 ? Offered(rng) : AnyBytes(rng);
    // The remainders by 2 and 3 mix the sources: seed 0 has both programs offered, seed 1 both
    // random, seed 2 only A offered and seed 3 only B.
    const ProgramData b = seed % 3 == 0 ? Offered(rng) : AnyBytes(rng);
    const ParamLocks locks = seed % 4 == 0 ? ParamLocks() : SomeLocks(rng);
    EXPECT_EQ(zp::Morph(a, b, locks, 0), a) << seed;
    const ProgramData end = zp::Morph(a, b, locks, zp::kMorphPositionMax);
    // The mode and OSC1's multisound cross Drums together or not at all.
    const bool held = IsDrums(a) != IsDrums(b) && locks.IsLocked(Mode()) != locks.IsLocked(Osc1MultiSound());
    for (const ParamDescriptor& d : zp::ProgramParameters()) {
      // If just one of the pair is locked, the free one may not cross alone, so both stay with A.
      // Unused bits stay with A too, so the end need not equal B byte for byte.
      const bool staysA = !zp::Lockable(d) || locks.IsLocked(d) || (held && (&d == &Mode() || &d == &Osc1MultiSound()));
      EXPECT_EQ(zp::FieldBits(end, d), zp::FieldBits(staysA ? a : b, d)) << seed << ": " << d.name;
    }
    if (locks == ParamLocks()) {
      // A position beyond the maximum gives the same program as the maximum.
      EXPECT_EQ(end, zp::Morph(a, b, locks, 200));
    }
    if (HasFailure()) return;
  }
}

TEST(ProgramVariation, MorphBlendsNumbersAndSwitchesChoicesAtTheMiddle) {
  std::mt19937 rng(11);
  for (int seed = 0; seed < 100; ++seed) {
    const ProgramData a = Offered(rng);
    const ProgramData b = Offered(rng);
    const ParamLocks locks = SomeLocks(rng);
    const bool held = IsDrums(a) != IsDrums(b) && locks.IsLocked(Mode()) != locks.IsLocked(Osc1MultiSound());
    // Holds the last value of each unlocked number in table order. The locks are fixed for the
    // seed, so index k means the same parameter at every position.
    std::vector<int> previous;
    for (int position = 1; position < zp::kMorphPositionMax; ++position) {
      const ProgramData m = zp::Morph(a, b, locks, position);
      std::size_t k = 0;
      for (const ParamDescriptor& d : zp::ProgramParameters()) {
        const std::string where = std::to_string(seed) + " at " + std::to_string(position) + ": " + std::string(d.name);
        if (!zp::Lockable(d) || locks.IsLocked(d)) {
          EXPECT_EQ(zp::FieldBits(m, d), zp::FieldBits(a, d)) << where;
          continue;
        }
        // Holds at every position because both ends come from Offered; random bytes would not
        // guarantee it.
        EXPECT_TRUE(zp::HoldsOfferedValue(m, d)) << where;
        if (d.kind == zp::ParamKind::Number) {
          const int va = zp::FieldValue(a, d), vb = zp::FieldValue(b, d), v = zp::FieldValue(m, d);
          EXPECT_GE(v, std::min(va, vb)) << where;
          EXPECT_LE(v, std::max(va, vb)) << where;
          // On the way from A to B and never back.
          if (k < previous.size()) {
            // The product is negative only if the value moved against the direction from A to B.
            // From 80 to 20, a move from 50 to 48 gives -2 * -60 = 120.
            EXPECT_GE((v - previous[k]) * (vb - va), 0) << where;
          }
          if (position == 64) {
            // Doubling avoids halving an odd sum and allows 1.5 either side of the midpoint:
            // between 10 and 21, any value from 14 to 17 passes.
            EXPECT_LE(std::abs(2 * v - (va + vb)), 3) << where;
          }
          if (k >= previous.size()) previous.push_back(v);
          else previous[k] = v;
          ++k;
        } else {
          const bool crossesWithMode = held && (&d == &Mode() || &d == &Osc1MultiSound());
          // Ordered choices switch here as well, although their values have an order; only numbers
          // are blended.
          const bool toB = position >= 64 && !crossesWithMode;
          EXPECT_EQ(zp::FieldBits(m, d), zp::FieldBits(toB ? b : a, d)) << where;
        }
      }
    }
    if (HasFailure()) return;
  }
}

TEST(ProgramVariation, MorphAcrossDrumsNeverPutsAMultisoundInTheKitList) {
  ProgramData single = DefaultProgram();
  zp::SetFieldValue(single, Osc1MultiSound(), 50);
  ProgramData drums = DefaultProgram();
  zp::SetFieldValue(drums, Mode(), 2);
  zp::SetFieldValue(drums, Osc1MultiSound(), 3);
  for (const bool lockMode : {false, true}) {
    ParamLocks locks;
    // Locks exactly one of the pair, the case in which the other must not cross into or out of
    // Drums by itself.
    locks.SetLocked(lockMode ? Mode() : Osc1MultiSound(), true);
    for (const auto& [a, b] : {std::pair{single, drums}, std::pair{drums, single}}) {
      const ProgramData end = zp::Morph(a, b, locks, zp::kMorphPositionMax);
      // Both programs come from the same default, so byte 0 can differ only by the mode and byte 1
      // only by OSC1's number.
      EXPECT_EQ(end[0], a[0]);
      EXPECT_EQ(end[1], a[1]);
      EXPECT_TRUE(zp::HoldsOfferedValue(end, Osc1MultiSound()));
    }
  }
  // With both free they cross together, and position 64 is already on B's side.
  const ProgramData end = zp::Morph(single, drums, ParamLocks(), 64);
  EXPECT_EQ(end[0], drums[0]);
  EXPECT_EQ(end[1], drums[1]);
}

TEST(ProgramVariation, LockLinesComeBackAsTheLocksTheyWereMadeFrom) {
  EXPECT_EQ(zp::FormatLocks(ParamLocks()), "");
  EXPECT_EQ(zp::FormatLocks(ParamLocks::Default()), "OSC Basic/OSC Mode");
  ParamLocks some = ParamLocks::Default();
  some.SetGroup(ParamGroup::Vdf1, true);
  some.SetLocked(Find(ParamGroup::Vda2, "Release Time"), true);
  // A fully locked group shrinks to its title, while a partly locked one lists group and
  // parameter. Parsing ignores case and the spaces around separators.
  EXPECT_EQ(zp::FormatLocks(some), "OSC Basic/OSC Mode, VDF 1, VDA 2/Release Time");
  EXPECT_EQ(zp::ParseLocks("  osc basic/osc mode ,vdf 1,VDA 2 / release time  "), some);

  std::mt19937 rng(12);
  std::vector<ParamLocks> cases{ParamLocks(), ParamLocks::AllBut(zp::ParamSet::Envelopes),
                                ParamLocks::AllBut(zp::ParamSet::Osc1)};
  for (int i = 0; i < 200; ++i) cases.push_back(SomeLocks(rng));
  for (const ParamLocks& locks : cases) EXPECT_EQ(zp::ParseLocks(zp::FormatLocks(locks)), locks);
  // And through the settings file, a few of them.
  TempDir dir;
  const zp::platform::ProfileFile ini(dir.File("vxzp.ini"));
  for (const ParamLocks& locks : std::span(cases).first(8)) {
    const std::string line = zp::FormatLocks(locks);
    ASSERT_TRUE(ini.WriteString(zp::keys::kVariationSection, zp::keys::kLocks, line));
    // Read through a second ProfileFile. The fallback is no valid lock line, so a lost key cannot
    // pass for the empty line that the first case writes.
    EXPECT_EQ(zp::ParseLocks(zp::platform::ProfileFile(ini.Path()).GetString(zp::keys::kVariationSection,
                                                                             zp::keys::kLocks, "?")),
              locks)
        << line;
  }
  ParamLocks all;
  all.SetAll(true);
  EXPECT_EQ(zp::FormatLocks(all), "OSC Basic, VDF MG, Pitch EG, Modulation, After Touch, Color, VDF 1, VDA 1, "
                                  "Pitch MG 1, VDF 2, VDA 2, Pitch MG 2");
  // The separators never occur in the names they separate.
  for (const ParamDescriptor& d : zp::ProgramParameters()) {
    // A comma ends an entry and a slash parts group from parameter, so a name containing either
    // could not be read back.
    EXPECT_EQ(d.name.find_first_of(",/"), std::string_view::npos) << d.name;
    EXPECT_EQ(zp::GroupTitle(d.group).find_first_of(",/"), std::string_view::npos) << d.name;
  }
}

TEST(ProgramVariation, DamagedLockLinesAreRefusedWhole) {
  for (const std::string_view bad :
       {"VDF 3", "VDF 1/Cutof", "VDF 1/", "/Cutoff", ",", "OSC Basic/OSC Mode,", ", VDF 1", "VDF 1,,VDA 1",
        "OSC Basic/Unused Bits of Byte 0", "VDF 1//Cutoff", "VDF 1/Cutoff/Cutoff", "OSC Basic/OSC Mode; VDF 1",
        "VDF\t1\n", "\xff"}) {
    // One bad entry voids the line, even after a good one as in "OSC Basic/OSC Mode,". The caller
    // gets nullopt, which differs from the empty lock set that blanks give.
    EXPECT_EQ(zp::ParseLocks(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(zp::ParseLocks("   "), ParamLocks());
  // Unused bits are never locked, whatever is asked.
  ParamLocks locks;
  locks.SetAll(true);
  for (const ParamDescriptor& d : zp::ProgramParameters()) EXPECT_EQ(locks.IsLocked(d), zp::Lockable(d)) << d.name;
}

TEST(ProgramParameters, ScrollBarsAreNumbersAndOctavesAndMultisoundsOrderedChoices) {
  for (const ParamDescriptor& d : zp::ProgramParameters()) {
    const bool scrollBar = d.form == zp::ParamForm::Number || d.form == zp::ParamForm::SignedNumber ||
                           d.form == zp::ParamForm::NoteName;
    EXPECT_EQ(d.kind == zp::ParamKind::Number, scrollBar) << d.name;
    // Octave lists are known only by the end of their name, so renaming such a parameter affects
    // this check.
    const bool ordered = d.form == zp::ParamForm::MultiSound || d.name.ends_with("Octave");
    EXPECT_EQ(d.kind == zp::ParamKind::OrderedChoice, ordered) << d.name;
  }
}

}  // namespace
