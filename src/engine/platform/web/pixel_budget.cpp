// The canvas's pixel budget: the ratio it gives and how frame times move it.
#include "engine/platform/web/pixel_budget.h"

#include <algorithm>
#include <cmath>

namespace eng {

// ratio() turns the pixel budget into a canvas scale, while frame() gathers intervals into a
// window and moves the budget by their mean. Both share pixels_, so a ratio must be asked for
// again once frame() returns true.
PixelBudget::PixelBudget(double fixedPixels)
    : pixels_(fixedPixels > 0 ? fixedPixels : kStartPixels), fixed_(fixedPixels > 0) {}

double PixelBudget::ratio(double cssWidth, double cssHeight, double deviceRatio) const {
  const double area = cssWidth * cssHeight;
  if (area <= 0 || deviceRatio <= 0) return deviceRatio > 0 ? deviceRatio : 1;
  // With a budget of 1,000,000, an 800 by 500 canvas on a ratio-2 device gets sqrt(2.5), about
  // 1.58.
  const double capped = std::min(deviceRatio, std::sqrt(pixels_ / area));
  return std::max(capped, std::min(deviceRatio, 1.0));
}

bool PixelBudget::frame(double intervalMs, bool drawn, double fullPixels, bool whole) {
  const bool follows = drawn && lastDrawn_;
  lastDrawn_ = drawn;
  if (fixed_) return false;
  if (!follows) {
    count_ = 0;
    sum_ = 0;
    partOnly_ = false;
    return false;
  }
  sum_ += intervalMs;
  partOnly_ = partOnly_ || !whole;
  // At 100 ms a frame the window closes after 8 frames; at 200 ms it waits for the sixth.
  if (++count_ < kWindow && (sum_ < kWindowMs || count_ < kMinWindow)) return false;
  const double mean = sum_ / count_;
  const bool proves = !partOnly_;
  count_ = 0;
  sum_ = 0;
  partOnly_ = false;
  const double before = pixels_;
  if (mean > kSlowMs) {
    goodWindows_ = 0;
    shrunk_ = true;
    pixels_ = std::max(kMinPixels, pixels_ / kStep);
  } else if (mean < kFastMs && pixels_ < fullPixels && proves) {
    if (++goodWindows_ >= (shrunk_ ? 2 * kProveWindows : kProveWindows)) {
      goodWindows_ = 0;
      pixels_ = std::min(fullPixels, pixels_ * kStep);
    }
  } else {
    // Middling speed, a partial window or a full-size budget also breaks the run of good windows.
    goodWindows_ = 0;
  }
  // A canvas already below the budget does not change when the budget moves above it.
  return pixels_ != before && std::min(pixels_, fullPixels) != std::min(before, fullPixels);
}

}  // namespace eng
