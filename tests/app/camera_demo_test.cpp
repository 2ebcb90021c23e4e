// The demo's free camera as the program runs it with the shipped touch script: the view stays
// fixed until the world is dragged, then the camera follows the walking unit, swings round with
// the drag and comes closer with the pinch. The demo logs the camera's pose every half second
// once it is live; every logged value is finite, and the unit stays in the middle of the view.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "tests/app/demo_run.h"

namespace vorne_test {
namespace {

struct Pose {
    int frame = 0;
    double x = 0, y = 0, z = 0, pitch = 0, yaw = 0, yawGoal = 0, distance = 0;
};

// "camera frame N at (x, y, z) turned (p, y) yaw goal g distance d"; numbers may read nan or inf.
std::vector<Pose> Poses(const std::string& log, std::vector<std::string>& unreadable) {
    const std::string num = "([-+0-9.a-z]+)";
    const std::regex line("camera frame (\\d+) at \\(" + num + ", " + num + ", " + num + "\\) turned \\(" + num +
                          ", " + num + "\\) yaw goal " + num + " distance " + num);
    std::vector<Pose> out;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        std::vector<double> v;
        for (int i = 2; i <= 8; ++i) {
            const double d = std::strtod(m[i].str().c_str(), nullptr);
            if (!std::isfinite(d)) unreadable.push_back(m.str());
            v.push_back(d);
        }
        out.push_back({std::stoi(m[1].str()), v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
    }
    return out;
}

bool IsUnit(engine::Rgba8 c) {
    return c.r > 90 && c.b > 90 && c.g * 2.5 < std::min(c.r, c.b) && std::abs(c.r - c.b) < 30;
}

TEST(CameraDemo, TouchesTurnAndZoomTheCameraThatFollowsTheUnit) {
    ScratchFolder data{"camera-demo"};
    const std::string input = kDemo + "/input/camera.txt";
    const Outcome r =
        Vorne(DemoArgs(data, "--input '" + input + "' --capture '" + In(data, "after.png") + "' --capture-frame 88"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("camera event E_DRAG_SCREEN at frame 31"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("camera event E_ZOOM_SCREEN"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("demo camera takes over the view at frame 31"), std::string::npos) << r.output;

    std::vector<std::string> unreadable;
    const std::vector<Pose> poses = Poses(r.output, unreadable);
    EXPECT_TRUE(unreadable.empty()) << unreadable.front();
    ASSERT_GE(poses.size(), 3u) << r.output;
    const Pose& first = poses.front();
    const Pose& last = poses.back();
    // The 300-pixel drag is 15 degrees of yaw, the 90 pixels down 4.5 degrees of pitch.
    EXPECT_NEAR(last.yawGoal - first.yawGoal, 14.0, 1.0);
    EXPECT_GT(last.pitch, first.pitch + 3);
    // Spreading the fingers by 480 pixels asks for 1.92 units closer.
    EXPECT_LT(last.distance, first.distance - 1.5);
    // The camera moved with the unit and the gestures.
    EXPECT_GT(std::hypot(last.x - first.x, last.z - first.z), 3.0);

    Picture pic;
    ASSERT_TRUE(Load(data.Read("after.png"), pic));
    int count = 0;
    double sx = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (IsUnit(pic.At(x, y))) {
                ++count;
                sx += x;
            }
    ASSERT_GT(count, 500) << "the closer camera shows the unit large";
    EXPECT_NEAR(sx / count, pic.width / 2.0, 120) << "followed: the unit stays mid-screen";
}

TEST(CameraDemo, WithoutTouchesTheViewStaysAsTheSceneFramesIt) {
    ScratchFolder data{"camera-demo-still"};
    const Outcome r = Vorne(DemoArgs(data, "--frames 40"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("demo camera follows Walker"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("takes over the view"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("camera frame"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace vorne_test
