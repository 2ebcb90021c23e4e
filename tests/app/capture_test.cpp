// The program's screen capture: the demo scene read back after a frame and written as PNG.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "tests/app/demo_run.h"

namespace vorne_test {
namespace {

// The colours DemoScene.lua gives its parts.
const engine::Rgba8 kBackground = engine::Color(0.10f, 0.14f, 0.30f, 1);
const engine::Rgba8 kCheckerLight = engine::Color(0.90f, 0.88f, 0.78f, 1);
const engine::Rgba8 kCheckerDark = engine::Color(0.20f, 0.45f, 0.25f, 1);
const engine::Rgba8 kBarEmpty = engine::Color(0.12f, 0.12f, 0.12f, 1);
const engine::Rgba8 kBarFill = engine::Color(0.95f, 0.30f, 0.55f, 1);
const engine::Rgba8 kTitle = engine::Color(1.00f, 0.90f, 0.20f, 1);

// The panel is white at alpha 0.35, blended over the sky: each channel 0.35 + 0.65 x the sky's.
engine::Rgba8 PanelOverSky() {
    const engine::Color sky(0.10f, 0.14f, 0.30f, 1);
    auto over = [](float c) { return 0.35f + 0.65f * c; };
    return engine::Color(over(sky.r), over(sky.g), over(sky.b), 1);
}

// Where DemoScene.lua's overlay puts its parts, in screen pixels from the lower-left corner.
struct Box {
    int x, y, w, h;
    bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
constexpr Box kPanel{24, 540, 360, 150};
constexpr Box kTitleBox{24 + 20, 540 + 70, 320, 64};
constexpr Box kBar{24 + 20, 540 + 20, 320, 28};
constexpr double kBarFillAmount = 0.6;

// Pixels of the small cube's cyan (green and blue well above red, brighter than the sky) in the
// right half, where neither the pyramid nor the panel is.
struct Blob {
    int count = 0;
    double x = 0, y = 0;
};
Blob SmallCube(const Picture& pic) {
    Blob b;
    for (int y = 0; y < pic.height; ++y)
        for (int x = pic.width / 2 + 60; x < pic.width; ++x) {
            const engine::Rgba8 c = pic.At(x, y);
            if (c.g > 60 && c.g > 2.5 * c.r && c.b > 2.5 * c.r) {
                ++b.count;
                b.x += x;
                b.y += y;
            }
        }
    if (b.count) {
        b.x /= b.count;
        b.y /= b.count;
    }
    return b;
}

TEST(Capture, DemoSceneIsWrittenAsPng) {
    ScratchFolder data{"capture-demo"};
    const std::string file = In(data, "shot.png");
    const Outcome r = Vorne(DemoArgs(data, "--frames 4 --capture '" + file + "'"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("demo scene: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("main camera set"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));

    Picture pic;
    ASSERT_TRUE(Load(data.Read("shot.png"), pic));
    ASSERT_EQ(pic.width, 1280);  // the screen's size when nothing sets it
    ASSERT_EQ(pic.height, 720);

    for (auto [x, y] : {std::pair{0, 719}, std::pair{1279, 719}}) {
        SCOPED_TRACE("top corner " + std::to_string(x));
        EXPECT_TRUE(Near(pic.At(x, y), kBackground, 0)) << Text(pic.At(x, y));
        EXPECT_EQ(pic.At(x, y).a, 255);
    }

    // The cube fills the middle: its orange (1, 0.55, 0.1) under a grey face shade keeps its
    // channel ratios.
    const engine::Rgba8 mid = pic.At(640, 360);
    EXPECT_GT(mid.r, 120) << Text(mid);
    EXPECT_NEAR(double(mid.g) / mid.r, 0.55, 0.03) << Text(mid);
    EXPECT_NEAR(double(mid.b) / mid.r, 0.10, 0.03) << Text(mid);

    // Near the bottom edge the ground shows nothing but its two checker colours, alternating.
    for (int y : {10, 60}) {
        SCOPED_TRACE("ground row " + std::to_string(y));
        int changes = 0, light = 0, dark = 0;
        bool lastLight = Near(pic.At(0, y), kCheckerLight);
        for (int x = 0; x < pic.width; ++x) {
            const engine::Rgba8 c = pic.At(x, y);
            const bool isLight = Near(c, kCheckerLight), isDark = Near(c, kCheckerDark);
            ASSERT_TRUE(isLight || isDark) << "x " << x << ": " << Text(c);
            light += isLight;
            dark += isDark;
            if (isLight != lastLight) ++changes;
            lastLight = isLight;
        }
        EXPECT_GE(changes, 4);
        EXPECT_GT(light, pic.width / 5);
        EXPECT_GT(dark, pic.width / 5);
    }

    // The overlay: a translucent panel over the sky, a bar filled part of the way, a title.
    for (auto [x, y] : {std::pair{kPanel.x + 4, kPanel.y + 6}, std::pair{kPanel.x + kPanel.w - 5, kPanel.y + kPanel.h - 5},
                        std::pair{kPanel.x + kPanel.w - 8, kTitleBox.y + 10}}) {
        SCOPED_TRACE("panel at " + std::to_string(x) + ", " + std::to_string(y));
        EXPECT_TRUE(Near(pic.At(x, y), PanelOverSky(), 2)) << Text(pic.At(x, y));
    }
    for (auto [x, y] : {std::pair{kPanel.x - 3, kPanel.y + 50}, std::pair{kPanel.x + 50, kPanel.y + kPanel.h + 3}}) {
        SCOPED_TRACE("beside the panel at " + std::to_string(x) + ", " + std::to_string(y));
        EXPECT_TRUE(Near(pic.At(x, y), kBackground, 0)) << Text(pic.At(x, y));
    }

    {
        const int row = kBar.y + kBar.h / 2;
        int filled = 0, empty = 0, firstEmpty = -1;
        for (int x = kBar.x; x < kBar.x + kBar.w; ++x) {
            const engine::Rgba8 c = pic.At(x, row);
            if (Near(c, kBarFill, 2)) {
                ++filled;
                EXPECT_EQ(firstEmpty, -1) << "fill after the empty part began, x " << x;
            } else if (Near(c, kBarEmpty, 2)) {
                ++empty;
                if (firstEmpty < 0) firstEmpty = x;
            } else {
                ADD_FAILURE() << "bar x " << x << ": " << Text(c);
            }
        }
        EXPECT_NEAR(filled, kBarFillAmount * kBar.w, 2);
        EXPECT_EQ(filled + empty, kBar.w);
        EXPECT_TRUE(Near(pic.At(kBar.x + 2, kBar.y + 2), kBarFill, 2));
        EXPECT_TRUE(Near(pic.At(kBar.x + kBar.w - 3, kBar.y + kBar.h - 3), kBarEmpty, 2));
    }

    // The title's ink: plenty of it inside its rectangle, none elsewhere in the panel.
    int inkInside = 0, inkOutside = 0;
    for (int y = kPanel.y; y < kPanel.y + kPanel.h; ++y)
        for (int x = kPanel.x; x < kPanel.x + kPanel.w; ++x) {
            if (!Near(pic.At(x, y), kTitle, 2)) continue;
            (kTitleBox.Holds(x, y) ? inkInside : inkOutside) += 1;
        }
    EXPECT_GT(inkInside, 300);
    EXPECT_EQ(inkOutside, 0);
}

TEST(Capture, SmallCubeTravelsAndPyramidTintChanges) {
    ScratchFolder data{"capture-motion"};
    Picture early, late;
    for (auto [frame, pic] : {std::pair{1, &early}, std::pair{30, &late}}) {
        const std::string name = "frame" + std::to_string(frame) + ".png";
        const Outcome r = Vorne(DemoArgs(data, "--capture '" + In(data, name) + "' --capture-frame " + std::to_string(frame)));
        ASSERT_EQ(r.code, 0) << r.output;
        ASSERT_TRUE(Load(data.Read(name), *pic));
    }
    const Blob a = SmallCube(early), b = SmallCube(late);
    ASSERT_GT(a.count, 200);
    ASSERT_GT(b.count, 200);
    // The arc lifts the cube: a second of it moves it well up the screen.
    EXPECT_GT(b.y - a.y, 40) << a.y << " -> " << b.y;
    // The pyramid's front face loses red as its material's tint turns blue.
    const int x = 430, y = 340;
    EXPECT_GT(early.At(x, y).r, 230) << Text(early.At(x, y));
    EXPECT_LT(late.At(x, y).r, early.At(x, y).r - 15) << Text(early.At(x, y)) << " -> " << Text(late.At(x, y));
    // The overlay stays where it was.
    EXPECT_TRUE(Near(late.At(kPanel.x + 4, kPanel.y + 6), PanelOverSky(), 2));
}

// The figure's white pixels right of its body (x from the shoulder on) above and below the
// shoulder's height: the waving arm.
struct ArmPixels {
    int above = 0, below = 0;
};
ArmPixels Arm(const Picture& pic) {
    constexpr int kShoulderX = 1165 + 28, kShoulderY = 330 + 130;  // the stand's bottom centre + bone
    ArmPixels a;
    for (int y = kShoulderY - 60; y < kShoulderY + 60; ++y)
        for (int x = kShoulderX; x < kShoulderX + 80; ++x) {
            const engine::Rgba8 c = pic.At(x, y);
            if (c.r < 230 || c.g < 230 || c.b < 230) continue;
            if (y > kShoulderY + 7) ++a.above;
            if (y < kShoulderY - 7) ++a.below;  // the band at the shoulder holds both poses
        }
    return a;
}

TEST(Capture, FigureWavesItsArm) {
    ScratchFolder data{"capture-figure"};
    // A fast run steps 1/30 s a frame: frame 20 is two thirds into the swing up, 45 back down.
    Picture up, down;
    for (auto [frame, pic] : {std::pair{20, &up}, std::pair{45, &down}}) {
        const std::string name = "figure" + std::to_string(frame) + ".png";
        const Outcome r = Vorne(DemoArgs(data, "--capture '" + In(data, name) + "' --capture-frame " + std::to_string(frame)));
        ASSERT_EQ(r.code, 0) << r.output;
        ASSERT_TRUE(Load(data.Read(name), *pic));
    }
    const ArmPixels a = Arm(up), b = Arm(down);
    EXPECT_GT(a.above, 100);
    EXPECT_EQ(a.below, 0);
    EXPECT_GT(b.below, 100);
    EXPECT_EQ(b.above, 0);
}

TEST(Capture, ChosenFrameOrAClearFailure) {
    ScratchFolder data{"capture-frame"};
    const std::string early = In(data, "early.png");
    const Outcome ok = Vorne(DemoArgs(data, "--frames 4 --capture '" + early + "' --capture-frame 2"));
    ASSERT_EQ(ok.code, 0) << ok.output;
    Picture pic;
    ASSERT_TRUE(Load(data.Read("early.png"), pic));
    EXPECT_TRUE(Near(pic.At(0, 719), kBackground, 0));

    struct Failure {
        const char* what;
        std::string args;
        std::string message;
        std::string file;
    };
    const std::vector<Failure> failures = {
        {"the run ends first", "--frames 3 --capture '" + In(data, "late.png") + "' --capture-frame 9",
         "the run ended before frame 9", In(data, "late.png")},
        {"the folder does not exist", "--frames 2 --capture '" + In(data, "no/such/dir/x.png") + "'",
         "cannot write the capture", In(data, "no/such/dir/x.png")},
        {"the path is a folder", "--frames 2 --capture '" + MakeFolder(data, "taken") + "'",
         "cannot write the capture", In(data, "taken.part")},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        const Outcome r = Vorne(DemoArgs(data, f.args));
        EXPECT_EQ(r.code, 3) << r.output;
        EXPECT_NE(r.output.find(f.message), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::is_regular_file(f.file));
        EXPECT_FALSE(std::filesystem::exists(f.file + ".part"));
    }
}

TEST(Capture, BadCaptureOptionsPrintUsage) {
    for (const char* args : {"--capture", "--capture-frame 2", "--capture x.png --capture-frame 0",
                             "--capture x.png --capture-frame two", "--capture ''"}) {
        const Outcome r = Vorne(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.output.find("--capture FILE.png"), std::string::npos) << args;
    }
}

// DemoCards.lua's card in the lower-right corner: a nine-sliced frame with a text and a coin.
TEST(Capture, CardShowsFrameTextAndCoin) {
    const engine::Rgba8 frame = engine::Color(0.16f, 0.10f, 0.06f, 1);
    const engine::Rgba8 centre = engine::Color(0.96f, 0.93f, 0.84f, 1);
    const engine::Rgba8 ink = engine::Color(0.55f, 0.12f, 0.10f, 1);
    const engine::Rgba8 coin = engine::Color(1.00f, 0.82f, 0.00f, 1);
    constexpr Box card{1010, 110, 240, 80};
    constexpr int kFrame = 4;

    ScratchFolder data{"capture-card"};
    const std::string file = In(data, "card.png");
    const Outcome r = Vorne(DemoArgs(data, "--frames 4 --capture '" + file + "' --capture-frame 2"));
    ASSERT_EQ(r.code, 0) << r.output;
    Picture pic;
    ASSERT_TRUE(Load(data.Read("card.png"), pic));

    // The frame keeps its texture's 4 pixels on every side however wide the card is.
    for (auto [x, y] : {std::pair{card.x + 1, card.y + card.h / 2}, std::pair{card.x + card.w - 2, card.y + card.h / 2},
                        std::pair{card.x + card.w / 2, card.y + 1}, std::pair{card.x + card.w / 2, card.y + card.h - 2},
                        std::pair{card.x + kFrame - 2, card.y + kFrame - 2}}) {
        SCOPED_TRACE("frame at " + std::to_string(x) + ", " + std::to_string(y));
        EXPECT_TRUE(Near(pic.At(x, y), frame, 2)) << Text(pic.At(x, y));
    }
    for (auto [x, y] : {std::pair{card.x + kFrame + 2, card.y + card.h / 2}, std::pair{card.x + card.w - kFrame - 3, card.y + 8},
                        std::pair{card.x + card.w - 8, card.y + card.h - kFrame - 3}}) {
        SCOPED_TRACE("centre at " + std::to_string(x) + ", " + std::to_string(y));
        EXPECT_TRUE(Near(pic.At(x, y), centre, 2)) << Text(pic.At(x, y));
    }
    // Outside the card the scene shows, not the frame.
    for (auto [x, y] : {std::pair{card.x - 2, card.y + card.h / 2}, std::pair{card.x + card.w / 2, card.y + card.h + 2}}) {
        SCOPED_TRACE("beside the card at " + std::to_string(x) + ", " + std::to_string(y));
        EXPECT_FALSE(Near(pic.At(x, y), frame, 6)) << Text(pic.At(x, y));
    }

    // The text's ink and the coin's yellow, both inside the frame only.
    int inkInside = 0, coinInside = 0, coinOutside = 0;
    for (int y = card.y - 20; y < card.y + card.h + 20; ++y)
        for (int x = card.x - 20; x < pic.width; ++x) {
            const engine::Rgba8 c = pic.At(x, y);
            const bool inside = x >= card.x + kFrame && x < card.x + card.w - kFrame && y >= card.y + kFrame &&
                                y < card.y + card.h - kFrame;
            if (Near(c, ink, 3) && inside) ++inkInside;
            if (Near(c, coin, 3)) (inside ? coinInside : coinOutside) += 1;
        }
    EXPECT_GT(inkInside, 150);
    EXPECT_GT(coinInside, 200);
    EXPECT_EQ(coinOutside, 0);
}

}  // namespace
}  // namespace vorne_test
