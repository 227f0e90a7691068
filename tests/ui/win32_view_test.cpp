// The Win32 view under Wine: a small form with Chinese captions, shown, and
// checked with the calls a driver program makes. Also run under English.
#include "ui/win32/win32_view.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/win32/com.h"
#include "text/win32/wide_text.h"
#include "tests/support/open_view.h"
#include "tests/support/outcome_checks.h"
#include "tests/support/window_finder.h"
#include "tests/ui/screen_capture.h"
#include "ui/button_look.h"
#include "ui/control_ids.h"
#include "ui/dpi_scale.h"
#include "ui/form_description.h"
#include "ui/tab_order.h"

namespace zsetup::ui {
namespace {

// Captions are held as narrow strings and compared with window text after WideToGbk, so the model
// and the windows meet in GBK. kFolder also seeds the edit-box tests.
const std::string kCaption = "测试向导";
const std::string kTitle = "欢迎使用安装向导";
const std::string kName = "软件名称:";
const std::string kNext = "下一步";
const std::string kFolder = "C:\\程序";
const std::string kLink = "“软件许可协议”";
const std::string kStart = "运行程序";
// These three fonts differ in colour, bold and underline, so the font test can tell from an HFONT
// which one a control was given. kYaHei is also what Pages and its pages carry for children that
// name no font.
const Font kYaHei{"微软雅黑", 12, Rgb(128, 128, 128), false, false};
const Font kWhiteBold{"微软雅黑", 12, Rgb(255, 255, 255), true, false};
const Font kLinkFont{"微软雅黑", 12, Rgb(128, 128, 128), false, true};

// Page0 holds Name, Link, Browse, Progress and Art; Page1 holds Folder and Start. With Page0
// active, the Page1 controls start hidden. Line and Next sit on the form itself, and Next is the
// last top-level control described.
FormDescription TestForm() {
    return {"TestForm",
            {0, 0, 420, 240},
            {"宋体", 12, Rgb(128, 128, 128), false, false},
            kSystemWindowColour,
            {
                {Kind::Panel, "Header", nullptr, {0, 0, 420, 50}, nullptr, {}, Rgb(133, 155, 222), 0},
                {Kind::Label, "Title", "Header", {16, 16, 300, 20}, kTitle.c_str(), &kWhiteBold, kInheritColour, 0},
                {Kind::PageControl, "Pages", nullptr, {1, 50, 418, 140}, nullptr, &kYaHei, kInheritColour, kHiddenTabs},
                {Kind::Page, "Page0", "Pages", {0, 0, 418, 140}, nullptr, &kYaHei, kInheritColour, 0},
                {Kind::Page, "Page1", "Pages", {0, 0, 418, 140}, nullptr, &kYaHei, kInheritColour, 0},
                {Kind::Label, "Name", "Page0", {16, 12, 200, 16}, kName.c_str(), {}, kInheritColour, 0},
                {Kind::LinkLabel,
                 "Link",
                 "Page0",
                 {16, 36, 200, 16},
                 kLink.c_str(),
                 &kLinkFont,
                 Rgb(255, 153, 0),
                 kHandCursor},
                {Kind::ImageButton, "Browse", "Page0", {250, 36, 39, 25}, "...", {}, kInheritColour, kHandCursor},
                {Kind::ProgressBar, "Progress", "Page0", {16, 64, 300, 18}, nullptr, {}, kInheritColour, 0},
                {Kind::Picture, "Art", "Page0", {330, 12, 73, 75}, nullptr, {}, kInheritColour, 0},
                {Kind::Edit, "Folder", "Page1", {16, 12, 226, 22}, kFolder.c_str(), {}, kInheritColour, 0},
                {Kind::CheckBox, "Start", "Page1", {16, 44, 200, 17}, kStart.c_str(), {}, kInheritColour, kChecked},
                {Kind::Bevel, "Line", nullptr, {20, 194, 380, 2}, nullptr, {}, kInheritColour, 0},
                {Kind::PushButton, "Next", nullptr, {310, 202, 89, 30}, kNext.c_str(), &kYaHei, kInheritColour, 0},
            }};
}

// Window text converted to GBK so it compares directly with the narrow constants.
std::string Text(HWND w) { return WideToGbk(testing::WindowText(w)); }

// What a driver program does: the control whose ID the form description gives.
HWND FindControl(HWND form, int id) { return testing::FindChildById(form, id); }

// Polls for what a driver waits for; gives up after a while so that a fault
// fails the test instead of hanging it.
bool WaitUntil(const std::function<bool()>& ready) {
    // 400 polls 50 ms apart give about 20 seconds before a wait reports failure.
    for (int i = 0; i < 400; ++i) {
        if (ready()) return true;
        Sleep(50);
    }
    return false;
}

// The window with the keyboard focus in the UI thread, seen from the driver's.
HWND FocusOf(DWORD ui_thread) {
    // cbSize must be set before the call. On failure nullptr comes back, which matches no window a
    // caller waits for.
    GUITHREADINFO info = {sizeof info};
    return GetGUIThreadInfo(ui_thread, &info) ? info.hwndFocus : nullptr;
}

// Does on a second thread what another program would, while the form's loop
// runs; ends the loop itself if the form never terminates, so a fault fails
// the test instead of hanging it.
class Driver {
public:
    // Must be constructed on the UI thread, whose ID it records for the WM_QUIT fallback. The
    // thread runs drive and then waits for Finish. If Finish does not come within WaitUntil's
    // limit, it sets stuck_ and quits the UI thread's loop so Run returns.
    explicit Driver(std::function<void()> drive)
        : ui_thread_(GetCurrentThreadId()), thread_([this, drive] {
              drive();
              if (!WaitUntil([this] { return done_.load(); })) {
                  stuck_ = true;
                  PostThreadMessageW(ui_thread_, WM_QUIT, 0, 0);
              }
          }) {}
    // Finishing from the destructor joins the thread even when an ASSERT leaves a test early.
    ~Driver() { Finish(); }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    // Call once Run has returned; false when the driver had to end the loop.
    bool Finish() {
        // done_ must be set before joining, or the join would wait out the whole polling period
        // and report the driver stuck.
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return !stuck_;
    }

private:
    // All three are declared before thread_, so they are initialised before its thread starts
    // reading them.
    DWORD ui_thread_;
    std::atomic<bool> done_{false}, stuck_{false};
    std::thread thread_;
};

// Widget references are taken once from the form. SetUp puts the caption, the task-bar title and
// page 0 into the model before any view opens, so each view starts from them.
class Win32ViewTest : public ::testing::Test {
protected:
    std::unique_ptr<Form> form_ = BuildForm(TestForm());
    Widget& pages_ = form_->Find("Pages");
    void SetUp() override {
        form_->SetCaption(kCaption);
        form_->SetApplicationTitle(kTitle);
        pages_.SetActivePage(0);
    }
};

// The run's locale comes from ZSETUP_WINE_LOCALE, or zh_CN.UTF-8 when it is unset. A prefix of
// en_US expects code page 1252; anything else expects 936.
TEST(AnsiCodePage, IsTheOneTheRunAskedFor) {
    const char* locale = std::getenv("ZSETUP_WINE_LOCALE");
    const std::string asked = locale ? locale : "zh_CN.UTF-8";
    EXPECT_EQ(GetACP(), asked.rfind("en_US", 0) == 0 ? 1252u : 936u) << asked;
}

// Finds the form by class and caption as an outside program would. It then checks size, centring,
// owner and texts, and finally that model changes made after Show reach the shown windows.
TEST_F(Win32ViewTest, ShowsTheFormCentredWithItsSizeAndChineseTexts) {
    auto view = testing::OpenView(*form_);
    view->Show();
    HWND form = view->window(*form_);
    EXPECT_EQ(FindWindowW(L"ZsetupForm", GbkToWide(kCaption).c_str()), form);
    RECT client, outer, area;
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, 420);
    EXPECT_EQ(client.bottom, 240);
    GetWindowRect(form, &outer);
    // Outer and client widths agree, so the window has no frame.
    EXPECT_EQ(outer.right - outer.left, 420) << "no frame";
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // Centred in the work area: equal margins left and right, and top and bottom.
    EXPECT_EQ(outer.left - area.left, area.right - outer.right);
    EXPECT_EQ(outer.top - area.top, area.bottom - outer.bottom);
    EXPECT_TRUE(IsWindowVisible(form));
    EXPECT_EQ(Text(form), kCaption);
    EXPECT_EQ(Text(view->application_window()), kTitle) << "the task-bar text";
    // The form is owned by the application window, whose text is what the task bar shows.
    EXPECT_EQ(GetWindow(form, GW_OWNER), view->application_window());
    EXPECT_EQ(Text(FindControl(form, ControlId(*form_, "Title"))), kTitle);
    EXPECT_EQ(Text(FindControl(form, ControlId(*form_, "Name"))), kName);
    EXPECT_EQ(Text(FindControl(form, ControlId(*form_, "Next"))), kNext);
    EXPECT_EQ(Text(FindControl(form, ControlId(*form_, "Folder"))), kFolder);

    // Each setter must reach its window at once, with no explicit repaint.
    form_->SetCaption(kName);
    form_->SetApplicationTitle(kNext);
    form_->Find("Name").SetCaption(kLink);
    EXPECT_EQ(Text(form), kName);
    EXPECT_EQ(Text(view->application_window()), kNext);
    EXPECT_EQ(Text(view->window(form_->Find("Name"))), kLink);
}

TEST_F(Win32ViewTest, VisibilityPlaceAndPagesFollowTheModel) {
    auto view = testing::OpenView(*form_);
    view->Show();
    HWND name = view->window(form_->Find("Name"));
    HWND folder = view->window(form_->Find("Folder"));
    EXPECT_TRUE(IsWindowVisible(name));
    // SetUp made page 0 active, so Folder, on page 1, starts hidden.
    EXPECT_FALSE(IsWindowVisible(folder)) << "on the page behind";

    pages_.SetActivePage(1);
    EXPECT_FALSE(IsWindowVisible(name));
    EXPECT_TRUE(IsWindowVisible(folder));
    EXPECT_TRUE(IsWindowVisible(view->window(form_->Find("Start"))));
    pages_.SetActivePage(0);
    EXPECT_TRUE(IsWindowVisible(name));
    EXPECT_FALSE(IsWindowVisible(folder));

    Widget& next = form_->Find("Next");
    next.Hide();
    EXPECT_FALSE(IsWindowVisible(view->window(next)));
    next.Show();
    EXPECT_TRUE(IsWindowVisible(view->window(next)));
    next.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(view->window(next)));

    // Only the top edge and the width change: left keeps 310 from the description, and the width
    // goes from 89 to 91.
    next.SetTop(100);
    next.SetWidth(91);
    RECT r;
    GetWindowRect(view->window(next), &r);
    // Two points: converts the screen RECT into the form's client coordinates.
    MapWindowPoints(nullptr, view->window(*form_), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 310);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 91);
}

TEST_F(Win32ViewTest, TypingCheckingAndProgressMeetTheModel) {
    auto view = testing::OpenView(*form_);
    view->Show();
    Widget& folder = form_->Find("Folder");
    HWND edit = view->window(folder);
    const WideString typed = GbkToWide("D:\\程序");
    // Text set straight into the edit control must reach the model's caption.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    EXPECT_EQ(folder.caption(), "D:\\程序");
    // Caret after the third character, D:\, so the insertion lands between it and 程序.
    SendMessageW(edit, EM_SETSEL, 3, 3);
    const WideString inserted = GbkToWide("文件夹\\");  // typed at the caret
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(inserted.c_str()));
    EXPECT_EQ(folder.caption(), "D:\\文件夹\\程序");

    pages_.SetActivePage(1);
    Widget& start = form_->Find("Start");
    HWND check = view->window(start);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    // BM_CLICK acts like the user's click on the ticked box, clearing the model's flag.
    SendMessageW(check, BM_CLICK, 0, 0);
    EXPECT_FALSE(start.checked()) << "the user's click";
    start.SetChecked(true);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);

    Widget& progress = form_->Find("Progress");
    HWND bar = view->window(progress);
    progress.SetPosition(42);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 42);
    // 250 is clamped to 100. PBM_GETRANGE with FALSE returns the upper limit, which must also be
    // 100.
    progress.SetPosition(250);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100);
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 100);
}

// A new form has no window region. SetRegion gives it a complex one whose corner pixel falls
// outside and whose centre falls inside.
TEST_F(Win32ViewTest, RegionMakesTheWindowRound) {
    auto view = testing::OpenView(*form_);
    HWND form = view->window(*form_);
    // GetWindowRgn copies into an existing region, so a probe must be made first.
    UniqueRegion probe(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(GetWindowRgn(form, probe.get()), ERROR) << "no region yet";
    form_->SetRegion({0, 0, 421, 241, 5, 5});
    EXPECT_EQ(GetWindowRgn(form, probe.get()), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(probe.get(), 0, 0)) << "the corner is cut off";
    EXPECT_TRUE(PtInRegion(probe.get(), 210, 120));
}

// Show is not called, so the driver's wait only ends once Run has shown the form. The click is
// posted by ID, as another process would send it. The handler's Terminate must end Run, after
// which the windows are destroyed and the view returns nullptr for the form.
TEST_F(Win32ViewTest, AButtonClickedFromAnotherThreadRunsItsHandlerAndTerminateEndsTheLoop) {
    auto view = testing::OpenView(*form_);
    HWND form = view->window(*form_);
    std::string pressed;
    form_->Find("Next").on_click = [&] {
        pressed = form_->Find("Next").caption();
        form_->Terminate();
    };
    const int next_id = ControlId(*form_, "Next");
    Driver driver([&] {
        WaitUntil([&] { return IsWindowVisible(form) != FALSE; });
        PostMessageW(FindControl(form, next_id), BM_CLICK, 0, 0);
    });
    testing::Succeeds(view->Run());
    EXPECT_TRUE(driver.Finish()) << "Terminate did not end the loop";
    EXPECT_EQ(pressed, kNext);
    EXPECT_FALSE(IsWindow(form)) << "destroyed once the loop ended";
    EXPECT_EQ(view->window(*form_), nullptr);
}

TEST_F(Win32ViewTest, WmCloseOnFormOrApplicationWindowAsksTheCloseQuery) {
    auto view = testing::OpenView(*form_);
    HWND form = view->window(*form_);
    int queries = 0;
    // The first query refuses and the second allows. Both close paths must therefore reach the
    // same query, and only the second may end the loop.
    form_->on_close_query = [&](bool& can_close) { can_close = ++queries == 2; };
    Driver driver([&] {
        WaitUntil([&] { return IsWindowVisible(form) != FALSE; });
        PostMessageW(form, WM_CLOSE, 0, 0);
        PostMessageW(GetWindow(form, GW_OWNER), WM_CLOSE, 0, 0);  // from the task bar
    });
    testing::Succeeds(view->Run());
    EXPECT_TRUE(driver.Finish()) << "the allowed close did not end the loop";
    EXPECT_EQ(queries, 2);
    EXPECT_TRUE(form_->terminated());
}

// What hangs on the form (the drop shadow) is let go while its windows live.
TEST_F(Win32ViewTest, OnClosingRunsAfterTheLoopWhileTheWindowsStillExist) {
    HWND seen = nullptr;
    bool alive_then = false;
    ViewOptions options;
    // Set after OpenView returns; on_closing only dereferences it when Run ends, by which time it
    // points at the view.
    Win32View* view_ptr = nullptr;
    options.on_closing = [&] {
        seen = view_ptr->window(*form_);
        alive_then = IsWindow(seen) != FALSE;
    };
    auto view = testing::OpenView(*form_, options);
    view_ptr = view.get();
    HWND form = view->window(*form_);
    // Allows the close so the posted WM_CLOSE ends the loop.
    form_->on_close_query = [](bool& can_close) { can_close = true; };
    Driver closer([&] {
        WaitUntil([&] { return IsWindowVisible(form) != FALSE; });
        PostMessageW(form, WM_CLOSE, 0, 0);
    });
    testing::Succeeds(view->Run());
    EXPECT_TRUE(closer.Finish());
    // on_closing saw the form's window still alive, yet the window is gone once Run returns.
    EXPECT_EQ(seen, form);
    EXPECT_TRUE(alive_then);
    EXPECT_FALSE(IsWindow(form));
}

// The replacement wraps the current procedure, counting moves and then calling previous, which
// still moves the window. Restoring previous stops the counting.
TEST_F(Win32ViewTest, AReplacedWindowProcSeesTheFormMoveUntilRestored) {
    auto view = testing::OpenView(*form_);
    view->Show();
    HWND form = view->window(*form_);
    int moves = 0;
    const WindowProc previous = form_->window_proc();
    form_->SetWindowProc([&](const Message& m) {
        if (m.id == WM_WINDOWPOSCHANGED) ++moves;
        return previous(m);
    });
    SetWindowPos(form, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_GT(moves, 0);
    RECT r;
    GetWindowRect(form, &r);
    EXPECT_EQ(r.left, 10) << "the previous procedure still did its work";

    form_->SetWindowProc(previous);
    const int seen = moves;
    SetWindowPos(form, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // After restoring, a further move adds no counts.
    EXPECT_EQ(moves, seen);
    GetWindowRect(form, &r);
    EXPECT_EQ(r.left, 30);
}

// Title has its own font, Name names none and takes kYaHei from Page0, and Link's font carries the
// underline. Each must arrive with its face, height, weight, underline and the GB2312 character
// set.
TEST_F(Win32ViewTest, FontsAreMadeAsDescribedOrTakenFromTheParent) {
    auto view = testing::OpenView(*form_);
    struct Case {
        const char* widget;
        const Font& font;
    };
    for (const Case& c : {Case{"Title", kWhiteBold}, Case{"Name", kYaHei}, Case{"Link", kLinkFont}}) {
        SCOPED_TRACE(c.widget);
        auto font = reinterpret_cast<HFONT>(SendMessageW(view->window(form_->Find(c.widget)), WM_GETFONT, 0, 0));
        LOGFONTW made = {};
        ASSERT_TRUE(GetObjectW(font, sizeof made, &made));
        EXPECT_EQ(WideToGbk(made.lfFaceName), c.font.face);
        // A negative lfHeight asks for character height, so height 12 becomes -12.
        EXPECT_EQ(made.lfHeight, -c.font.height);
        EXPECT_EQ(made.lfWeight, c.font.bold ? FW_BOLD : FW_NORMAL);
        EXPECT_EQ(made.lfUnderline != 0, c.font.underline);
        EXPECT_EQ(made.lfCharSet, GB2312_CHARSET);
    }
}

// A later sibling lies higher in z-order. The form's first child window, the topmost, is Next, the
// last top-level control described; Header, described first, has nothing below it.
TEST_F(Win32ViewTest, ALaterSiblingLiesInFront) {
    auto view = testing::OpenView(*form_);
    HWND form = view->window(*form_);
    EXPECT_EQ(GetWindow(form, GW_CHILD), view->window(form_->Find("Next")));
    EXPECT_EQ(GetWindow(form, GW_CHILD), FindControl(form, ControlId(*form_, "Next")));
    EXPECT_EQ(GetWindow(view->window(form_->Find("Header")), GW_HWNDNEXT), nullptr) << "the first lies behind all";
}

// The link's underline is drawn in the text colour: the pixel row shows it.
TEST_F(Win32ViewTest, TheLinkTurnsItsHotColourUnderTheMouseAndClicks) {
    auto view = testing::OpenView(*form_);
    view->Show();
    Widget& link = form_->Find("Link");
    HWND window = view->window(link);
    int clicks = 0;
    link.on_click = [&] { ++clicks; };
    // Repaints first so the capture shows the current state. 0x808080 is the link font's Rgb(128,
    // 128, 128), and 0xFF9900 is the hot colour Rgb(255, 153, 0).
    auto underline_has = [&](std::uint32_t rgb) {
        form_->Repaint();
        return Capture(window).Contains(rgb);
    };
    EXPECT_TRUE(underline_has(0x808080));
    EXPECT_FALSE(underline_has(0xFF9900));
    // Moving the mouse over the link makes it hot; WM_MOUSELEAVE takes it back to the font colour.
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(underline_has(0xFF9900)) << "hot";
    SendMessageW(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(underline_has(0x808080));
    EXPECT_FALSE(underline_has(0xFF9900));

    // A button down and up inside the link makes one click.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(clicks, 1);
}

// Link and Browse carry kHandCursor and must get IDC_HAND; Name has no such flag and keeps the
// arrow.
TEST_F(Win32ViewTest, TheHandCursorShowsOverLinksAndWhatAsksForIt) {
    auto view = testing::OpenView(*form_);
    view->Show();
    struct Case {
        const char* widget;
        const wchar_t* cursor;
    };
    for (const Case& c : {Case{"Link", IDC_HAND}, Case{"Browse", IDC_HAND}, Case{"Name", IDC_ARROW}}) {
        SCOPED_TRACE(c.widget);
        HWND w = view->window(form_->Find(c.widget));
        SendMessageW(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // LoadCursorW with no instance returns the shared system cursor, so the handles compare
        // directly.
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.cursor));
    }
}

// The first view has a decoder and draws its red image. The second has none, so even with the
// bytes set again, the picture shows only the window colour.
TEST_F(Win32ViewTest, APictureShowsWhatTheDecoderGivesAndNothingWithoutOne) {
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
    Widget& art = form_->Find("Art");
    // Shows the view, sets the bytes, repaints, and reads the top-left pixel of Art.
    auto top_left = [&](const std::unique_ptr<Win32View>& view) {
        view->Show();
        art.SetPicture(jpeg);
        form_->Repaint();
        return Capture(view->window(art)).at(0, 0);
    };
    std::vector<std::uint8_t> decoded;
    // Records the bytes it was handed and returns a 2 x 2 image with byte 2 of each pixel at 0xFF.
    // The capture reads that as 0xFF0000, so BGRA order puts red third.
    const PictureDecoder red = [&](const std::vector<std::uint8_t>& bytes) {
        decoded = bytes;
        BgraImage image(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) image.at(x, y)[2] = 0xFF;
        return image;
    };
    {
        // Scoped so the first view is destroyed before the second opens on the same form.
        auto view = testing::OpenView(*form_, ViewOptions{red, {}});
        EXPECT_EQ(top_left(view), 0xFF0000u);
        EXPECT_EQ(decoded, jpeg);
    }
    art.SetPicture({});
    auto view = testing::OpenView(*form_);
    EXPECT_EQ(top_left(view), PixelOf(GetSysColor(COLOR_WINDOW)));
}

// What Windows sends a per-monitor aware window moved to a screen of another
// density: the new dpi and where it suggests the window goes.
void MoveToDensity(HWND form, int dpi, RECT suggested) {
    // Both DPI words carry the same value. The suggested RECT lives on this frame for the length
    // of the synchronous SendMessageW.
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// The window rectangle in the parent's client coordinates, used to compare a control's place.
RECT RectInParent(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Moves to 150 %, then 200 %, then back to 96 dpi. Each step checks client size, the suggested
// position, Next's place, Name's font height, the region's box and the resampled picture. The
// return trip must restore the values recorded at 96.
TEST_F(Win32ViewTest, AMoveToADenserScreenLaysTheFormOutAgainAndBackUnchanged) {
    // A 4 x 2 red picture: drawn 6 x 3 at 150 %.
    const PictureDecoder red = [](const std::vector<std::uint8_t>&) {
        BgraImage image(4, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) image.at(x, y)[2] = 0xFF, image.at(x, y)[3] = 0xFF;
        return image;
    };
    auto view = testing::OpenView(*form_, ViewOptions{red, {}, {}});
    form_->Find("Art").SetPicture({0xFF, 0xD8, 0xFF, 0xD9});
    form_->SetRegion({0, 0, 421, 241, 5, 5});
    view->Show();
    HWND form = view->window(*form_);
    HWND next = view->window(form_->Find("Next"));
    HWND name = view->window(form_->Find("Name"));
    HWND art = view->window(form_->Find("Art"));
    const auto font_height = [&] {
        LOGFONTW made = {};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(name, WM_GETFONT, 0, 0)), sizeof made, &made);
        return made.lfHeight;
    };
    const auto region_box = [&] {
        UniqueRegion probe(CreateRectRgn(0, 0, 0, 0));
        RECT box{};
        if (GetWindowRgn(form, probe.get()) != ERROR) GetRgnBox(probe.get(), &box);
        return box;
    };
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    // Recorded before any move, as the expectations for the final return to 96 dpi.
    const RECT next_at96 = RectInParent(next), region_at96 = region_box();
    EXPECT_EQ(view->scale().dpi(), 96);

    struct Case {
        int dpi;
        RECT next;  // {310, 202, 89, 30} scaled by its edges
        LONG font_height;
        RECT region;  // the box of {0, 0, 421, 241}
    };
    // table: 150 %, 200 %, and back to 100 %
    for (const Case& c :
         {Case{144, {465, 303, 599, 348}, -18, {0, 0, 631, 361}},
          Case{192, {620, 404, 798, 464}, -24, {0, 0, 841, 481}}, Case{96, next_at96, -12, region_at96}}) {
        // At 150 %, Next's right edge 310 + 89 = 399 becomes 599 and its bottom edge 232 becomes
        // 348.
        SCOPED_TRACE(c.dpi);
        const DpiScale scale(c.dpi);
        // The suggestion keeps the client size scaled from 420 x 240, placed at (100, 80). With no
        // frame, the window lands exactly there.
        MoveToDensity(form, c.dpi, {100, 80, 100 + scale.Length(420), 80 + scale.Length(240)});
        EXPECT_EQ(view->scale().dpi(), c.dpi);
        RECT client, window_rect;
        GetClientRect(form, &client);
        GetWindowRect(form, &window_rect);
        EXPECT_EQ(client.right, scale.Length(420));
        EXPECT_EQ(client.bottom, scale.Length(240));
        EXPECT_EQ(window_rect.left, 100) << "where Windows suggested";
        EXPECT_EQ(window_rect.top, 80);
        EXPECT_TRUE(same(RectInParent(next), c.next));
        // -12 at 96 dpi becomes -18 at 150 % and -24 at 200 %.
        EXPECT_EQ(font_height(), c.font_height);
        EXPECT_TRUE(same(region_box(), c.region));
        // The picture, resampled: red to its scaled edge, background beyond.
        form_->Repaint();
        const Screenshot shot = Capture(art);
        // At 150 % the 4 x 2 picture covers 6 x 3: pixel (5, 2) is red, while column 6 and row 3
        // are not.
        EXPECT_EQ(shot.at(scale.Length(4) - 1, scale.Length(2) - 1), 0xFF0000u);
        EXPECT_NE(shot.at(scale.Length(4), 0), 0xFF0000u);
        EXPECT_NE(shot.at(0, scale.Length(2)), 0xFF0000u);
    }
}

// Byte 0 picks the image, and its colour goes in channel 3 - which. When a twice-size picture is
// given, 150 % and 200 % draw it and 100 % keeps the plain one. A 6 x 4 image, not twice 4 x 2, is
// ignored. Either picture is drawn at the plain picture's size, scaled.
TEST_F(Win32ViewTest, AboveOneHundredPercentThePictureAtTwiceTheSizeIsDrawnFrom) {
    // The bytes say which picture: 1 a red 4 x 2, 2 a green 8 x 4, 3 a blue 6 x 4.
    const PictureDecoder decoder = [](const std::vector<std::uint8_t>& bytes) {
        const int which = bytes.at(0), width = which == 1 ? 4 : which == 2 ? 8 : 6, height = which == 1 ? 2 : 4;
        BgraImage image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.at(x, y)[3 - which] = 0xFF, image.at(x, y)[3] = 0xFF;
        return image;
    };
    struct Case {
        int dpi;
        std::uint8_t at_2x;
        std::uint32_t drawn;
    };
    // table: 100 % keeps the plain picture; 150 % and 200 % take the sharp
    // one; one that is not twice the size is not taken.
    for (const Case& c :
         {Case{96, 2, 0xFF0000u}, Case{144, 2, 0x00FF00u}, Case{192, 2, 0x00FF00u}, Case{192, 3, 0xFF0000u}}) {
        SCOPED_TRACE(c.dpi);
        // A new view per case; the previous one is destroyed at the end of its iteration.
        auto view = testing::OpenView(*form_, ViewOptions{decoder, {}, {}});
        Widget& art = form_->Find("Art");
        // The plain picture's byte is 1; the second buffer offers the twice-size one.
        art.SetPicture({1}, {c.at_2x});
        view->Show();
        const DpiScale scale(c.dpi);
        const RECT suggested = {0, 0, scale.Length(420), scale.Length(240)};
        MoveToDensity(view->window(*form_), c.dpi, suggested);
        form_->Repaint();
        const Screenshot shot = Capture(view->window(art));
        EXPECT_EQ(shot.at(0, 0), c.drawn);
        EXPECT_EQ(shot.at(scale.Length(4) - 1, scale.Length(2) - 1), c.drawn);
        EXPECT_NE(shot.at(scale.Length(4), 0), c.drawn) << "drawn at the plain picture's size, scaled";
    }
}

// Also leaves ui_form.bmp in the build tree, to look at.
TEST_F(Win32ViewTest, PaintsTheBackgroundsInTheirColours) {
    auto view = testing::OpenView(*form_);
    form_->SetRegion({0, 0, 421, 241, 5, 5});
    view->Show();
    form_->Repaint();
    const Screenshot shot = Capture(view->window(*form_));
    SaveBmp(shot, "ui_form.bmp");
    // Asserted first so the pixel reads below stay in range.
    ASSERT_EQ(shot.width, 420);
    EXPECT_EQ(shot.at(200, 5), 0x859BDEu) << "the header band, RGB(133, 155, 222)";
    EXPECT_EQ(shot.at(5, 150), PixelOf(GetSysColor(COLOR_WINDOW))) << "the page shows the system window colour";
}

// Counts the paints a window is asked for, in front of its own procedure.
class PaintCounter {
public:
    explicit PaintCounter(HWND w) : window_(w) {
        SetPropW(w, kProperty, this);
        previous_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~PaintCounter() {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        RemovePropW(window_, kProperty);
    }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    int paints = 0;

private:
    static constexpr const wchar_t* kProperty = L"zsetup.test.paint_counter";
    static LRESULT CALLBACK Proc(HWND w, UINT id, WPARAM wparam, LPARAM lparam) {
        auto* self = static_cast<PaintCounter*>(GetPropW(w, kProperty));
        // Counts before forwarding, so each WM_PAINT is seen whatever the original procedure does
        // with it.
        if (id == WM_PAINT) ++self->paints;
        return CallWindowProcW(self->previous_, w, id, wparam, lparam);
    }
    HWND window_;
    WNDPROC previous_ = nullptr;
};

// A repaint paints at once what a change left pending, and nothing more:
// under Wine each paint costs milliseconds, and a run repaints hundreds of times.
TEST_F(Win32ViewTest, ARepaintPaintsWhatIsPendingAndNothingMore) {
    auto view = testing::OpenView(*form_);
    view->Show();
    form_->Repaint();
    Widget& header = form_->Find("Header");
    PaintCounter header_paints(view->window(header)), bar_paints(view->window(form_->Find("Progress")));
    form_->Repaint();
    EXPECT_EQ(header_paints.paints, 0) << "nothing was pending";

    header.SetColour(Rgb(200, 40, 40));
    EXPECT_EQ(header_paints.paints, 0) << "a change only marks what it moved";
    form_->Repaint();
    EXPECT_EQ(header_paints.paints, 1);
    EXPECT_EQ(bar_paints.paints, 0);
    // 0xC82828 is Rgb(200, 40, 40).
    EXPECT_EQ(Capture(view->window(header)).at(200, 5), 0xC82828u);
    form_->Repaint();
    EXPECT_EQ(header_paints.paints, 1);
}

// The wizard's button row: Agree hidden in front of Next, Prev hidden.
FormDescription ButtonRowForm() {
    // The Header panel and Browse precede the buttons. Tab order therefore runs Browse, Next,
    // Cancel, skipping the hidden Prev and Agree.
    return {"ButtonForm",
            {0, 0, 420, 120},
            {"宋体", 12, Rgb(128, 128, 128), false, false},
            kSystemWindowColour,
            {
                {Kind::Panel, "Header", nullptr, {0, 0, 420, 30}, nullptr, {}, kThemeColour, 0},
                {Kind::ImageButton, "Browse", nullptr, {16, 40, 39, 25}, "...", {}, kInheritColour, kHandCursor},
                {Kind::PushButton, "Prev", nullptr, {112, 80, 91, 30}, "上一步", &kYaHei, kInheritColour, kHidden},
                {Kind::PushButton, "Next", nullptr, {216, 80, 89, 30}, kNext.c_str(), &kYaHei, kInheritColour, 0},
                {Kind::PushButton, "Agree", nullptr, {216, 80, 91, 30}, "同意", &kYaHei, kInheritColour, kHidden},
                {Kind::PushButton, "Cancel", nullptr, {320, 80, 91, 30}, "取消", &kYaHei, kInheritColour, 0},
            }};
}

class SkinnedButtonTest : public ::testing::Test {
protected:
    std::unique_ptr<Form> form_ = BuildForm(ButtonRowForm());
    // Window handle of the named widget in this view.
    HWND Window(const std::unique_ptr<Win32View>& view, const char* name) { return view->window(form_->Find(name)); }
};

// The face away from text and focus rectangle, and the border's middle.
struct Pixels {
    std::uint32_t face, border;
};

// Repaints first so the pixels are current. (6, 6) is inside the face, and the border sample is
// the left edge at mid-height.
Pixels ReadButton(Form& form, HWND button) {
    form.Repaint();
    const Screenshot shot = Capture(button);
    return {shot.at(6, 6), shot.at(0, shot.height / 2)};
}

// Also leaves ui_buttons.bmp in the build tree: Next hot, Cancel pressed.
TEST_F(SkinnedButtonTest, EachStateIsPaintedInTheThemesColours) {
    auto view = testing::OpenView(*form_);
    view->Show();
    Widget& next = form_->Find("Next");
    HWND button = view->window(next);
    struct Case {
        const char* label;
        std::function<void()> enter, leave;
        ButtonState state;
    };
    const Case cases[] = {
        {"normal", [] {}, [] {}, {true, false, false, false}},
        {"hot",
         [&] { SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); },
         [&] { SendMessageW(button, WM_MOUSELEAVE, 0, 0); },
         {true, true, false, false}},
        {"pressed",
         [&] { SendMessageW(button, BM_SETSTATE, TRUE, 0); },
         [&] { SendMessageW(button, BM_SETSTATE, FALSE, 0); },
         {true, false, true, false}},
        {"disabled", [&] { next.SetEnabled(false); }, [&] { next.SetEnabled(true); }, {false, false, false, false}},
    };
    std::vector<std::uint32_t> faces;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.enter();
        const Pixels seen = ReadButton(*form_, button);
        c.leave();
        const ButtonLook look = LookFor(c.state);
        EXPECT_EQ(seen.face, PixelOf(look.face));
        EXPECT_EQ(seen.border, PixelOf(look.border));
        faces.push_back(seen.face);
    }
    // After every leave the face must be the normal one again, and every other state's face must
    // differ from it.
    EXPECT_EQ(ReadButton(*form_, button).face, faces.front()) << "back to normal";
    for (std::size_t i = 1; i < faces.size(); ++i) EXPECT_NE(faces[i], faces.front()) << cases[i].label;

    SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    SendMessageW(Window(view, "Cancel"), BM_SETSTATE, TRUE, 0);
    form_->Repaint();
    SaveBmp(Capture(view->window(*form_)), "ui_buttons.bmp");
}

// WM_CHANGEUISTATE with UIS_CLEAR and UISF_HIDEFOCUS shows focus cues as keyboard use would. More
// than ten pixels of row 3, between x 4 and width - 5, must differ from the face, while (6, 6)
// keeps the face colour.
TEST_F(SkinnedButtonTest, TheFocusedButtonShowsADottedRectangleOnceTheKeyboardIsUsed) {
    auto view = testing::OpenView(*form_);
    view->Show();
    HWND button = Window(view, "Next");
    SetFocus(button);
    SendMessageW(view->window(*form_), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    form_->Repaint();
    const Screenshot shot = Capture(button);
    const std::uint32_t face = PixelOf(LookFor({}).face);
    int dots = 0;
    for (int x = 4; x < shot.width - 4; ++x) dots += shot.at(x, 3) != face;
    EXPECT_GT(dots, 10) << "a dotted line three pixels inside";
    EXPECT_EQ(shot.at(6, 6), face);
}

TEST_F(SkinnedButtonTest, TheImageButtonDrawsAFolderInTheThemeColour) {
    auto view = testing::OpenView(*form_);
    view->Show();
    form_->Repaint();
    const Screenshot shot = Capture(Window(view, "Browse"));
    const ButtonLook look = LookFor({});
    // Three pixels below the centre lies inside the folder, drawn in the glyph colour. The outline
    // uses the text colour somewhere in the capture.
    EXPECT_EQ(shot.at(shot.width / 2, shot.height / 2 + 3), PixelOf(look.glyph)) << "inside the folder";
    EXPECT_TRUE(shot.Contains(PixelOf(look.text))) << "its outline";
}

// At 192 dpi the 89 x 30 button becomes 178 x 60. On each side the two outer pixels must be border
// and the third face.
TEST_F(SkinnedButtonTest, AtTwiceTheDensityTheBorderIsTwiceAsThickOnEverySide) {
    auto view = testing::OpenView(*form_);
    view->Show();
    HWND button = Window(view, "Next");
    MoveToDensity(view->window(*form_), 192, {0, 0, 840, 240});
    form_->Repaint();
    const Screenshot shot = Capture(button);
    // Asserted so the edge coordinates below are valid.
    ASSERT_EQ(shot.width, 178);
    ASSERT_EQ(shot.height, 60);
    const std::uint32_t border = PixelOf(LookFor({}).border), face = PixelOf(LookFor({}).face);
    const int mid_x = shot.width / 2, mid_y = shot.height / 2;
    // table: the two outer pixels of each side, then the first of the face
    struct Edge {
        const char* side;
        int x0, y0, x1, y1, xf, yf;
    };
    for (const Edge& e : {Edge{"left", 0, mid_y, 1, mid_y, 2, mid_y},
                          Edge{"right", shot.width - 1, mid_y, shot.width - 2, mid_y, shot.width - 3, mid_y},
                          Edge{"top", mid_x, 0, mid_x, 1, mid_x, 2},
                          Edge{"bottom", mid_x, shot.height - 1, mid_x, shot.height - 2, mid_x, shot.height - 3}}) {
        SCOPED_TRACE(e.side);
        EXPECT_EQ(shot.at(e.x0, e.y0), border);
        EXPECT_EQ(shot.at(e.x1, e.y1), border);
        EXPECT_EQ(shot.at(e.xf, e.yf), face);
    }
}

// Space and Enter go through the form's message loop, as a user's keys
// would; the close request queued behind them ends the loop.
TEST_F(SkinnedButtonTest, SpaceAndEnterOnTheFocusedButtonClickItOncePerPress) {
    auto view = testing::OpenView(*form_);
    HWND button = Window(view, "Next");
    int clicks = 0;
    form_->Find("Next").on_click = [&] { ++clicks; };
    view->Show();
    SetFocus(button);
    Driver driver([&] {
        // Space down and up is one click, and Enter down is another. The auto-repeated Enter must
        // not add a third, so two clicks are expected.
        PostMessageW(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
        PostMessageW(button, WM_KEYUP, VK_SPACE, 0xC0390001);
        PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0x401C0001);  // the key held: auto-repeat
        // No close query is set, so this close is granted and ends Run.
        PostMessageW(GetParent(button), WM_CLOSE, 0, 0);
    });
    testing::Succeeds(view->Run());
    EXPECT_TRUE(driver.Finish()) << "the close request did not end the loop";
    EXPECT_EQ(clicks, 2);
}

struct TabCase {
    const char* from;
    bool shift;
    const char* to;
};

// Tab from the driver thread through the form's loop; Shift held through
// the UI thread's key state.
TEST_F(SkinnedButtonTest, TabFollowsTheDescriptionSkippingHiddenButtons) {
    // Next tabs to Cancel past the hidden Agree, and Cancel wraps to Browse past the Header panel;
    // Shift reverses each.
    for (const TabCase& c : {TabCase{"Next", false, "Cancel"}, TabCase{"Cancel", true, "Next"},
                             TabCase{"Cancel", false, "Browse"}, TabCase{"Browse", true, "Cancel"}}) {
        SCOPED_TRACE(std::string(c.from) + (c.shift ? " shift-tab" : " tab"));
        const std::unique_ptr<Form> form = BuildForm(ButtonRowForm());  // one per loop: each ends terminated
        auto view = testing::OpenView(*form);
        HWND from = view->window(form->Find(c.from)), to = view->window(form->Find(c.to));
        // Only Shift is set. SetKeyboardState applies to the calling UI thread, so the form sees
        // Shift held when the Tab arrives.
        BYTE keys[256] = {};
        if (c.shift) keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        view->Show();
        SetFocus(from);
        const DWORD ui_thread = GetCurrentThreadId();
        std::atomic<bool> arrived{false};
        Driver driver([&] {
            PostMessageW(from, WM_KEYDOWN, VK_TAB, 0x000F0001);
            // Focus is read through the UI thread's GUI info, since GetFocus on the driver thread
            // would not see it. arrived is set before the close is posted.
            arrived = WaitUntil([&] { return FocusOf(ui_thread) == to; });
            PostMessageW(GetParent(from), WM_CLOSE, 0, 0);
        });
        testing::Succeeds(view->Run());
        // Shift is cleared after Run so it does not leak into the next case or test.
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        EXPECT_TRUE(driver.Finish()) << c.from;
        EXPECT_TRUE(arrived.load()) << c.from << (c.shift ? " shift+tab to " : " tab to ") << c.to;
    }
}

// A page of every kind of stop, with the form's Enter and Esc buttons.
FormDescription KeyForm() {
    return {"KeyForm",
            {0, 0, 420, 120},
            {"宋体", 12, Rgb(128, 128, 128), false, false},
            kSystemWindowColour,
            {
                {Kind::Edit, "Folder", nullptr, {16, 8, 226, 22}, kFolder.c_str(), {}, kInheritColour, 0},
                {Kind::CheckBox, "Start", nullptr, {16, 34, 200, 17}, kStart.c_str(), {}, kInheritColour, 0},
                {Kind::LinkLabel, "Link", nullptr, {16, 56, 200, 16}, kLink.c_str(), &kLinkFont, Rgb(255, 153, 0), 0},
                {Kind::PushButton, "Next", nullptr, {216, 80, 89, 30}, kNext.c_str(), &kYaHei, kInheritColour, 0},
                {Kind::PushButton, "Agree", nullptr, {216, 80, 91, 30}, "同意", &kYaHei, kInheritColour, kHidden},
                {Kind::PushButton, "Cancel", nullptr, {320, 80, 91, 30}, "取消", &kYaHei, kInheritColour, 0},
            }};
}

// focus names the widget given the focus, and cancel_hidden hides Cancel before the keys are sent.
struct KeyCase {
    const char* label;
    const char* focus;
    WPARAM key;
    bool cancel_hidden;
    std::vector<std::string> events;  // in order; "close" last when the driver's request ended the loop
};

// Keys posted from the driver thread through the form's loop, as a user's
// would arrive; each held key repeats once, which presses nothing more.
TEST(KeyboardTest, EnterAndEscAnswerAsADialogDoes) {
    const KeyCase cases[] = {
        {"Enter in the edit presses the default", "Folder", VK_RETURN, false, {"Next", "close"}},
        {"Enter on a check box presses the default", "Start", VK_RETURN, false, {"Next", "close"}},
        {"Enter on a button presses that button", "Cancel", VK_RETURN, false, {"Cancel", "close"}},
        {"Enter on the link opens it", "Link", VK_RETURN, false, {"Link", "close"}},
        {"Space on the link opens it", "Link", VK_SPACE, false, {"Link", "close"}},
        {"Esc presses Cancel", "Folder", VK_ESCAPE, false, {"Cancel", "close"}},
        {"Esc on a button presses Cancel", "Next", VK_ESCAPE, false, {"Cancel", "close"}},
        {"Esc without a Cancel asks to close", "Folder", VK_ESCAPE, true, {"close"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::unique_ptr<Form> form = BuildForm(KeyForm());
        // Agree is hidden, so Next answers Enter, and Cancel answers Esc.
        form->SetKeyButtons({"Agree", "Next"}, {"Cancel"});
        // With Cancel hidden, Esc falls back to the close query, so "close" is the only event and
        // it ends the loop by itself.
        if (c.cancel_hidden) form->Find("Cancel").Hide();
        std::vector<std::string> events;
        for (const char* name : {"Next", "Agree", "Cancel", "Link"})
            form->Find(name).on_click = [&events, name] { events.push_back(name); };
        // The close query leaves can_close true, so any close request it sees ends the loop.
        form->on_close_query = [&events](bool&) { events.push_back("close"); };
        auto view = testing::OpenView(*form);
        view->Show();
        HWND focus = view->window(form->Find(c.focus));
        SetFocus(focus);
        Driver driver([&] {
            // The scan code goes into bits 16 and up, with a repeat count of 1 in the low word.
            const LPARAM scan = MapVirtualKeyW(static_cast<UINT>(c.key), MAPVK_VK_TO_VSC) << 16;
            PostMessageW(focus, WM_KEYDOWN, c.key, scan | 1);
            PostMessageW(focus, WM_KEYDOWN, c.key, scan | 1 | (1 << 30));  // held: auto-repeat
            // The release carries both the previous-state and the transition bits set.
            PostMessageW(focus, WM_KEYUP, c.key, scan | 1 | (3u << 30));
            // Behind the keys' effects, which post their clicks: the close request ends the loop.
            Sleep(200);
            PostMessageW(view->window(*form), WM_CLOSE, 0, 0);
        });
        testing::Succeeds(view->Run());
        EXPECT_TRUE(driver.Finish());
        EXPECT_EQ(events, c.events);
    }
}

// Tab reaches the link, whose focus shows as a dotted frame round it.
TEST(KeyboardTest, TheFocusedLinkShowsItsFocus) {
    const std::unique_ptr<Form> form = BuildForm(KeyForm());
    auto view = testing::OpenView(*form);
    view->Show();
    HWND link = view->window(form->Find("Link"));
    const auto shoot = [&] {
        form->Repaint();
        return Capture(link);
    };
    SendMessageW(view->window(*form), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    SetFocus(view->window(form->Find("Start")));
    const Screenshot unfocused = shoot();
    // Confirms that the link is the tab stop after Start.
    EXPECT_EQ(NextTabStop(*form, &form->Find("Start"), false), &form->Find("Link"));
    SetFocus(link);
    const Screenshot focused = shoot();
    // Equal widths are needed so the pixels compare one to one.
    ASSERT_EQ(focused.width, unfocused.width);
    int changed_on_the_frame = 0, changed_inside = 0;
    for (int y = 0; y < focused.height; ++y)
        for (int x = 0; x < focused.width; ++x) {
            const bool frame = x == 0 || y == 0 || x == focused.width - 1 || y == focused.height - 1;
            (frame ? changed_on_the_frame : changed_inside) += focused.at(x, y) != unfocused.at(x, y);
        }
    EXPECT_GT(changed_on_the_frame, 20) << "a dotted frame round the link";
    EXPECT_EQ(changed_inside, 0) << "its text as it was";
}

// What a screen reader's client reads of one control through Active Accessibility.
struct Accessible {
    // Starts failed, so a lookup that never succeeds fails the ASSERT.
    HRESULT found = E_FAIL;
    std::string name, value;  // GBK; "(none)" when the control gives none
    LONG role = 0, state = 0;
};

// Frees the BSTR once converted; a null one reads as "(none)".
std::string Gbk(BSTR text) {
    if (!text) return "(none)";
    const std::string gbk = WideToGbk(text);
    SysFreeString(text);
    return gbk;
}

// text is reset between calls, so a getter that sets nothing leaves "(none)" rather than a freed
// string. Role and state stay 0 unless returned as VT_I4 with S_OK.
Accessible Read(HWND control) {
    Accessible a;
    IAccessible* raw = nullptr;
    a.found = AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&raw));
    const ComPtr<IAccessible> object(raw);
    if (FAILED(a.found) || !object) return a;
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    object->get_accName(self, &text);
    a.name = Gbk(text);
    text = nullptr;
    object->get_accValue(self, &text);
    a.value = Gbk(text);
    VARIANT v;
    if (object->get_accRole(self, &v) == S_OK && v.vt == VT_I4) a.role = v.lVal;
    if (object->get_accState(self, &v) == S_OK && v.vt == VT_I4) a.state = v.lVal;
    return a;
}

struct AccessibleCase {
    const char* control;
    std::string name, value;
    LONG role;
    LONG states;      // each of these set
    LONG not_states;  // none of these
};

// Every kind of control on the test form: its visible text as its name, its
// role, and its state as the form has it now.
TEST_F(Win32ViewTest, ScreenReadersLearnEachControlsNameRoleAndState) {
    // COM stays initialised for the test's lifetime.
    const ComApartment com;
    form_->Find("Progress").SetPosition(45);
    form_->Find("Browse").SetEnabled(false);
    auto view = testing::OpenView(*form_);
    view->Show();
    SetFocus(view->window(form_->Find("Next")));
    constexpr LONG kFocusable = STATE_SYSTEM_FOCUSABLE, kFocused = STATE_SYSTEM_FOCUSED;
    const AccessibleCase cases[] = {
        {"Title", kTitle, "(none)", ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY, kFocusable},
        {"Name", kName, "(none)", ROLE_SYSTEM_STATICTEXT, 0, kFocusable | STATE_SYSTEM_INVISIBLE},
        {"Link", kLink, "(none)", ROLE_SYSTEM_LINK, kFocusable | STATE_SYSTEM_LINKED, kFocused},
        {"Browse", "...", "(none)", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_UNAVAILABLE, 0},
        {"Progress", "(none)", "45%", ROLE_SYSTEM_PROGRESSBAR, STATE_SYSTEM_READONLY, kFocusable},
        {"Art", "(none)", "(none)", ROLE_SYSTEM_GRAPHIC, 0, kFocusable},
        {"Folder", "(none)", kFolder, ROLE_SYSTEM_TEXT, kFocusable | STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_READONLY},
        {"Start", kStart, "(none)", ROLE_SYSTEM_CHECKBUTTON, STATE_SYSTEM_CHECKED | STATE_SYSTEM_INVISIBLE, 0},
        {"Line", "(none)", "(none)", ROLE_SYSTEM_SEPARATOR, 0, kFocusable},
        {"Next", kNext, "(none)", ROLE_SYSTEM_PUSHBUTTON, kFocusable | kFocused, STATE_SYSTEM_UNAVAILABLE},
    };
    for (const AccessibleCase& c : cases) {
        SCOPED_TRACE(c.control);
        const Accessible a = Read(view->window(form_->Find(c.control)));
        ASSERT_EQ(a.found, S_OK);
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.value, c.value);
        EXPECT_EQ(a.role, c.role);
        // Every bit in states must be set and none in not_states; the state is printed in hex on
        // failure.
        EXPECT_EQ(a.state & c.states, c.states) << std::hex << a.state;
        EXPECT_EQ(a.state & c.not_states, 0) << std::hex << a.state;
    }
}

// A client presses a button and ticks a check box as a user would.
TEST_F(Win32ViewTest, AClientsDefaultActionClicks) {
    const ComApartment com;
    pages_.SetActivePage(1);
    int clicks = 0;
    form_->Find("Next").on_click = [&] { ++clicks; };
    auto view = testing::OpenView(*form_);
    view->Show();
    for (const char* name : {"Next", "Start"}) {
        IAccessible* raw = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(view->window(form_->Find(name)), OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&raw)),
                  S_OK);
        const ComPtr<IAccessible> object(raw);
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        EXPECT_EQ(object->accDoDefaultAction(self), S_OK) << name;
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(form_->Find("Start").checked()) << "it was ticked: the action clears it";
}

// Next disabled while its handler works (as a page change does) hands the
// focus on for that while, and gets it back after: the user's next Enter
// presses Next again, never the Cancel after it.
TEST_F(SkinnedButtonTest, AButtonItsHandlerDisablesForAWhileGetsTheFocusBack) {
    auto view = testing::OpenView(*form_);
    Widget& next = form_->Find("Next");
    std::atomic<bool> clicked{false};
    HWND during = nullptr;
    // Runs on the UI thread; clicked is atomic because the driver thread polls it.
    next.on_click = [&] {
        next.SetEnabled(false);
        // Read while Next is disabled: the focus must have moved on to Cancel, the next stop.
        during = GetFocus();
        next.SetEnabled(true);
        clicked = true;
    };
    view->Show();
    HWND button = Window(view, "Next"), cancel = Window(view, "Cancel");
    SetFocus(button);
    const DWORD ui_thread = GetCurrentThreadId();
    std::atomic<bool> back{false};
    Driver driver([&] {
        PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        back = WaitUntil([&] { return clicked && FocusOf(ui_thread) == button; });
        PostMessageW(GetParent(button), WM_CLOSE, 0, 0);
    });
    testing::Succeeds(view->Run());
    EXPECT_TRUE(driver.Finish());
    EXPECT_EQ(during, cancel) << "handed on while Next could not take it";
    EXPECT_TRUE(back.load()) << "the focus did not come back to Next";
}

// Agree is shown, focused and hidden again. The focus must pass to Cancel, the stop after Agree in
// description order.
TEST_F(SkinnedButtonTest, AFocusedButtonThatIsHiddenHandsTheFocusOn) {
    auto view = testing::OpenView(*form_);
    view->Show();
    Widget& agree = form_->Find("Agree");
    agree.Show();
    SetFocus(view->window(agree));
    agree.Hide();
    EXPECT_EQ(GetFocus(), Window(view, "Cancel")) << "the next stop after it";
}

}  // namespace
}  // namespace zsetup::ui
