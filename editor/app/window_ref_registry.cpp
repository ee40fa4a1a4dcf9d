/*
 * Keeps window and value pairs in the order they arrive: setting appends and never replaces, so
 * reading and removing both take the first match, the oldest.
 */
#include "app/window_ref_registry.h"

#include <algorithm>
#include <new>

namespace zp {

void WindowRefRegistry::mc_SetWRefCon(WindowKey window, std::uint32_t value) {
  try {
    records_.emplace_back(window, value);
  } catch (const std::bad_alloc&) {
    // The record of a window handle and a 32-bit value is 6 bytes.
    if (report_) report_("mc_SetWRefCon", "LocalAlloc = NULL [6]", window);
  }
}

std::uint32_t WindowRefRegistry::mc_GetWRefCon(WindowKey window) const {
  const auto it = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.first == window; });
  // A stored 0 reads the same as no record.
  return it == records_.end() ? 0 : it->second;
}

bool WindowRefRegistry::mc_RemoveWRefCon(WindowKey window) {
  const auto it = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.first == window; });
  if (it == records_.end()) return false;
  records_.erase(it);
  return true;
}

void WindowRefRegistry::mc_FreeAllWRefCon(const std::function<void(std::uint32_t)>& release) {
  if (release) {
    // The list is still full while `release` runs, so the callback must not add or remove records,
    // which would invalidate this loop.
    for (const auto& r : records_) release(r.second);
  }
  records_.clear();
}

}  // namespace zp
