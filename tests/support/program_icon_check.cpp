// program_icon_check PROGRAM.exe: loads the program's icon 1 at each size it
// is drawn at in Explorer's lists (32 and 48 pixels) the way the shell does,
// from the file's resources, and fails unless each comes out at that size with
// both clear and solid pixels, the outline of a drawn icon. Its images are
// stored PNG-compressed, which Windows reads from Vista on.
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

struct Module {
    HMODULE handle;
    ~Module() {
        if (handle) FreeLibrary(handle);
    }
};
struct Icon {
    HICON handle;
    ~Icon() {
        if (handle) DestroyIcon(handle);
    }
};
struct Bitmap {
    HBITMAP handle;
    ~Bitmap() {
        if (handle) DeleteObject(handle);
    }
};
struct ScreenDc {
    HDC handle = GetDC(nullptr);
    ~ScreenDc() { ReleaseDC(nullptr, handle); }
};

bool CheckSize(HMODULE program, int size) {
    const Icon icon{static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0))};
    if (!icon.handle) {
        std::printf("icon 1 does not load at %d pixels (error %lu)\n", size, GetLastError());
        return false;
    }
    ICONINFO info{};
    if (!GetIconInfo(icon.handle, &info)) {
        std::printf("no bitmaps for the %d-pixel icon\n", size);
        return false;
    }
    const Bitmap color{info.hbmColor}, mask{info.hbmMask};
    BITMAP shape{};
    if (!color.handle || !GetObjectW(color.handle, sizeof shape, &shape) || shape.bmWidth != size ||
        shape.bmHeight != size) {
        std::printf("the %d-pixel icon's colour bitmap is %ldx%ld\n", size, shape.bmWidth, shape.bmHeight);
        return false;
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size;
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    const ScreenDc dc;
    if (GetDIBits(dc.handle, color.handle, 0, static_cast<UINT>(size), pixels.data(), &format, DIB_RGB_COLORS) !=
        size) {
        std::printf("the %d-pixel icon's pixels cannot be read\n", size);
        return false;
    }
    int clear = 0, solid = 0;
    for (DWORD p : pixels) {
        const DWORD alpha = p >> 24;
        if (alpha == 0) ++clear;
        if (alpha == 255) ++solid;
    }
    if (clear == 0 || solid == 0) {
        std::printf("the %d-pixel icon has %d clear and %d solid pixels\n", size, clear, solid);
        return false;
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("usage: program_icon_check PROGRAM.exe\n");
        return 2;
    }
    const Module program{LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)};
    if (!program.handle) {
        std::printf("cannot open %ls (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    const bool ok = CheckSize(program.handle, 32) & CheckSize(program.handle, 48);
    return ok ? 0 : 1;
}
