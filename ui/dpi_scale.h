// A form is described at 96 dots per inch; on a screen of another density
// every length is multiplied by dpi / 96, so the wizard keeps its size in
// inches and its text stays sharp instead of being stretched by the system.
// At 96 every length is itself.
#pragma once

#include "ui/widget.h"

namespace zsetup::ui {

inline constexpr int kDesignDpi = 96;

class DpiScale {
public:
    // A dpi below 96 is taken as 96: nothing is drawn smaller than designed.
    explicit DpiScale(int dpi = kDesignDpi) : dpi_(dpi < kDesignDpi ? kDesignDpi : dpi) {}
    int dpi() const { return dpi_; }
    bool identity() const { return dpi_ == kDesignDpi; }
    // Rounded half away from zero, as MulDiv does.
    int Length(int v) const;
    // The edges scaled, not the size: controls that touch at 96 still touch,
    // and a row of controls never outgrows its parent.
    Rect Place(const Rect& r) const;

    bool operator==(const DpiScale& o) const { return dpi_ == o.dpi_; }
    bool operator!=(const DpiScale& o) const { return dpi_ != o.dpi_; }

private:
    int dpi_;
};

}  // namespace zsetup::ui
