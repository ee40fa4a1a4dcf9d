#pragma once
// A value part of the way from one whole number to another, as a knob's
// position or a morph's gives it.

namespace zp {

// a + (b - a) * num / den, rounded to the nearest, halves away from zero;
// num not negative, den above 0.
constexpr int Interpolated(int a, int b, int num, int den) {
  const int step = (b - a) * num;
  return a + (step >= 0 ? (step + den / 2) / den : -((-step + den / 2) / den));
}

}  // namespace zp
