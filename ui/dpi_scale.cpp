/*
 * Scales design lengths and rectangles to the screen's dpi.
 */
#include "ui/dpi_scale.h"

#include <cstdint>

namespace zsetup::ui {

int DpiScale::Length(int v) const {
    // The 64-bit product keeps a large length at a high dpi from overflowing int; e.g. 10 at 144
    // dpi is 1440, plus 48, over 96 gives 15.
    const std::int64_t product = static_cast<std::int64_t>(v) * dpi_;
    const std::int64_t half = kDesignDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi));
}

Rect DpiScale::Place(const Rect& r) const {
    const int left = Length(r.left), top = Length(r.top);
    return {left, top, Length(r.left + r.width) - left, Length(r.top + r.height) - top};
}

}  // namespace zsetup::ui
