// The shadow's decisions against recorded stand-in windows: the owner's
// position notifications are delivered through the form's window procedure,
// as the real view does.
#include "decor/form_shadow.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace zsetup {
namespace {

constexpr unsigned kOtherMessage = 0x0111;  // WM_COMMAND

// One PlaceShadow request as recorded: whether it goes below the owner, its rectangle and its
// flags. Equality lets a whole sequence of requests be compared with EXPECT_EQ.
struct Placement {
    bool below_owner;
    int x, y, width, height;
    unsigned flags;
    bool operator==(const Placement& o) const {
        return below_owner == o.below_owner && x == o.x && y == o.y && width == o.width && height == o.height &&
               flags == o.flags;
    }
};

// Answers the shadow's questions from public fields a test can set (exists, state, bounds, scale)
// and records each request the shadow makes (owner updates, placements, pushed blends, outline
// drawings). Each test can steer the shadow and watch it without a real window.
class RecordedWindows : public ShadowWindows {
public:
    bool exists = true;
    WindowState state = WindowState::Normal;
    // Left, top, width, height. With offset 3 and the 16-pixel margin that 132 - 100 implies, the
    // shadow goes at 200 + 3 - 16 = 187 and 100 + 3 - 16 = 87, sized 100 + 32 by 50 + 32. These
    // are the 187, 87, 132, 82 the tests expect.
    OwnerBounds bounds{200, 100, 100, 50};
    ui::DpiScale scale;
    std::vector<unsigned> owner_updates;
    std::vector<Placement> placements;
    std::vector<BlendFunction> pushes;
    int outlines = 0;

    bool OwnerExists(const ui::Form&) const override { return exists; }
    WindowState OwnerState(const ui::Form&) const override { return state; }
    OwnerBounds Bounds(const ui::Form&) const override { return bounds; }
    ui::DpiScale Scale(const ui::Form&) const override { return scale; }
    // The lparam is the address of a WindowPosition that the sender keeps alive for the length of
    // the call, as Notify and the tests' locals do.
    WindowPosition ReadWindowPos(std::intptr_t lparam) const override {
        return *reinterpret_cast<const WindowPosition*>(lparam);
    }
    // Records the flags, then replays both position notifications as a SetWindowPos on the owner
    // would, so the shadow also sees the result of its own request. The place sent is 0, 0.
    void UpdateOwner(const ui::Form& owner, unsigned flags) override {
        owner_updates.push_back(flags);
        Notify(owner, {0, 0, flags});
    }
    void PlaceShadow(const ui::Form&, bool below, int x, int y, int w, int h, unsigned flags) override {
        placements.push_back({below, x, y, w, h, flags});
    }
    // Clears the whole mask, then fills the owner's rectangle inside the margin fully opaque. A
    // build then equals BuildRectShadowMask for the owner's size, which the switching-on test
    // compares against.
    void DrawOutline(const ui::Form&, BgraImage& mask, int margin) override {
        ++outlines;
        FillMask(mask, {0, 0, mask.width(), mask.height()}, 0);
        FillMask(mask, {margin, margin, margin + bounds.width, margin + bounds.height}, 255);
    }
    void PushImage(const BgraImage&, const BlendFunction& blend) override { pushes.push_back(blend); }

    // What the system sends the owner on a SetWindowPos.
    static void Notify(const ui::Form& owner, WindowPosition pos) {
        // Sends Changing, then Changed, with the same pointer, through whatever procedure the form
        // has at that moment: the shadow's wrapper while it is attached, the fixture's own after
        // detaching.
        owner.window_proc()({kWmWindowPosChanging, 0, reinterpret_cast<std::intptr_t>(&pos)});
        owner.window_proc()({kWmWindowPosChanged, 0, reinterpret_cast<std::intptr_t>(&pos)});
    }
};

class FormShadowTest : public ::testing::Test {
protected:
    // The fixture's procedure is installed before the shadow attaches, so the shadow wraps it.
    // Returning 42 lets tests see that a wrapped message's result comes back unchanged.
    FormShadowTest() : form("Owner") {
        form.SetWindowProc([this](const ui::Message& m) {
            seen.push_back(m);
            return std::intptr_t{42};
        });
        // The shadow owns the recorder. windows is a borrowed pointer, good only while shadow
        // holds it.
        auto recorded = std::make_unique<RecordedWindows>();
        windows = recorded.get();
        shadow = std::make_unique<TFormShadow>(std::move(recorded));
    }
    // Attaches and switches on, then forgets the requests this made, so a test sees only what
    // follows. One build has been made by then.
    void Attach() {
        shadow->SetForm(&form);
        shadow->SetActive(true);
        windows->placements.clear();
        windows->owner_updates.clear();
    }
    // The owner moved or was sized: the notifications with the new place.
    void Moved(int x, int y, unsigned flags = 0) {
        // The recorded bounds move with the notified place, so the shadow sees the same position
        // whichever of the two it reads.
        windows->bounds.left = x;
        windows->bounds.top = y;
        RecordedWindows::Notify(form, {x, y, flags});
    }

    // In this declaration order shadow is destroyed first, so it detaches while form and seen are
    // still alive.
    ui::Form form;
    std::vector<ui::Message> seen;
    RecordedWindows* windows;
    std::unique_ptr<TFormShadow> shadow;
};

// Before any build the bitmap is empty and the blend's constant alpha is 0. Switching on raises it
// to 255.
TEST_F(FormShadowTest, StartsDetachedInactiveAndDueForABuild) {
    EXPECT_EQ(shadow->form(), nullptr);
    EXPECT_FALSE(shadow->active());
    EXPECT_TRUE(shadow->needs_rebuild());
    EXPECT_EQ(shadow->shadow_bitmap().width(), 0);
    EXPECT_EQ(TFormShadow::ShadowOffset, 3);
    EXPECT_EQ(TFormShadow::ShadowColor, 0x00DE9B86u);
    const BlendFunction& b = shadow->blend();
    EXPECT_EQ(b.BlendOp, 0);
    EXPECT_EQ(b.BlendFlags, 0);
    EXPECT_EQ(b.SourceConstantAlpha, 0);
    EXPECT_EQ(b.AlphaFormat, 1);
}

// Inactive, the shadow asks the owner once and is put below it at 187, 87 with no size. It is then
// given 0x97, the flags every hidden case in these tests ends with. No outline is drawn.
TEST_F(FormShadowTest, AttachingAnInactiveShadowPlacesItHiddenBelowTheOwnerWithoutBuilding) {
    shadow->SetForm(&form);
    EXPECT_EQ(windows->owner_updates, std::vector<unsigned>{0x37});
    const std::vector<Placement> expected = {{true, 187, 87, 0, 0, 0x10}, {false, 0, 0, 0, 0, 0x97}};
    EXPECT_EQ(windows->placements, expected);
    EXPECT_EQ(windows->outlines, 0);
    EXPECT_TRUE(shadow->needs_rebuild());
}

// Switching on builds once and places the 132 x 82 image at the owner's place less 13. It then
// gets 0x57, the flags each shown case here ends with.
TEST_F(FormShadowTest, SwitchingOnBuildsTheImageAndShowsItBelowTheOwner) {
    shadow->SetForm(&form);
    windows->placements.clear();
    shadow->SetActive(true);
    const std::vector<Placement> expected = {{true, 187, 87, 132, 82, 0x10}, {false, 0, 0, 0, 0, 0x57}};
    EXPECT_EQ(windows->placements, expected);
    EXPECT_EQ(shadow->builds(), 1);
    ASSERT_EQ(windows->pushes.size(), 1u);
    EXPECT_EQ(windows->pushes[0].SourceConstantAlpha, 255);
    BgraImage expected_image = BuildRectShadowMask(100, 50);
    PremultiplyShadow(expected_image, TFormShadow::ShadowColor);
    EXPECT_EQ(shadow->shadow_bitmap().pixels(), expected_image.pixels());
}

TEST_F(FormShadowTest, OnADenserScreenMarginOffsetAndBlurGrowWithTheScale) {
    // table: dpi, margin, offset (150 % and 200 %)
    for (auto [dpi, margin, offset] : {std::tuple{144, 24, 5}, {192, 32, 6}}) {
        SCOPED_TRACE(dpi);
        windows->scale = ui::DpiScale(dpi);
        windows->bounds = {300, 200, 150, 75};
        windows->placements.clear();
        shadow->SetForm(&form);
        shadow->SetActive(true);
        // At 144 dpi this is 5 - 24 = -19, so the shadow sits at 281, 181 and is 150 + 48 by 75 +
        // 48.
        const int shift = offset - margin;
        // The last placement has no rectangle, so the one before it carries the place and size.
        EXPECT_EQ(windows->placements.at(windows->placements.size() - 2),
                  (Placement{true, 300 + shift, 200 + shift, 150 + 2 * margin, 75 + 2 * margin, 0x10}));
        BgraImage expected_image = BuildRectShadowMask(150, 75, ui::DpiScale(dpi));
        PremultiplyShadow(expected_image, TFormShadow::ShadowColor);
        EXPECT_EQ(shadow->shadow_bitmap().pixels(), expected_image.pixels());
        // Each round ends detached and off, so the next scale gets its own attach and build.
        shadow->SetForm(nullptr);
        shadow->SetActive(false);
    }
}

// Setting the form and state the shadow already has makes no request and no second build.
TEST_F(FormShadowTest, TheCurrentFormOrStateChangesNothing) {
    Attach();
    shadow->SetForm(&form);
    shadow->SetActive(true);
    EXPECT_TRUE(windows->owner_updates.empty());
    EXPECT_TRUE(windows->placements.empty());
    EXPECT_EQ(shadow->builds(), 1);
}

// A message the shadow does not handle reaches the fixture's procedure with its wparam and lparam
// intact. The caller gets that procedure's result, 42.
TEST_F(FormShadowTest, OtherMessagesPassUnchangedToTheOwnersProcedure) {
    Attach();
    seen.clear();
    EXPECT_EQ(form.window_proc()({kOtherMessage, 7, 9}), 42);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, kOtherMessage);
    EXPECT_EQ(seen[0].wparam, 7u);
    EXPECT_EQ(seen[0].lparam, 9);
    EXPECT_TRUE(windows->placements.empty());
}

// Position notifications are passed on to the owner's procedure in order, and its result, 42, is
// returned for both.
TEST_F(FormShadowTest, PositionMessagesReachTheOwnersProcedureFirst) {
    Attach();
    seen.clear();
    WindowPosition pos{0, 0, 0};
    const std::intptr_t lparam = reinterpret_cast<std::intptr_t>(&pos);
    EXPECT_EQ(form.window_proc()({kWmWindowPosChanging, 0, lparam}), 42);
    EXPECT_EQ(form.window_proc()({kWmWindowPosChanged, 0, lparam}), 42);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, kWmWindowPosChanging);
    EXPECT_EQ(seen[1].id, kWmWindowPosChanged);
}

// Detaching makes no owner request. After it a move goes straight to the fixture's procedure, the
// shadow places nothing, and it is due for a build again.
TEST_F(FormShadowTest, DetachingRestoresTheOwnersProcedureAndLeavesTheWindowAlone) {
    Attach();
    shadow->SetForm(nullptr);
    EXPECT_TRUE(windows->owner_updates.empty());
    seen.clear();
    Moved(300, 300);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(windows->placements.empty());
    EXPECT_TRUE(shadow->needs_rebuild());
}

// Attaching to another form gives the first form its procedure back, so its message reaches only
// seen. The one owner update, 0x37, belongs to the new attach.
TEST_F(FormShadowTest, ReattachingToAnotherFormRestoresTheFirst) {
    Attach();
    ui::Form other("Other");
    int other_seen = 0;
    other.SetWindowProc([&](const ui::Message&) { return std::intptr_t{++other_seen}; });
    shadow->SetForm(&other);
    seen.clear();
    other_seen = 0;  // the attach's own notifications went through it
    form.window_proc()({kOtherMessage, 0, 0});
    EXPECT_EQ(seen.size(), 1u);
    other.window_proc()({kOtherMessage, 0, 0});
    EXPECT_EQ(other_seen, 1);
    EXPECT_EQ(windows->owner_updates, std::vector<unsigned>{0x37});
    shadow->SetForm(nullptr);  // before the owner goes: detaching writes into it
}

// Destroying the shadow gives the form its procedure back: the message reaches seen exactly once.
TEST_F(FormShadowTest, DestroyingTheShadowDetachesIt) {
    Attach();
    shadow.reset();
    seen.clear();
    form.window_proc()({kOtherMessage, 0, 0});
    EXPECT_EQ(seen.size(), 1u);
}

// With no owner window the shadow neither asks the owner to update nor places itself, even once
// switched on.
TEST_F(FormShadowTest, WithoutAnOwnerWindowNothingIsRequested) {
    windows->exists = false;
    shadow->SetForm(&form);
    shadow->SetActive(true);
    EXPECT_TRUE(windows->owner_updates.empty());
    EXPECT_TRUE(windows->placements.empty());
}

// 250 - 13 = 237 and 120 - 13 = 107. The size is unchanged, so the image is moved, not rebuilt.
TEST_F(FormShadowTest, AMoveTakesTheImageAlong) {
    Attach();
    Moved(250, 120);
    const std::vector<Placement> expected = {{true, 237, 107, 132, 82, 0x10}, {false, 0, 0, 0, 0, 0x57}};
    EXPECT_EQ(windows->placements, expected);
    EXPECT_EQ(shadow->builds(), 1);
}

// With NoMove and NoSize the notified 999, 999 is ignored and the place comes from the owner's
// bounds: 50 - 13 = 37 and 60 - 13 = 47.
TEST_F(FormShadowTest, WithoutAMoveThePlaceIsTheOwners) {
    Attach();
    windows->bounds.left = 50;
    windows->bounds.top = 60;
    RecordedWindows::Notify(form, {999, 999, swp::NoMove | swp::NoSize});
    EXPECT_EQ(windows->placements[0], (Placement{true, 37, 47, 132, 82, 0x10}));
}

// HideWindow in the changing notification alone is enough for one placement below the owner, with
// no size and flags 0x93.
TEST_F(FormShadowTest, ABeingHiddenOwnerHidesTheShadowBelowIt) {
    Attach();
    WindowPosition pos{0, 0, swp::HideWindow};
    form.window_proc()({kWmWindowPosChanging, 0, reinterpret_cast<std::intptr_t>(&pos)});
    EXPECT_EQ(windows->placements, std::vector<Placement>{(Placement{true, 0, 0, 0, 0, 0x93})});
}

// A change made to the owner after Attach, and how many builds it should leave in all.
struct TriggerCase {
    const char* name;
    void (*change)(TFormShadow&, RecordedWindows&, ui::Form&);
    int builds_after;  // one build from switching on
};

// Notifies the owner's current place with no flags, as after a plain move or resize.
void Notify(RecordedWindows& w, ui::Form& f) { RecordedWindows::Notify(f, {w.bounds.left, w.bounds.top, 0}); }

const TriggerCase kTriggers[] = {
    {"OnePixelWider", [](TFormShadow&, RecordedWindows& w, ui::Form& f) { ++w.bounds.width, Notify(w, f); }, 2},
    {"OnePixelTaller", [](TFormShadow&, RecordedWindows& w, ui::Form& f) { ++w.bounds.height, Notify(w, f); }, 2},
    {"Moved", [](TFormShadow&, RecordedWindows& w, ui::Form& f) { w.bounds.left += 40, Notify(w, f); }, 1},
    {"RegionChanged",
     [](TFormShadow&, RecordedWindows& w, ui::Form& f) {
         // A region change with FrameChanged and neither move nor size keeps the image, so there
         // is one build in all.
         f.SetRegion({1, 1, 99, 49, 8, 8});
         RecordedWindows::Notify(f, {w.bounds.left, w.bounds.top, swp::NoMove | swp::NoSize | swp::FrameChanged});
     },
     1},
    {"OnADenserScreen",
     [](TFormShadow&, RecordedWindows& w, ui::Form& f) { w.scale = ui::DpiScale(144), Notify(w, f); }, 2},
    {"SwitchedOffAndOn",
     [](TFormShadow& s, RecordedWindows&, ui::Form&) {
         // Off and on again at the same size reuses the image already built.
         s.SetActive(false);
         s.SetActive(true);
     },
     1},
};

class RebuildTrigger : public FormShadowTest, public ::testing::WithParamInterface<TriggerCase> {};

// Whatever the change, the bitmap ends at the owner's size plus two margins at the current scale.
// After the move to 144 dpi that is 100 + 2 * 24 = 148 wide.
TEST_P(RebuildTrigger, BuildsOnlyWhenDue) {
    Attach();
    GetParam().change(*shadow, *windows, form);
    EXPECT_EQ(shadow->builds(), GetParam().builds_after);
    const int margin = windows->scale.Length(kShadowMargin);
    EXPECT_EQ(shadow->shadow_bitmap().width(), windows->bounds.width + 2 * margin);
    EXPECT_EQ(shadow->shadow_bitmap().height(), windows->bounds.height + 2 * margin);
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Changes, RebuildTrigger, ::testing::ValuesIn(kTriggers),
                         [](const ::testing::TestParamInfo<TriggerCase>& i) { return std::string(i.param.name); });

// The changing notification hides the shadow (0x93). The changed one places the unchanged 132 x 82
// image at -32000 - 13 and gives it the hidden flags 0x97.
TEST_F(FormShadowTest, MinimizedHidesTheShadow) {
    Attach();
    windows->state = WindowState::Minimized;
    Moved(-32000, -32000);
    const std::vector<Placement> expected = {
        {true, 0, 0, 0, 0, 0x93}, {true, -32013, -32013, 132, 82, 0x10}, {false, 0, 0, 0, 0, 0x97}};
    EXPECT_EQ(windows->placements, expected);
}

// Maximized, the 1280 x 1024 owner gets no new image. The old 132 x 82 one is placed at 0 - 13 and
// hidden.
TEST_F(FormShadowTest, MaximizedHidesWithoutBuildingAndNormalShowsAgain) {
    Attach();
    windows->state = WindowState::Maximized;
    windows->bounds = {0, 0, 1280, 1024};
    Moved(0, 0);
    EXPECT_EQ(shadow->builds(), 1);
    EXPECT_EQ(windows->placements.back().flags, 0x97u);
    EXPECT_EQ(windows->placements[1], (Placement{true, -13, -13, 132, 82, 0x10}));

    windows->placements.clear();
    windows->state = WindowState::Normal;
    windows->bounds = {200, 100, 100, 50};
    // Back to normal at the size already built for, the shadow is shown (0x57) without a build.
    Moved(200, 100);
    EXPECT_EQ(shadow->builds(), 1);  // the same size as before
    EXPECT_EQ(windows->placements.back().flags, 0x57u);

    // Maximizing and then restoring at width 120 does build: 210 - 13 = 197, 110 - 13 = 97, and
    // 120 + 32 = 152 wide.
    windows->state = WindowState::Maximized;
    Moved(0, 0);
    windows->state = WindowState::Normal;
    windows->bounds.width = 120;
    Moved(210, 110);
    EXPECT_EQ(shadow->builds(), 2);
    EXPECT_EQ(windows->placements.back().flags, 0x57u);
    EXPECT_EQ(windows->placements[windows->placements.size() - 2], (Placement{true, 197, 97, 152, 82, 0x10}));
}

// Switching off asks the owner once more and hides the shadow. A later resize does not build while
// the shadow is off.
TEST_F(FormShadowTest, SwitchedOffTheShadowIsKeptHidden) {
    Attach();
    shadow->SetActive(false);
    EXPECT_EQ(windows->owner_updates, std::vector<unsigned>{0x37});
    EXPECT_EQ(windows->placements.back().flags, 0x97u);
    ++windows->bounds.width;
    Moved(200, 100);
    EXPECT_EQ(shadow->builds(), 1);
}

}  // namespace
}  // namespace zsetup
