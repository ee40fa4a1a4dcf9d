#pragma once
// Attaches one 32-bit value to a window (a dialog's control) so that code
// which did not create the control can find its data from the control alone.
// An ordered list: a window may have several records and lookups see the
// oldest; the list holds the controls of the one open dialog, so a linear
// scan is all it needs.

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace zp {

using WindowKey = const void*;

class WindowRefRegistry {
 public:
  // Shown when a record cannot be made: caption, text, and the window whose
  // parent owns the box.
  using OutOfMemoryReport = std::function<void(std::string_view caption, std::string_view text, WindowKey window)>;
  explicit WindowRefRegistry(OutOfMemoryReport report = {}) : report_(std::move(report)) {}

  void mc_SetWRefCon(WindowKey window, std::uint32_t value);
  // The value of the window's oldest record; 0 when it has none.
  std::uint32_t mc_GetWRefCon(WindowKey window) const;
  // Removes the window's oldest record; false when it had none.
  bool mc_RemoveWRefCon(WindowKey window);
  // Empties the registry, handing each value to `release` first.
  void mc_FreeAllWRefCon(const std::function<void(std::uint32_t)>& release = {});

  std::size_t Count() const { return records_.size(); }

 private:
  std::vector<std::pair<WindowKey, std::uint32_t>> records_;
  OutOfMemoryReport report_;
};

}  // namespace zp
