// A widget's control ID: where it stands in PreOrder(form) (ui/widget.h). The
// Win32 view uses the position as the child window's control ID, so a driver
// that builds the same form description can find a control by the widget's
// name. The programs number their windows with PreOrder and never ask.
#pragma once

#include <string>
#include <vector>

#include "ui/widget.h"

namespace zsetup::ui {

// A program fault (FailProgram) when no widget has that name.
int ControlId(Widget& form, const std::string& name);

}  // namespace zsetup::ui
