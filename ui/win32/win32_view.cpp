/*
 * Builds and runs the Win32 windows for a Form description. Open loads the common controls. Build
 * creates an application window, the form window and one child window per widget, in pre-order.
 * Run pumps messages until the loop quits. Each Control pairs a widget with its window and is
 * indexed both ways, in by_widget_ and by_window_; every handler looks controls up there. The form
 * reports later changes through Changed and Repaint. Fonts and brushes are cached by value for the
 * view's life, with sizes scaled by scale_, which follows the window's DPI.
 */
#include "ui/win32/win32_view.h"

#include <utility>

#include "base/program_fault.h"
#include "base/win32/system_dlls.h"
#include "base/win32/win32_error.h"
#include "imaging/resize.h"
#include "text/win32/wide_text.h"
#include "ui/button_look.h"
#include "ui/tab_order.h"
#include "ui/win32/button_painter.h"

namespace zsetup::ui {

namespace {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// Shared by the form's creation and by FormWindowSize, so the window size computed always matches
// these styles.
constexpr DWORD kFormStyle = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// The window's density: GetDpiForWindow where Windows has it (10 and
// later), else the screen's, which is what a system-aware program is told.
int WindowDpi(HWND w) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Resolved at run time, once, into a function static. A zero returned for the window also
    // falls through to the screen's density.
    static const auto get_dpi =
        ModuleFunction<GetDpiForWindowFunction>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    if (get_dpi)
        if (const UINT dpi = get_dpi(w)) return static_cast<int>(dpi);
    HDC screen = GetDC(nullptr);
    // Without a screen DC the density falls back to kDesignDpi.
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi;
}

// The window class and styles a widget's child window is made with. CreateChild adds WS_CHILD,
// visibility and the disabled state on top.
struct ChildClass {
    const wchar_t* name;
    DWORD style;
    DWORD ex_style;
};

ChildClass ClassOf(const Widget& w) {
    const DWORD text = SS_NOPREFIX;  // captions are shown byte for byte: no '&' mnemonics
    switch (w.kind()) {
    case Kind::Panel:
    case Kind::PageControl:
    case Kind::Page: return {kContainerClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    // word_wrap chooses between wrapped text and a single line clipped at the right.
    case Kind::Label: return {L"STATIC", text | (w.word_wrap ? SS_LEFT : SS_LEFTNOWORDWRAP), 0};
    // SS_NOTIFY makes the static send STN_CLICKED, which OnCommand turns into Click.
    case Kind::LinkLabel: return {L"STATIC", text | SS_LEFTNOWORDWRAP | SS_NOTIFY | WS_TABSTOP, 0};
    case Kind::Edit: return {L"EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0};
    case Kind::TextBox:
        return {L"EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0};
    // This class exists only because CommonControls::Load registered it.
    case Kind::ProgressBar: return {PROGRESS_CLASSW, PBS_SMOOTH, 0};
    case Kind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    // Owner-drawn: the parent gets WM_DRAWITEM and hands it to DrawPicture.
    case Kind::Picture: return {L"STATIC", SS_OWNERDRAW, 0};
    case Kind::Bevel: return {L"STATIC", SS_ETCHEDHORZ, 0};
    case Kind::PushButton:
    case Kind::ImageButton: return {L"BUTTON", BS_OWNERDRAW | WS_TABSTOP, 0};  // drawn in the theme
    case Kind::Form: break;
    }
    // The form is index 0 of the pre-order and Build creates it itself, so only a form nested
    // among the children reaches this.
    FailProgram("a form cannot be the child " + w.name());
}

COLORREF SystemWindowColour() { return GetSysColor(COLOR_WINDOW); }

// True when w or any descendant holds the keyboard focus. Callers check this before changing the
// window.
bool HasFocusWithin(HWND w) {
    HWND focus = GetFocus();
    return focus && (focus == w || IsChild(w, focus));
}

}  // namespace

// If Build fails, the fault is returned and the unique_ptr destroys the half-made view. Its
// destructor then finds the form not attached and only destroys the windows made so far.
Outcome<std::unique_ptr<Win32View>> Win32View::Open(Form& form, ViewOptions options) {
    auto common_controls = CommonControls::Load();
    if (!common_controls) return common_controls.fault();
    std::unique_ptr<Win32View> view(new Win32View(form, std::move(options), std::move(*common_controls)));
    // A view that stops halfway takes down what it made as it goes.
    if (auto built = view->Build(); !built) return built.fault();
    return view;
}

Win32View::Win32View(Form& form, ViewOptions options, CommonControls common_controls)
    : form_(form), options_(std::move(options)), common_controls_(std::move(common_controls)) {}

// Order matters here: window classes first, then the application window that owns the form. The
// form must exist before its density can be read, and every child before fonts are applied across
// the tree. The view attaches to the form last, only once all of it succeeded; the destructor
// relies on that.
Outcome<void> Win32View::Build() {
    Form& form = form_;
    if (auto registered = RegisterWindowClasses(); !registered) return registered;

    // A zero-sized popup at the screen centre. Its WM_CLOSE is turned into a close request in
    // HandleMessage.
    application_.reset(CreateWindowExW(0, kApplicationClass, GbkToWide(form.application_title()).c_str(),
                                       WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, GetSystemMetrics(SM_CXSCREEN) / 2,
                                       GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr, Instance(),
                                       static_cast<MessageTarget*>(this)));
    if (!application_) return Win32Error("cannot create the application window");

    // Made at the description's size first: only a window can tell the
    // density of the screen it is on.
    const SIZE size = FormWindowSize();
    auto control = std::make_unique<Control>(Control{&form, nullptr, {}, {}, {}, false});
    control->window.reset(CreateWindowExW(kFormExStyle, kFormClass, GbkToWide(form.caption()).c_str(), kFormStyle, 0, 0,
                                          size.cx, size.cy, application_.get(), nullptr, Instance(),
                                          static_cast<MessageTarget*>(this)));
    if (!control->window) return Win32Error("cannot create the window of " + form.name());
    // Registered before any child is made, because CreateChild finds each parent's window through
    // by_widget_.
    by_widget_[&form] = control.get();
    by_window_[control->window.get()] = control.get();
    // The first size was computed with scale_ as first constructed. It is redone below only when
    // the real density needs it.
    scale_ = DpiScale(WindowDpi(control->window.get()));
    controls_.push_back(std::move(control));
    if (!scale_.identity()) {
        const SIZE scaled = FormWindowSize();
        SetWindowPos(window(form), nullptr, 0, 0, scaled.cx, scaled.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    const std::vector<Widget*> all = PreOrder(form);
    // Index 0 is the form. Each child's index becomes its control ID, and pre-order guarantees the
    // parent's window already exists.
    for (std::size_t id = 1; id < all.size(); ++id)
        if (auto made = CreateChild(*all[id], static_cast<int>(id)); !made) return made;
    if (auto fonts = ApplyFonts(form); !fonts) return fonts;
    if (auto region = ApplyRegion(); !region) return region;

    // This default handler exists only once every window does. A form may replace it;
    // HandleMessage falls back to DefaultFormProc when none is set.
    form.SetWindowProc([this](const Message& m) { return DefaultFormProc(m); });
    form.AttachView(this);
    return {};
}

Win32View::~Win32View() {
    if (form_.view() == this) {  // not so when the windows could not all be made
        form_.AttachView(nullptr);
        form_.SetWindowProc(nullptr);
    }
    DestroyWindows();
}

Outcome<void> Win32View::CreateChild(Widget& widget, int id) {
    const ChildClass cls = ClassOf(widget);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | cls.style;
    if (widget.visible()) style |= WS_VISIBLE;
    if (!widget.enabled()) style |= WS_DISABLED;
    // Widget bounds are in design pixels; Place converts them to the window's density.
    const Rect b = scale_.Place(widget.bounds());
    HWND parent = window(*widget.parent());
    auto control = std::make_unique<Control>(Control{&widget, nullptr, {}, {}, {}, false});
    control->window.reset(CreateWindowExW(
        cls.ex_style, cls.name, GbkToWide(widget.caption()).c_str(), style, b.left, b.top, b.width, b.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), static_cast<MessageTarget*>(this)));
    HWND w = control->window.get();
    // Messages sent during CreateWindowExW arrive before the maps know this window. HandleMessage
    // passes those to DefWindowProcW.
    if (!w) return Win32Error("cannot create the window of " + widget.name());
    // Windows puts a new child behind its siblings; a later widget lies in front.
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    by_widget_[&widget] = control.get();
    by_window_[w] = control.get();
    Control& c = *control;
    controls_.push_back(std::move(control));

    // Screen readers ask each control what it is; containers keep the system's answer.
    if (widget.kind() != Kind::Panel && widget.kind() != Kind::PageControl && widget.kind() != Kind::Page)
        common_controls_.SetWindowSubclass(w, AccessibleProc, 0, reinterpret_cast<DWORD_PTR>(this));
    switch (widget.kind()) {
    case Kind::LinkLabel:
    case Kind::PushButton:
    case Kind::ImageButton:
        // Links and buttons share one hot-tracking subclass, on top of the accessibility one. Each
        // subclass removes itself at WM_NCDESTROY.
        common_controls_.SetWindowSubclass(w, HotTrackProc, 0, reinterpret_cast<DWORD_PTR>(this));
        break;
    // The initial state is pushed here; Changed pushes the same properties later.
    case Kind::ProgressBar: ApplyRange(c); break;
    case Kind::CheckBox: SendMessageW(w, BM_SETCHECK, widget.checked() ? BST_CHECKED : BST_UNCHECKED, 0); break;
    case Kind::Picture: ApplyPicture(c); break;
    default: break;
    }
    return {};
}

void Win32View::DestroyWindows() {
    // Children before their parents: each window goes through its own owner, once.
    while (!controls_.empty()) {
        Control& c = *controls_.back();
        // The maps forget a window before it is destroyed. Messages it gets while dying therefore
        // find no Control and take the default path.
        by_window_.erase(c.window.get());
        by_widget_.erase(c.widget);
        c.window.reset();
        controls_.pop_back();
    }
    // Destroyed last, because the form is owned by it.
    application_.reset();
}

Win32View::Control* Win32View::Find(const Widget& widget) const {
    auto it = by_widget_.find(&widget);
    return it == by_widget_.end() ? nullptr : it->second;
}

Win32View::Control* Win32View::Find(HWND w) const {
    auto it = by_window_.find(w);
    return it == by_window_.end() ? nullptr : it->second;
}

HWND Win32View::window(const Widget& widget) const {
    Control* c = Find(widget);
    return c ? c->window.get() : nullptr;
}

// Fonts are inherited by face: a widget with an empty face takes its nearest ancestor's whole
// font. If even the root has none, FontFor gives the stock GUI font.
const Font& Win32View::EffectiveFont(const Widget& widget) const {
    const Widget* w = &widget;
    while (w->font().face.empty() && w->parent()) w = w->parent();
    return w->font();
}

Outcome<HFONT> Win32View::FontFor(const Font& f) {
    if (f.face.empty()) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const int height = scale_.Length(f.height);
    // One HFONT per face, scaled height, bold and underline. Widgets with equal fonts share a
    // handle, and the cache owns it for the view's life.
    auto key = std::make_tuple(f.face, height, f.bold, f.underline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    // A negative height asks GDI to match the character height rather than the cell height.
    UniqueFont font(CreateFontW(-height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, FALSE, f.underline, FALSE,
                                GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, GbkToWide(f.face).c_str()));
    if (!font) return Win32Error("cannot create the font " + f.face);
    return fonts_.emplace(key, std::move(font)).first->second.get();
}

// Walks up the tree while the colour is kInheritColour. A root that still inherits, or any widget
// set to kSystemWindowColour, gets COLOR_WINDOW.
COLORREF Win32View::Background(const Widget& widget) const {
    const Widget* w = &widget;
    while (w->colour() == kInheritColour && w->parent()) w = w->parent();
    const Colour c = w->colour();
    return c == kSystemWindowColour || c == kInheritColour ? SystemWindowColour() : c;
}

// Brushes are cached by colour and owned by the view. The handles returned for WM_CTLCOLOR* and
// WM_ERASEBKGND therefore stay valid after the message.
Outcome<HBRUSH> Win32View::BrushFor(COLORREF colour) {
    auto it = brushes_.find(colour);
    if (it != brushes_.end()) return it->second.get();
    UniqueBrush brush(CreateSolidBrush(colour));
    if (!brush) return Win32Error("cannot create a brush");
    return brushes_.emplace(colour, std::move(brush)).first->second.get();
}

// Widgets without a window are skipped. WM_SETFONT with TRUE makes each control redraw in its new
// font.
Outcome<void> Win32View::ApplyFonts(Widget& root) {
    for (Widget* w : PreOrder(root)) {
        Control* c = Find(*w);
        if (!c) continue;
        const auto font = FontFor(EffectiveFont(*w));
        if (!font) return font.fault();
        SendMessageW(c->window.get(), WM_SETFONT, reinterpret_cast<WPARAM>(*font), TRUE);
    }
    return {};
}

void Win32View::ApplyRange(Control& c) {
    // The range goes in before the position, so the position is clamped against the new range, not
    // the old one.
    SendMessageW(c.window.get(), PBM_SETRANGE32, c.widget->minimum, c.widget->maximum);
    SendMessageW(c.window.get(), PBM_SETPOS, c.widget->position(), 0);
}

void Win32View::ApplyPicture(Control& c) {
    const auto& bytes = c.widget->picture();
    const auto decode = [this](const std::vector<std::uint8_t>& b) {
        // Without bytes or without a decoder in the options, the picture is an empty image and
        // DrawPicture shows only the background.
        return b.empty() || !options_.decode_picture ? BgraImage() : options_.decode_picture(b);
    };
    c.picture = decode(bytes);
    c.picture_2x = decode(c.widget->picture_2x());
    // The double picture is kept only at exactly twice both sides. With a 40 x 20 picture, an 80 x
    // 40 one stays and an 80 x 41 one is dropped.
    if (c.picture_2x.width() != 2 * c.picture.width() || c.picture_2x.height() != 2 * c.picture.height())
        c.picture_2x = BgraImage();  // not the same picture at twice the size: not used
    ScalePicture(c);
}

// Above 100 % from the picture at twice the size when there is one: shrunk
// to 150 %, as it is at 200 %, it is sharper than the small one enlarged.
void Win32View::ScalePicture(Control& c) {
    const int width = scale_.Length(c.picture.width()), height = scale_.Length(c.picture.height());
    // At identity the picture is shown as decoded. Otherwise both sides go through scale_.Length,
    // and the resize starts from the double picture when one was kept.
    if (scale_.identity()) c.shown = c.picture;
    else if (c.picture_2x.width() > 0) c.shown = ResizeImage(c.picture_2x, width, height);
    else c.shown = ResizeImage(c.picture, width, height);
}

Outcome<void> Win32View::ApplyRegion() {
    const RoundedRegion* r = form_.region();
    // With no region in the description, nothing is set.
    if (!r) return {};
    const DpiScale& s = scale_;
    // Every coordinate is scaled, corner ellipse included, so the shape follows the DPI.
    UniqueRegion region(CreateRoundRectRgn(s.Length(r->left), s.Length(r->top), s.Length(r->right), s.Length(r->bottom),
                                           s.Length(r->ellipse_width), s.Length(r->ellipse_height)));
    if (!region) return Win32Error("cannot create the window region");
    // On failure the region is still owned by region and is deleted on return.
    if (!SetWindowRgn(window(form_), region.get(), TRUE)) return Win32Error("cannot set the window region");
    region.release();  // the system owns it now
    return {};
}

// The description's width and height are the client area. AdjustWindowRectEx adds the frame of the
// form's styles, so creation, bounds changes and DPI changes all get the same window size.
SIZE Win32View::FormWindowSize() const {
    const Rect& b = form_.bounds();
    RECT r = {0, 0, scale_.Length(b.width), scale_.Length(b.height)};
    AdjustWindowRectEx(&r, kFormStyle, FALSE, kFormExStyle);
    return {r.right - r.left, r.bottom - r.top};
}

void Win32View::ApplyScale(const DpiScale& scale) {
    scale_ = scale;
    // The old fonts stay alive until every window has its new one.
    const auto old_fonts = std::exchange(fonts_, {});
    for (const auto& c : controls_) {
        // The form's own size and position are set by the caller.
        if (c->widget == &form_) continue;
        const Rect b = scale_.Place(c->widget->bounds());
        // Moved without repainting; DefaultFormProc redraws the whole form after ApplyScale.
        MoveWindow(c->window.get(), b.left, b.top, b.width, b.height, FALSE);
        if (c->widget->kind() == Kind::Picture) ScalePicture(*c);
    }
    if (auto fonts = ApplyFonts(form_); !fonts) return ReportError(fonts.fault());
    if (auto region = ApplyRegion(); !region) ReportError(region.fault());
}

void Win32View::Changed(Widget& widget, Property what) {
    Control* c = Find(widget);
    if (!c) return;  // the windows are gone (Run has returned)
    HWND w = c->window.get();
    const bool is_form = &widget == &form_;
    switch (what) {
    case Property::Caption: SetWindowTextW(w, GbkToWide(widget.caption()).c_str()); break;
    case Property::Bounds:
        // Only the form's size follows the description; its position stays where it is.
        if (is_form) {
            const SIZE size = FormWindowSize();
            SetWindowPos(w, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            const Rect b = scale_.Place(widget.bounds());
            MoveWindow(w, b.left, b.top, b.width, b.height, TRUE);
        }
        break;
    case Property::Visible: {
        // Taken before the change, since a hidden or disabled window can lose the focus.
        const bool had_focus = !is_form && HasFocusWithin(w);
        // The form window is shown only once Show has run, so marking it visible before Run does
        // not show it early. Children follow at once.
        if (!is_form || shown_) ShowWindow(w, widget.visible() ? SW_SHOW : SW_HIDE);
        if (!widget.visible()) c->hot = false;  // not hot when it shows again
        if (had_focus && !widget.visible()) HandFocusOn(widget);
        break;
    }
    case Property::Enabled: {
        const bool had_focus = !is_form && HasFocusWithin(w);
        EnableWindow(w, widget.enabled());
        if (had_focus && !widget.enabled()) HandFocusOn(widget);
        break;
    }
    case Property::Font:
        if (auto fonts = ApplyFonts(widget); !fonts) ReportError(fonts.fault());
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        break;
    case Property::Colour: RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); break;
    case Property::Checked: SendMessageW(w, BM_SETCHECK, widget.checked() ? BST_CHECKED : BST_UNCHECKED, 0); break;
    case Property::Progress: ApplyRange(*c); break;
    case Property::Picture:
        ApplyPicture(*c);
        InvalidateRect(w, nullptr, TRUE);
        break;
    case Property::ActivePage: break;  // the pages' own visibility changes did the work
    // The title belongs to the application window, not to the form.
    case Property::Title: SetWindowTextW(application_.get(), GbkToWide(form_.application_title()).c_str()); break;
    case Property::Region:
        if (auto region = ApplyRegion(); !region) ReportError(region.fault());
        break;
    case Property::Terminated:
        // Before Run starts nothing is posted; Run checks terminated() itself before entering its
        // loop.
        if (running_) PostQuitMessage(0);
        break;
    }
}

// What is pending only: each change of a control already marked what it
// moved. Under Wine every paint that reaches the screen costs milliseconds,
// and painting again a control that had painted itself (a progress bar on
// its new position, a label on its new text) was most of a run's time.
void Win32View::Repaint(Widget& widget) {
    if (Control* c = Find(widget)) RedrawWindow(c->window.get(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Win32View::Show() {
    HWND w = window(form_);
    if (!w) FailProgram("the windows of " + form_.name() + " are gone");
    // Centred in the work area only on the first Show. With a work area 1920 wide and a window 600
    // wide, x = (1920 - 600) / 2 = 660.
    if (!shown_) {
        RECT area, r;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        GetWindowRect(w, &r);
        const int x = area.left + (area.right - area.left - (r.right - r.left)) / 2;
        const int y = area.top + (area.bottom - area.top - (r.bottom - r.top)) / 2;
        SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        shown_ = true;
    }
    // The application window is shown without taking activation. The form follows only when its
    // widget is visible.
    ShowWindow(application_.get(), SW_SHOWNOACTIVATE);
    if (form_.visible()) {
        ShowWindow(w, SW_SHOW);
        UpdateWindow(w);
    }
}

Outcome<void> Win32View::Run() {
    // A form terminated before Run, or a fault already pending, skips the loop. on_closing and the
    // teardown still happen.
    if (!form_.terminated() && !pending_) {
        Show();
        running_ = true;
        HWND form_window = window(form_);
        MSG msg;
        // GetMessageW returns 0 on WM_QUIT and -1 on error; either ends the loop.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            // Tab in the order of the form description; the dialog manager
            // would follow the Z-order, which runs the other way.
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB &&
                (msg.hwnd == form_window || IsChild(form_window, msg.hwnd))) {
                // Keyboard use shows the focus rectangle, as the dialog manager does.
                SendMessageW(form_window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
                Control* focused = Find(GetFocus());
                // With no known control focused, MoveFocus starts from null. A negative
                // GetKeyState means Shift is held.
                MoveFocus(focused ? focused->widget : nullptr, GetKeyState(VK_SHIFT) < 0);
                continue;
            }
            // Bit 30 of lParam is clear only on a key's first press, so a held Enter or Esc acts
            // once. A key that PressKeyButton declines goes on to the focused control, whose
            // subclass takes it.
            if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE) &&
                (msg.lParam & (1 << 30)) == 0 && (msg.hwnd == form_window || IsChild(form_window, msg.hwnd)) &&
                PressKeyButton(msg.wParam == VK_ESCAPE))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        running_ = false;
    }
    if (options_.on_closing) options_.on_closing();
    DestroyWindows();
    // The first fault kept by ReportError is returned once and then cleared.
    if (!pending_) return {};
    Fault fault = std::move(*pending_);
    pending_.reset();
    return fault;
}

void Win32View::ReportError(const Fault& fault) {
    // With a handler, every fault goes to it and the view keeps running. Without one, only the
    // first fault is kept, and a running loop ends with exit code 1.
    if (options_.on_error) {
        options_.on_error(fault);
        return;
    }
    if (!pending_) pending_ = fault;
    if (running_) PostQuitMessage(1);
}

LRESULT Win32View::HandleMessage(HWND w, UINT id, WPARAM wparam, LPARAM lparam) {
    if (w == application_.get()) {
        if (id == WM_CLOSE) {
            // Closing the application window becomes a close request, as the form's own WM_CLOSE
            // does, rather than destroying anything.
            form_.RequestClose();
            return 0;
        }
        return DefWindowProcW(w, id, wparam, lparam);
    }
    Control* c = Find(w);
    if (!c) return DefWindowProcW(w, id, wparam, lparam);  // still being created
    // Containers and children share the parent handling. Only the form's messages go through the
    // form's window_proc.
    if (c->widget != &form_) return ParentProc(w, id, wparam, lparam);
    const Message m{id, wparam, lparam};
    return form_.window_proc() ? form_.window_proc()(m) : DefaultFormProc(m);
}

LRESULT Win32View::DefaultFormProc(const Message& m) {
    HWND w = window(form_);
    if (m.id == WM_CLOSE) {
        form_.RequestClose();
        return 0;
    }
    // Posted by HandFocusOn, so this arrives after the handler that hid or disabled the focused
    // control has returned.
    if (m.id == kRefocusMessage) {
        GiveFocusBack();
        return 0;
    }
    if (m.id == WM_DPICHANGED) {
        // Laid out afresh at the new density, then put where Windows suggests.
        ApplyScale(DpiScale(LOWORD(m.wparam)));
        const RECT& suggested = *reinterpret_cast<const RECT*>(m.lparam);
        // The size comes from the description at the new scale. Only the top-left corner of the
        // suggested rectangle is taken.
        const SIZE size = FormWindowSize();
        SetWindowPos(w, nullptr, suggested.left, suggested.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return 0;
    }
    return ParentProc(w, m.id, m.wparam, m.lparam);
}

LRESULT Win32View::ParentProc(HWND w, UINT id, WPARAM wparam, LPARAM lparam) {
    switch (id) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(w, &r);
        // Find succeeds here, because HandleMessage routes only windows it knows.
        const auto brush = BrushFor(Background(*Find(w)->widget));
        if (!brush) ReportError(brush.fault());
        else FillRect(reinterpret_cast<HDC>(wparam), &r, *brush);
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // lParam is the child asking for colours; an unknown child gets the default handling.
        Control* child = Find(reinterpret_cast<HWND>(lparam));
        if (!child) break;
        const Widget& cw = *child->widget;
        // The hot colour applies only while the mouse is over the child and the widget sets one.
        const bool hot = child->hot && cw.hot_colour != kInheritColour;
        HDC dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, hot ? cw.hot_colour : EffectiveFont(cw).colour);
        // A scrolling text repaints only what moved: its text needs an opaque background.
        if (cw.kind() == Kind::TextBox) SetBkColor(dc, Background(cw));
        else SetBkMode(dc, TRANSPARENT);
        const auto brush = BrushFor(Background(cw));
        if (!brush) {
            ReportError(brush.fault());
            break;
        }
        // The control paints its background with this brush; the cache keeps it alive after the
        // message.
        return reinterpret_cast<LRESULT>(*brush);
    }
    case WM_COMMAND:
        if (Control* child = Find(reinterpret_cast<HWND>(lparam))) OnCommand(*child, HIWORD(wparam));
        return 0;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        // Owner drawing comes only from the BS_OWNERDRAW buttons and SS_OWNERDRAW pictures ClassOf
        // makes, so anything but a button is a picture.
        if (item.CtlType == ODT_BUTTON) DrawButton(item);
        else DrawPicture(item);
        return TRUE;
    }
    case WM_SETCURSOR: {
        // wParam is the window under the cursor. Links and widgets asking for it get the hand;
        // others get the class cursor.
        Control* child = Find(reinterpret_cast<HWND>(wparam));
        if (child && (child->widget->hand_cursor || child->widget->kind() == Kind::LinkLabel)) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    default: break;
    }
    return DefWindowProcW(w, id, wparam, lparam);
}

void Win32View::OnCommand(Control& child, unsigned code) {
    Widget& w = *child.widget;
    switch (w.kind()) {
    case Kind::PushButton:
    case Kind::ImageButton:
        if (code == BN_CLICKED) w.Click();
        break;
    case Kind::LinkLabel:
        if (code == STN_CLICKED) w.Click();
        break;
    case Kind::CheckBox:
        // BS_AUTOCHECKBOX has already toggled itself, so the new state is read back from the
        // control.
        if (code == BN_CLICKED)
            w.SetFromUser(Property::Checked, "", SendMessageW(child.window.get(), BM_GETCHECK, 0, 0) == BST_CHECKED);
        break;
    case Kind::Edit:
        if (code == EN_CHANGE) {
            HWND e = child.window.get();
            // One extra character for the terminator. The string is then cut to what
            // GetWindowTextW copied, which is nothing if it fails.
            WideString text(static_cast<std::size_t>(GetWindowTextLengthW(e)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(GetWindowTextW(e, text.data(), static_cast<int>(text.size()))));
            w.SetFromUser(Property::Caption, WideToGbk(text), false);
        }
        break;
    default: break;
    }
}

void Win32View::DrawPicture(const DRAWITEMSTRUCT& item) {
    Control* c = Find(item.hwndItem);
    if (!c) return;
    const auto brush = BrushFor(Background(*c->widget));
    if (!brush) return ReportError(brush.fault());
    // The whole item is filled first, so an empty picture, or one smaller than the control, leaves
    // the background round it.
    FillRect(item.hDC, &item.rcItem, *brush);
    const BgraImage& image = c->shown;
    if (image.width() == 0 || image.height() == 0) return;
    const BITMAPINFO info = TopDownBgraInfo(image.width(), image.height());
    // The image is already at its shown size, so it is copied pixel for pixel from the top left.
    SetDIBitsToDevice(item.hDC, 0, 0, static_cast<DWORD>(image.width()), static_cast<DWORD>(image.height()), 0, 0, 0,
                      static_cast<UINT>(image.height()), image.pixels().data(), &info, DIB_RGB_COLORS);
}

void Win32View::DrawButton(const DRAWITEMSTRUCT& item) {
    Control* c = Find(item.hwndItem);
    if (!c) return;
    const Widget& w = *c->widget;
    ButtonState state;
    state.enabled = (item.itemState & ODS_DISABLED) == 0;
    state.hot = c->hot;
    state.pressed = (item.itemState & ODS_SELECTED) != 0;
    // No focus rectangle while the UI state hides it; Run clears that state on the first Tab.
    state.focused = (item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT);
    const auto font = FontFor(EffectiveFont(w));
    if (!font) return ReportError(font.fault());
    const ButtonFace face{
        item.rcItem, Background(*w.parent()), GbkToWide(w.caption()), *font, w.kind() == Kind::ImageButton, scale_,
    };
    // A painting fault is reported while the button stays drawn as far as PaintButton got.
    if (auto painted = PaintButton(item.hDC, face, LookFor(state)); !painted) ReportError(painted.fault());
}

// Enter presses the default button unless the focus is on a button or link,
// which take Enter themselves; Esc the cancel button, or asks to close.
// False when the key is not the form's to answer.
bool Win32View::PressKeyButton(bool escape) {
    const Control* focused = Find(GetFocus());
    const Kind kind = focused ? focused->widget->kind() : Kind::Form;
    if (!escape && (kind == Kind::PushButton || kind == Kind::ImageButton || kind == Kind::LinkLabel)) return false;
    Widget* button = FirstReachable(form_, escape ? form_.cancel_buttons() : form_.default_buttons());
    // Posted, so the click reaches the button through the message loop after this key has been
    // handled.
    if (button) PostMessageW(window(*button), BM_CLICK, 0, 0);
    else if (escape) PostMessageW(window(form_), WM_CLOSE, 0, 0);
    else return false;
    return true;
}

// A handler that disables Next while it works (a page change, the folder
// check) would leave the focus on the stop after it, Cancel, where the
// user's next Enter would cancel: once the handler is done, the focus goes
// back to a control that can take it again, unless the user moved it since.
void Win32View::HandFocusOn(const Widget& lost) {
    // The focus moves on at once, forward from the control that lost it. focus_given_ records
    // where it landed, so GiveFocusBack can tell whether the user moved it since.
    MoveFocus(&lost, false);
    focus_lost_ = &lost;
    focus_given_ = GetFocus();
    PostMessageW(window(form_), kRefocusMessage, 0, 0);
}

void Win32View::GiveFocusBack() {
    const Widget* lost = std::exchange(focus_lost_, nullptr);
    // Nothing to do unless a loss is recorded and the lost control is reachable again by its name.
    if (!lost || FirstReachable(form_, {lost->name()}) != lost) return;
    // A null focus counts as untouched, so the lost control gets the focus then too.
    if (HWND now = GetFocus(); now == focus_given_ || !now) SetFocus(window(*lost));
}

void Win32View::MoveFocus(const Widget* from, bool backwards) {
    Widget* next = NextTabStop(form_, from, backwards);
    if (!next) return;
    HWND w = window(*next);
    SetFocus(w);
    // An edit reached by tabbing has all of its text selected.
    if (next->kind() == Kind::Edit) SendMessageW(w, EM_SETSEL, 0, -1);
}

LRESULT CALLBACK Win32View::AccessibleProc(HWND w, UINT id, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR self) {
    auto* view = reinterpret_cast<Win32View*>(self);
    // Only the client object is answered, given the window of the label before the control. A zero
    // answer leaves the request to the control.
    if (id == WM_GETOBJECT && static_cast<LONG>(lparam) == OBJID_CLIENT)
        if (Control* c = view->Find(w)) {
            const Widget* label = LabelBefore(*c->widget);
            if (const LRESULT answer =
                    view->accessibility_.Answer(w, c->widget->kind(), label ? view->window(*label) : nullptr, wparam))
                return answer;
        }
    // The subclass removes itself as the window ends. During DestroyWindows, Find no longer knows
    // the window by then.
    if (id == WM_NCDESTROY) view->common_controls_.RemoveWindowSubclass(w, AccessibleProc, 0);
    return view->common_controls_.DefSubclassProc(w, id, wparam, lparam);
}

LRESULT CALLBACK Win32View::HotTrackProc(HWND w, UINT id, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR self) {
    auto* view = reinterpret_cast<Win32View*>(self);
    if (Control* c = view->Find(w)) {
        const bool first_press = (lparam & (1 << 30)) == 0;  // not the key's auto-repeat
        const bool link = c->widget->kind() == Kind::LinkLabel;
        // Links are left out here: they take Enter below, together with Space.
        if (id == WM_KEYDOWN && wparam == VK_RETURN && first_press && !link) {
            // Enter presses the focused button; no dialog manager does it here.
            SendMessageW(w, BM_CLICK, 0, 0);
            return 0;
        }
        if (link && id == WM_KEYDOWN && (wparam == VK_RETURN || wparam == VK_SPACE) && first_press) {
            // A link opens from the keyboard as from a click.
            SendMessageW(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), STN_CLICKED),
                         reinterpret_cast<LPARAM>(w));
            return 0;
        }
        // A focus change repaints the link, so its focus rectangle appears or goes away.
        if (link && (id == WM_SETFOCUS || id == WM_KILLFOCUS)) InvalidateRect(w, nullptr, TRUE);
        if (link && id == WM_PAINT) {
            // The static control draws no focus: the link's is drawn over its text.
            const LRESULT painted = view->common_controls_.DefSubclassProc(w, id, wparam, lparam);
            // Drawn after the default paint, and only while the link has the focus and keyboard
            // cues are shown.
            const bool hidden = SendMessageW(w, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS;
            if (GetFocus() == w && !hidden) {
                RECT r;
                GetClientRect(w, &r);
                const WindowDc dc(w);
                if (dc.get()) DrawFocusRect(dc.get(), &r);
            }
            return painted;
        }
        if (id == WM_MOUSEMOVE && !c->hot) {
            c->hot = true;
            // TME_LEAVE asks for one WM_MOUSELEAVE. hot stays set until it comes, so the request
            // is made once per entry.
            TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, w, 0};
            TrackMouseEvent(&track);
            InvalidateRect(w, nullptr, TRUE);
        } else if (id == WM_MOUSELEAVE) {
            // The repaint shows the control in its normal look again.
            c->hot = false;
            InvalidateRect(w, nullptr, TRUE);
        }
    }
    if (id == WM_NCDESTROY) view->common_controls_.RemoveWindowSubclass(w, HotTrackProc, 0);
    return view->common_controls_.DefSubclassProc(w, id, wparam, lparam);
}

}  // namespace zsetup::ui
