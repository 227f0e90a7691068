/*
 * Captures a window's pixels from the screen for UI tests. Capture lets Wine put pending painting
 * on screen, then copies the window's screen rectangle into a memory bitmap and reads it back as
 * 32-bit pixels. SaveBmp writes a capture to a BMP file. Contains, together with PixelOf, lets a
 * test ask whether an exact COLORREF colour appears anywhere in a capture.
 */
#include "tests/ui/screen_capture.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <type_traits>

#include "ui/win32/gdi_handles.h"

namespace zsetup::ui {

namespace {
// Releases a DC taken with GetDC(nullptr); unique_ptr holds the type HDC points to.
struct ScreenDcReleaser {
    void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcReleaser>;
}  // namespace

// Masks off the top byte, so only red, green and blue must match exactly.
bool Screenshot::Contains(std::uint32_t rgb) const {
    return std::any_of(pixels.begin(), pixels.end(), [rgb](std::uint32_t p) { return (p & 0xFFFFFF) == rgb; });
}

Screenshot Capture(HWND window) {
    // Wine puts what a window painted on the screen at the thread's next
    // paint or once it finds its queue empty: a look at a range no message
    // uses goes idle, and takes nothing from the queue.
    MSG none;
    PeekMessageW(&none, nullptr, WM_APP + 0x3FFF, WM_APP + 0x3FFF, PM_NOREMOVE);
    RECT r;
    // The window's full rectangle, frame included, in screen coordinates; the capture's size comes
    // from it.
    GetWindowRect(window, &r);
    Screenshot shot;
    shot.width = r.right - r.left;
    shot.height = r.bottom - r.top;
    ScreenDc screen(GetDC(nullptr));
    UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), shot.width, shot.height));
    // The old object is kept so the bitmap can be selected out again before GetDIBits reads it.
    HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
    // Copies from the screen at the window's position, so whatever covers the window is captured
    // too.
    BitBlt(memory.get(), 0, 0, shot.width, shot.height, screen.get(), r.left, r.top, SRCCOPY);
    SelectObject(memory.get(), old);
    BITMAPINFO info = TopDownBgraInfo(shot.width, shot.height);
    // One 32-bit word per pixel; the count is worked out in size_t.
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(shot.height), shot.pixels.data(), &info, DIB_RGB_COLORS);
    return shot;
}

void SaveBmp(const Screenshot& shot, const std::string& path) {
    const BITMAPINFOHEADER info = TopDownBgraInfo(shot.width, shot.height).bmiHeader;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    // The pixels follow the two headers directly: 14 + 40 bytes of headers, so a 100x50 capture
    // gives bfSize 54 + 20000 = 20054.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + shot.pixels.size() * 4);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    // The same header Capture used to read the pixels, so the rows are written in the order they
    // were captured.
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(shot.pixels.data()), static_cast<std::streamsize>(shot.pixels.size() * 4));
}

std::uint32_t PixelOf(COLORREF colour) {
    // Red goes to bits 16–23, green to 8–15 and blue to 0–7, the layout a 32-bit pixel has in its
    // low 24 bits. For example, RGB(255, 128, 0) gives 0xFF8000.
    return static_cast<std::uint32_t>(GetRValue(colour)) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
}

}  // namespace zsetup::ui
