// Lengths at a display's density: nothing moves at 96, every length grows in
// proportion above it, and neighbours stay neighbours.
#include "ui/dpi_scale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zsetup::ui {
namespace {

TEST(DpiScale, LengthsGrowInProportionRoundedAsMulDivRounds) {
    struct Case {
        int dpi, length, scaled;
    };
    // table: 100 %, 125 %, 150 %, 200 %, 175 % (halves round away from zero), below 96
    for (const Case& c :
         {Case{96, 537, 537}, Case{96, -12, -12}, Case{120, 537, 671}, Case{120, 2, 3}, Case{144, 297, 446},
          Case{144, 3, 5}, Case{144, -3, -5}, Case{192, 16, 32}, Case{168, 12, 21}, Case{72, 537, 537}}) {
        EXPECT_EQ(DpiScale(c.dpi).Length(c.length), c.scaled) << c.dpi << " dpi, " << c.length;
    }
}

TEST(DpiScale, PlacesScaleTheEdgesSoNeighboursStillTouch) {
    const DpiScale at150(144);
    // Three 1-pixel-apart controls in a row: each scaled edge is shared.
    const Rect a{1, 1, 3, 3}, b{4, 1, 3, 3}, c{7, 1, 3, 3};
    const Rect sa = at150.Place(a), sb = at150.Place(b), sc = at150.Place(c);
    EXPECT_EQ(sa.left + sa.width, sb.left);
    EXPECT_EQ(sb.left + sb.width, sc.left);
    EXPECT_EQ(sc.left + sc.width, at150.Length(10));
    // Each is within a pixel of its scaled size.
    for (const Rect& r : {sa, sb, sc}) EXPECT_LE(std::abs(r.width - 9 / 2), 1);
    EXPECT_EQ(DpiScale(96).Place(Rect{5, 6, 7, 8}), (Rect{5, 6, 7, 8}));
    EXPECT_EQ(DpiScale(192).Place(Rect{5, 6, 7, 8}), (Rect{10, 12, 14, 16}));
}

}  // namespace
}  // namespace zsetup::ui
