// The window reference registry: order, first record wins, removal.

#include <gtest/gtest.h>

#include "app/window_ref_registry.h"

namespace {

// Takes one registry through recording, lookup, removal and freeing, so each expectation depends
// on the calls before it; the ints serve only as distinct addresses.
TEST(WindowRefRegistry, FirstRecordWinsAndRemovalRevealsTheNext) {
  zp::WindowRefRegistry r;
  int a = 0, b = 0, c = 0;
  // A window without a record reads as 0.
  EXPECT_EQ(r.mc_GetWRefCon(&a), 0u);
  r.mc_SetWRefCon(&a, 1);
  r.mc_SetWRefCon(&a, 2);
  EXPECT_EQ(r.mc_GetWRefCon(&a), 1u);
  EXPECT_TRUE(r.mc_RemoveWRefCon(&a));
  EXPECT_EQ(r.mc_GetWRefCon(&a), 2u);
  EXPECT_FALSE(r.mc_RemoveWRefCon(&b));
  EXPECT_EQ(r.Count(), 1u);
  r.mc_SetWRefCon(&b, 3);
  r.mc_SetWRefCon(&c, 4);
  EXPECT_TRUE(r.mc_RemoveWRefCon(&b));  // the middle one
  EXPECT_EQ(r.mc_GetWRefCon(&a), 2u);
  EXPECT_EQ(r.mc_GetWRefCon(&c), 4u);
  std::vector<std::uint32_t> released;
  r.mc_FreeAllWRefCon([&](std::uint32_t v) { released.push_back(v); });
  // Values come in the order recorded; 1 and 3 left with their removals.
  EXPECT_EQ(released, (std::vector<std::uint32_t>{2, 4}));
  EXPECT_EQ(r.Count(), 0u);
}

}  // namespace
