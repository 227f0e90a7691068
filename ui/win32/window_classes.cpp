/*
 * Registers the view's window classes, all sharing one procedure that sends each message to the
 * MessageTarget passed as the window's creation parameter. That pointer is stored in the window's
 * GWLP_USERDATA when WM_NCCREATE arrives and read back for every message.
 */
#include "ui/win32/window_classes.h"

#include "base/win32/win32_error.h"

namespace zsetup::ui {

namespace {

LRESULT CALLBACK DispatchToTarget(HWND window, UINT id, WPARAM wparam, LPARAM lparam) {
    if (id == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        // Stored before forwarding, so WM_NCCREATE itself and every later message reach the
        // target.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Messages before WM_NCCREATE (WM_GETMINMAXINFO) have no target yet.
    auto* target = reinterpret_cast<MessageTarget*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!target) return DefWindowProcW(window, id, wparam, lparam);
    return target->HandleMessage(window, id, wparam, lparam);
}

}  // namespace

Outcome<void> RegisterWindowClass(const wchar_t* name, UINT style, WNDPROC proc, HBRUSH background) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    // A class already registered by an earlier call in this process counts as success; only other
    // failures become faults.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return Win32Error("cannot register the window class");
    return {};
}

Outcome<void> RegisterWindowClasses() {
    // No background brush: the view paints it on WM_ERASEBKGND in the widget's colour.
    for (const auto& [name, style] : {std::pair{kApplicationClass, 0u}, std::pair{kFormClass, UINT{CS_DBLCLKS}},
                                      std::pair{kContainerClass, UINT{CS_DBLCLKS}}})
        if (auto registered = RegisterWindowClass(name, style, DispatchToTarget, nullptr); !registered)
            return registered;
    return {};
}

}  // namespace zsetup::ui
