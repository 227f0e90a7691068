// A view for a test of real windows: a fault opening it fails the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "ui/win32/win32_view.h"

namespace zsetup::testing {

inline std::unique_ptr<ui::Win32View> OpenView(ui::Form& form, ui::ViewOptions options = {}) {
    auto view = ui::Win32View::Open(form, std::move(options));
    if (!view) {
        ADD_FAILURE() << "the view did not open: " << view.fault().text;
        return nullptr;
    }
    return std::move(*view);
}

}  // namespace zsetup::testing
