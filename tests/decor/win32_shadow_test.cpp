// The shadow of a 100 x 50 form under Wine: the real view routes the form's
// messages through the shadow, the real windows are checked as a driver
// program would see them.
#include "decor/win32/win32_shadow_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "tests/support/open_view.h"
#include "tests/support/outcome_checks.h"
#include "ui/form_description.h"
#include "ui/win32/gdi_handles.h"

namespace zsetup {
namespace {

// The extended styles the shadow window must carry. WS_EX_APPWINDOW is also taken into the mask,
// to check that it is absent.
constexpr DWORD kShadowExStyle = WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE;

// The owner is a 100 x 50 form at the origin.
ui::FormDescription OwnerForm() { return {"ShadowOwner", {0, 0, 100, 50}, {}, ui::Rgb(255, 255, 255), {}}; }

RECT WindowRect(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r;
}

// The image the portable code builds for an owner of this size and scale, to compare the window's
// bitmap with.
BgraImage RectShadow(int width, int height, const ui::DpiScale& scale = ui::DpiScale()) {
    BgraImage image = BuildRectShadowMask(width, height, scale);
    PremultiplyShadow(image, TFormShadow::ShadowColor);
    return image;
}

class ShadowWindow : public ::testing::Test {
protected:
    // The shadow is attached and switched on before the view shows the form. The handles are read
    // after Show, once the windows exist.
    ShadowWindow() : form(ui::BuildForm(OwnerForm())), view(testing::OpenView(*form)) {
        // Any fault the real windows report becomes a test failure instead of passing unseen.
        auto real = std::make_unique<Win32ShadowWindows>(
            *view, [](const Fault& fault) { ADD_FAILURE() << "the shadow failed: " << fault.text; });
        windows = real.get();
        shadow = std::make_unique<TFormShadow>(std::move(real));
        shadow->SetForm(form.get());
        shadow->SetActive(true);
        view->Show();
        owner = view->window(*form);
        window = windows->window();
    }

    // At 96 dpi the shadow sits 16 - 3 = 13 up and left and is two margins, 32, larger. It must
    // come directly below the owner in z-order.
    void ExpectPlacedBelowOwner() {
        const RECT o = WindowRect(owner), s = WindowRect(window);
        EXPECT_EQ(s.left, o.left - 13);
        EXPECT_EQ(s.top, o.top - 13);
        EXPECT_EQ(s.right - s.left, (o.right - o.left) + 32);
        EXPECT_EQ(s.bottom - s.top, (o.bottom - o.top) + 32);
        EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), window);
    }
    // The shadow window must never become the foreground or the active window.
    void ExpectNeverActive() {
        EXPECT_NE(GetForegroundWindow(), window);
        EXPECT_NE(GetActiveWindow(), window);
    }

    std::unique_ptr<ui::Form> form;
    std::unique_ptr<ui::Win32View> view;
    Win32ShadowWindows* windows;
    std::unique_ptr<TFormShadow> shadow;  // detached before the view goes
    HWND owner = nullptr;
    HWND window = nullptr;
};

// The right edge is -13 + 132 = 119 from the owner's left, and the bottom is -13 + 82 = 69 from
// its top.
TEST_F(ShadowWindow, Lies13PixelsUpAndLeftOfItsOwnerAnd32Larger) {
    ASSERT_NE(window, nullptr);
    const RECT o = WindowRect(owner), s = WindowRect(window);
    EXPECT_EQ(o.right - o.left, 100);
    EXPECT_EQ(o.bottom - o.top, 50);
    EXPECT_EQ(s.left, o.left - 13);
    EXPECT_EQ(s.top, o.top - 13);
    EXPECT_EQ(s.right, o.left + 119);
    EXPECT_EQ(s.bottom, o.top + 69);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), window);
    ExpectNeverActive();
}

TEST_F(ShadowWindow, IsALayeredToolPopupOwnedByTheApplicationWindow) {
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)) & (kShadowExStyle | WS_EX_APPWINDOW),
              kShadowExStyle);
    // The system adds WS_CLIPSIBLINGS to every top-level window.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & ~(WS_VISIBLE | WS_CLIPSIBLINGS),
              static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(GetClassLongW(window, GCL_STYLE), 0x28u);
    // It is owned by the view's application window, so it is destroyed along with it.
    EXPECT_EQ(GetWindow(window, GW_OWNER), view->application_window());
}

TEST_F(ShadowWindow, LetsTheMouseThroughAndErasesAsHandled) {
    const RECT s = WindowRect(window);
    // Near the top left, at the inner point 66, 41 and near the bottom right, every hit test
    // answers transparent, so mouse input falls through.
    for (const POINT p :
         {POINT{s.left + 1, s.top + 1}, POINT{s.left + 66, s.top + 41}, POINT{s.right - 2, s.bottom - 2}})
        EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTTRANSPARENT);
    const ui::WindowDc dc(window);
    // A nonzero answer to WM_ERASEBKGND tells the system the background is handled.
    EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0), 1);
}

// The real windows show exactly the image the portable pipeline builds, with full constant alpha,
// after a single build.
TEST_F(ShadowWindow, ShowsThePortablePipelinesImage) {
    EXPECT_EQ(shadow->shadow_bitmap().pixels(), RectShadow(100, 50).pixels());
    EXPECT_EQ(shadow->blend().SourceConstantAlpha, 255);
    EXPECT_EQ(shadow->builds(), 1);
}

TEST_F(ShadowWindow, FollowsAMoveWithTheSameImage) {
    const RECT o = WindowRect(owner);
    // Moving the owner by 37, 21 moves the shadow the same amount without a rebuild.
    SetWindowPos(owner, nullptr, o.left + 37, o.top + 21, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(WindowRect(window).left, o.left + 37 - 13);
    EXPECT_EQ(WindowRect(window).top, o.top + 21 - 13);
    ExpectPlacedBelowOwner();
    EXPECT_EQ(shadow->builds(), 1);
    ExpectNeverActive();
}

TEST_F(ShadowWindow, ARegionChangeKeepsTheImage) {
    // Changing the region alone keeps both the built image and the placement.
    form->SetRegion({1, 1, 99, 49, 8, 8});
    EXPECT_EQ(shadow->builds(), 1);
    ExpectPlacedBelowOwner();
}

TEST_F(ShadowWindow, OnePixelWiderRebuildsAtTheNewSize) {
    // One pixel wider rebuilds the image at 101 + 32 = 133.
    SetWindowPos(owner, nullptr, 0, 0, 101, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(shadow->builds(), 2);
    EXPECT_EQ(shadow->shadow_bitmap().width(), 133);
    ExpectPlacedBelowOwner();
}

TEST_F(ShadowWindow, OnADenserScreenItGrowsWithTheOwner) {
    // What Windows sends the owner when it is moved to a 150 % screen.
    RECT suggested = {40, 30, 190, 105};
    // The suggested rectangle is 190 - 40 by 105 - 30, that is 150 x 75.
    SendMessageW(owner, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    const RECT o = WindowRect(owner), s = WindowRect(window);
    EXPECT_EQ(o.right - o.left, 150);
    EXPECT_EQ(o.bottom - o.top, 75);
    EXPECT_EQ(s.left, o.left - 19) << "5 down and right of a 24-pixel margin";
    EXPECT_EQ(s.top, o.top - 19);
    EXPECT_EQ(s.right - s.left, 150 + 48);
    EXPECT_EQ(s.bottom - s.top, 75 + 48);
    EXPECT_EQ(shadow->shadow_bitmap().pixels(), RectShadow(150, 75, ui::DpiScale(144)).pixels());
    EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), window);
}

TEST_F(ShadowWindow, APlainRectangleRegionGivesTheWholeWindowsShadow) {
    // A plain rectangle region narrower than the window does not narrow the shadow: the build
    // covers the whole 101 x 50 rectangle.
    ui::UniqueRegion region(CreateRectRgn(0, 0, 60, 50));
    ASSERT_TRUE(SetWindowRgn(owner, region.get(), TRUE));
    region.release();  // the system's now
    SetWindowPos(owner, nullptr, 0, 0, 101, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(shadow->builds(), 2);
    EXPECT_EQ(shadow->shadow_bitmap().pixels(), RectShadow(101, 50).pixels());
}

TEST_F(ShadowWindow, ARoundedRegionShapesTheNextBuild) {
    // The rounded region takes effect at the next build, which the resize causes. Point 16, 16
    // lies near the rounded corner, and 66, 41 lies far from every corner.
    form->SetRegion({1, 1, 100, 50, 8, 8});
    SetWindowPos(owner, nullptr, 0, 0, 101, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(shadow->builds(), 2);
    const BgraImage rect = RectShadow(101, 50);
    // Less shadow at the rounded corner, the same far from every corner.
    EXPECT_LT(shadow->shadow_bitmap().at(16, 16)[3], rect.at(16, 16)[3]);
    EXPECT_EQ(shadow->shadow_bitmap().at(66, 41)[3], rect.at(66, 41)[3]);
}

TEST_F(ShadowWindow, IsHiddenUnlessTheOwnerIsInTheNormalState) {
    struct Step {
        int show;
        bool visible;
    };
    // Visibility is checked right after each ShowWindow. The final restore must also leave the
    // shadow correctly placed.
    const Step steps[] = {{SW_MINIMIZE, false}, {SW_RESTORE, true}, {SW_MAXIMIZE, false}, {SW_RESTORE, true}};
    for (const Step& step : steps) {
        ShowWindow(owner, step.show);
        EXPECT_EQ(IsWindowVisible(window) != FALSE, step.visible) << "after ShowWindow " << step.show;
        ExpectNeverActive();
    }
    ExpectPlacedBelowOwner();
}

TEST_F(ShadowWindow, BuildsNothingWhileMaximized) {
    // Maximizing builds nothing, and restoring returns to the size already built.
    ShowWindow(owner, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(owner));
    EXPECT_EQ(shadow->builds(), 1);
    ShowWindow(owner, SW_RESTORE);
    EXPECT_EQ(shadow->builds(), 1);  // back at the size it was built for
    EXPECT_TRUE(IsWindowVisible(window));
}

// At program end the view's windows go first: the application window takes
// its owned shadow window with it, and the shadow lets go of the handle.
TEST_F(ShadowWindow, GoesWithTheApplicationWindow) {
    // Terminating lets Run return. The application window takes the shadow window with it, and the
    // shadow forgets its handle.
    form->Terminate();
    testing::Succeeds(view->Run());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(windows->window(), nullptr);
}

TEST_F(ShadowWindow, DetachingPutsTheViewsProcedureBack) {
    // After detaching, the owner's moves no longer reach the shadow, which stays where it was.
    shadow->SetForm(nullptr);
    const RECT before = WindowRect(window);
    SetWindowPos(owner, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT after = WindowRect(window);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

}  // namespace
}  // namespace zsetup
