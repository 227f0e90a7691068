/*
 * Loads comctl32 through LoadSystemDll, resolves the four functions the view calls through it, and
 * registers the progress bar class. If any of these steps fails, a Win32Error fault is returned
 * and no object is made. The returned object owns the module handle, so its function pointers stay
 * valid while it lives.
 */
#include "ui/win32/common_controls.h"

#include "base/win32/win32_error.h"

namespace zsetup::ui {

Outcome<CommonControls> CommonControls::Load() {
    CommonControls c;
    c.module_ = LoadSystemDll(L"comctl32.dll");
    if (!c.module_) return Win32Error("cannot load the common controls (comctl32.dll)");
    HMODULE m = c.module_.get();
    const auto init = ModuleFunction<decltype(&::InitCommonControlsEx)>(m, "InitCommonControlsEx");
    c.set_subclass_ = ModuleFunction<decltype(set_subclass_)>(m, "SetWindowSubclass");
    c.remove_subclass_ = ModuleFunction<decltype(remove_subclass_)>(m, "RemoveWindowSubclass");
    c.def_subclass_proc_ = ModuleFunction<decltype(def_subclass_proc_)>(m, "DefSubclassProc");
    if (!init || !c.set_subclass_ || !c.remove_subclass_ || !c.def_subclass_proc_)
        return Win32Error("comctl32.dll lacks a function the wizard uses");
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS};
    if (!init(&icc)) return Win32Error("cannot register the progress bar class");
    return c;
}

}  // namespace zsetup::ui
