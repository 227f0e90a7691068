/*
 * Carries out ShadowWindows with Win32 calls. Owner queries look up the form's handle through the
 * view. The shadow popup is registered and created lazily by EnsureWindow on the first PlaceShadow
 * or PushImage. Images pass through a temporary DIB section in a memory DC: DrawOutline paints the
 * owner's region or rectangle into one and copies its bits into the mask, and PushImage copies the
 * premultiplied image into one and hands it to UpdateLayeredWindow. The window procedure keeps
 * this object in the window's user data so that destruction can release the handle.
 */
#include "decor/win32/win32_shadow_windows.h"

#include "base/win32/win32_error.h"
#include "ui/win32/window_classes.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace zsetup {

namespace {

constexpr wchar_t kShadowClass[] = L"ZsetupShadow";

// A 32-bpp top-down DIB section in a memory DC: its bits are laid out as a
// BgraImage of the same size.
class DibSurface {
public:
    static Outcome<DibSurface> Make(int width, int height) {
        DibSurface s;
        s.dc_.reset(CreateCompatibleDC(nullptr));
        if (!s.dc_) return Win32Error("cannot create a memory device context");
        const BITMAPINFO info = ui::TopDownBgraInfo(width, height);
        s.bitmap_.reset(CreateDIBSection(s.dc_.get(), &info, DIB_RGB_COLORS, &s.bits_, nullptr, 0));
        if (!s.bitmap_) return Win32Error("cannot create a DIB section");
        s.selection_ = std::make_unique<ui::SelectedObject>(s.dc_.get(), s.bitmap_.get());
        // Four bytes per pixel and no row padding match BgraImage's layout, so one memcpy moves
        // the whole image; for example, 10 x 4 pixels is 160 bytes.
        s.size_ = static_cast<std::size_t>(width) * height * 4;
        return s;
    }
    HDC dc() const { return dc_.get(); }
    void CopyFrom(const BgraImage& image) { std::memcpy(bits_, image.pixels().data(), size_); }
    void CopyTo(BgraImage& image) const {
        GdiFlush();  // GDI may still be drawing into the bits
        std::memcpy(image.pixels().data(), bits_, size_);
    }

private:
    DibSurface() = default;

    ui::UniqueMemoryDc dc_;
    ui::UniqueBitmap bitmap_;
    std::unique_ptr<ui::SelectedObject> selection_;  // undone before the bitmap is deleted
    void* bits_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace

LRESULT CALLBACK Win32ShadowWindows::WindowProc(HWND w, UINT id, WPARAM wparam, LPARAM lparam) {
    switch (id) {
    case WM_NCCREATE:
        // lpCreateParams carries the this pointer given to CreateWindowExW, so WM_NCDESTROY can
        // find the object later.
        SetWindowLongPtrW(w, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
        break;
    case WM_NCHITTEST: return HTTRANSPARENT;  // clicks go to what lies below
    case WM_ERASEBKGND: DefWindowProcW(w, id, wparam, lparam); return 1;
    case WM_NCDESTROY:
        // Destroyed with its owner, the application window: the handle is gone.
        if (auto* self = reinterpret_cast<Win32ShadowWindows*>(GetWindowLongPtrW(w, GWLP_USERDATA)))
            self->window_.release();
        break;
    default: break;
    }
    return DefWindowProcW(w, id, wparam, lparam);
}

bool Win32ShadowWindows::OwnerExists(const ui::Form& owner) const { return view_.window(owner) != nullptr; }

WindowState Win32ShadowWindows::OwnerState(const ui::Form& owner) const {
    HWND w = view_.window(owner);
    // Minimized is tested first, so a window minimized from the maximized state reports Minimized.
    if (IsIconic(w)) return WindowState::Minimized;
    return IsZoomed(w) ? WindowState::Maximized : WindowState::Normal;
}

OwnerBounds Win32ShadowWindows::Bounds(const ui::Form& owner) const {
    RECT r;
    GetWindowRect(view_.window(owner), &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

ui::DpiScale Win32ShadowWindows::Scale(const ui::Form&) const { return view_.scale(); }

WindowPosition Win32ShadowWindows::ReadWindowPos(std::intptr_t lparam) const {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lparam);
    return {pos->x, pos->y, pos->flags};
}

void Win32ShadowWindows::UpdateOwner(const ui::Form& owner, unsigned flags) {
    // The zero position and size have no effect because the caller passes NoSize and NoMove.
    SetWindowPos(view_.window(owner), nullptr, 0, 0, 0, 0, flags);
}

void Win32ShadowWindows::PlaceShadow(const ui::Form& owner, bool below_owner, int x, int y, int width, int height,
                                     unsigned flags) {
    const auto shadow = EnsureWindow();
    if (!shadow) return report_(shadow.fault());
    // Passing the owner as insert-after puts the shadow directly below it; the call that does not
    // ask for this passes NoZOrder, so the null handle is not used.
    SetWindowPos(*shadow, below_owner ? view_.window(owner) : nullptr, x, y, width, height, flags);
}

Outcome<HWND> Win32ShadowWindows::EnsureWindow() {
    if (!window_) {
        // Class style 0x28: CS_DBLCLKS | CS_OWNDC.
        if (auto registered = ui::RegisterWindowClass(kShadowClass, CS_DBLCLKS | CS_OWNDC, WindowProc,
                                                      reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
            !registered)
            return registered.fault();
        // Passing this as the creation parameter lets WM_NCCREATE store it, and WS_EX_LAYERED is
        // what the later UpdateLayeredWindow call requires.
        window_.reset(CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE, kShadowClass, L"", WS_POPUP,
                                      0, 0, 0, 0, view_.application_window(), nullptr, GetModuleHandleW(nullptr),
                                      this));
        if (!window_) return Win32Error("cannot create the shadow window");
    }
    return window_.get();
}

void Win32ShadowWindows::DrawOutline(const ui::Form& owner, BgraImage& mask, int margin) {
    HWND w = view_.window(owner);
    const auto made = DibSurface::Make(mask.width(), mask.height());
    if (!made) return report_(made.fault());
    const DibSurface& surface = *made;
    HDC dc = surface.dc();
    ui::UniqueBrush black(CreateSolidBrush(0)), white(CreateSolidBrush(0xFFFFFF));
    const RECT all = {0, 0, mask.width(), mask.height()};
    FillRect(dc, &all, black.get());

    // A one-pixel region is made once and then reused as the buffer that GetWindowRgn fills.
    if (!RegionCache) RegionCache.reset(CreateRectRgn(0, 0, 1, 1));
    // A simple, empty or missing region: the whole window rectangle.
    if (GetWindowRgn(w, RegionCache.get()) != COMPLEXREGION) RegionCache.reset();
    RECT r;
    if (RegionCache) {
        // The region is in window coordinates, so shifting it by the margin puts it at (margin,
        // margin) in the mask; clipping to it and filling its bounding box paints exactly the
        // region white.
        OffsetRgn(RegionCache.get(), margin, margin);
        SelectClipRgn(dc, RegionCache.get());
        GetRgnBox(RegionCache.get(), &r);
    } else {
        GetWindowRect(w, &r);
        // Moves the rectangle to (margin, margin): a window at (200, 100) sized 400 x 300 becomes
        // (16, 16) to (416, 316) at margin 16.
        OffsetRect(&r, -r.left + margin, -r.top + margin);
    }
    FillRect(dc, &r, white.get());
    SelectClipRgn(dc, nullptr);
    surface.CopyTo(mask);
}

void Win32ShadowWindows::PushImage(const BgraImage& premultiplied, const BlendFunction& blend) {
    const auto shadow = EnsureWindow();
    if (!shadow) return report_(shadow.fault());
    auto made = DibSurface::Make(premultiplied.width(), premultiplied.height());
    if (!made) return report_(made.fault());
    DibSurface& surface = *made;
    surface.CopyFrom(premultiplied);
    SIZE size = {premultiplied.width(), premultiplied.height()};
    POINT source = {0, 0};
    BLENDFUNCTION b = {blend.BlendOp, blend.BlendFlags, blend.SourceConstantAlpha, blend.AlphaFormat};
    // The null destination point keeps the shadow where PlaceShadow put it; ULW_ALPHA with the
    // blend's source-alpha format applies each pixel's own alpha.
    UpdateLayeredWindow(*shadow, nullptr, nullptr, &size, surface.dc(), &source, 0, &b, ULW_ALPHA);
}

}  // namespace zsetup
