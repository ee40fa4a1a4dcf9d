#pragma once
// A parameter's place in the table, found as the user names it: by the
// panel's title and the parameter's name ("VDF 1", "Cutoff").

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "program/program_parameters.h"

namespace zp::testing {

inline std::size_t Param(std::string_view group, std::string_view name) {
  const auto table = ProgramParameters();
  const auto it = std::find_if(table.begin(), table.end(), [&](const ParamDescriptor& d) {
    return GroupTitle(d.group) == group && d.name == name;
  });
  EXPECT_NE(it, table.end()) << group << "/" << name;
  return static_cast<std::size_t>(it - table.begin());
}

}  // namespace zp::testing
