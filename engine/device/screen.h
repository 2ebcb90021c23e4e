#pragma once
// Screen size in pixels (never 0; 1280 x 720 until set) and density.
namespace engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // Sizes below 1 become 1.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    static ScreenOrientation orientation();
    static void set_orientation(ScreenOrientation o);
    // 0 never sleeps (-1), as phones use it; recorded only.
    static int sleepTimeout();
    static void set_sleepTimeout(int value);
    static void Reset();
};

}  // namespace engine
