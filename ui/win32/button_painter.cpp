/*
 * Paints an owner-drawn button into a device context. The parent's colour fills the bounds first.
 * A rounded face with its border goes over it. The folder glyph or the caption then goes into the
 * content area, shifted by the look's offset. A focus rectangle comes last when the look asks for
 * one. Each brush and pen is made per call and selected only for the scope that uses it. If a
 * brush or pen cannot be made, its fault is returned and the button stays drawn only as far as it
 * got.
 */
#include "ui/win32/button_painter.h"

#include <iterator>

#include "ui/win32/gdi_handles.h"

namespace zsetup::ui {

namespace {

constexpr int kCorner = 6;  // the rounded corners' ellipse size
constexpr int kFocusInset = 3;

// Returns a Fault instead of a null handle, so callers can stop with an Outcome.
Outcome<UniqueBrush> Brush(COLORREF colour) {
    UniqueBrush brush(CreateSolidBrush(colour));
    if (!brush) return Fault{"cannot create a brush"};
    return brush;
}

Outcome<UniquePen> Pen(COLORREF colour, int width) {
    UniquePen pen(CreatePen(PS_SOLID, width, colour));
    if (!pen) return Fault{"cannot create a pen"};
    return pen;
}

// A 16 x 12 folder (at 96 dpi) centred in r: a tab on the left of its top edge.
Outcome<void> DrawFolder(HDC dc, const RECT& r, const ButtonLook& look, const DpiScale& s) {
    // Centres the design-size glyph. For example, a 96 dpi rect from 0 to 100 wide gives x = (0 +
    // 100 - 16) / 2 = 42.
    const int x = (r.left + r.right - s.Length(16)) / 2, y = (r.top + r.bottom - s.Length(12)) / 2;
    auto at = [&](int dx, int dy) { return POINT{x + s.Length(dx), y + s.Length(dy)}; };
    // The outline runs from the tab's left corner up over the tab, down its slope to the top edge,
    // and round the body.
    const POINT outline[] = {at(0, 0), at(6, 0), at(8, 2), at(15, 2), at(15, 11), at(0, 11)};
    const auto pen = Pen(look.text, s.Length(1));
    if (!pen) return pen.fault();
    const auto fill = Brush(look.glyph);
    if (!fill) return fill.fault();
    // Both objects are deselected when this scope ends, before the pen and brush they hold are
    // deleted.
    const SelectedObject with_pen(dc, pen->get()), with_brush(dc, fill->get());
    Polygon(dc, outline, static_cast<int>(std::size(outline)));
    const POINT flap_from = at(0, 4), flap_to = at(16, 4);  // the front flap
    MoveToEx(dc, flap_from.x, flap_from.y, nullptr);
    LineTo(dc, flap_to.x, flap_to.y);
    return {};
}

}  // namespace

Outcome<void> PaintButton(HDC dc, const ButtonFace& f, const ButtonLook& look) {
    const auto background = Brush(f.background);
    if (!background) return background.fault();
    FillRect(dc, &f.bounds, background->get());
    const DpiScale& s = f.scale;
    {
        // A wider pen straddles its line: the outline moves in to stay whole
        // and as thick on every side.
        const int line = s.Length(1), before = line / 2, after = (line - 1) / 2;
        const auto border = Pen(look.border, line);
        if (!border) return border.fault();
        const auto face = Brush(look.face);
        if (!face) return face.fault();
        const SelectedObject with_pen(dc, border->get()), with_brush(dc, face->get());
        // The inset is worked out from the line width: a line of 3 gives before 1 and after 1, and
        // a line of 2 gives before 1 and after 0.
        RoundRect(dc, f.bounds.left + before, f.bounds.top + before, f.bounds.right - after, f.bounds.bottom - after,
                  s.Length(kCorner), s.Length(kCorner));
    }
    RECT content = f.bounds;
    // A pressed look moves the glyph or text down and right by its scaled shift. The face and
    // focus rectangle do not move.
    OffsetRect(&content, s.Length(look.shift), s.Length(look.shift));
    if (f.folder_glyph) {
        if (auto drawn = DrawFolder(dc, content, look, s); !drawn) return drawn;
    } else {
        const SelectedObject with_font(dc, f.font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, look.text);
        DrawTextW(dc, f.text.c_str(), static_cast<int>(f.text.size()), &content,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (look.focus_rect) {
        RECT focus = f.bounds;
        InflateRect(&focus, -s.Length(kFocusInset), -s.Length(kFocusInset));
        // DrawFocusRect draws its dots from the DC's colours, so they are reset from the text
        // colour set above.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &focus);
    }
    return {};
}

}  // namespace zsetup::ui
