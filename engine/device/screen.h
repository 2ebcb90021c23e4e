#pragma once
// Screen size in pixels (never 0; 1280 x 720 until set) and density.
namespace engine {

enum class Orientation { Upright = 1, UpsideDown = 2, Left = 3, Right = 4, Auto = 5 };

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // Sizes below 1 become 1.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static Orientation orientation();
    static void set_orientation(Orientation o);
    // 0 never sleeps (-1), as phones use it; recorded only.
    static int sleepAfter();
    static void set_sleepAfter(int value);
    static void Reset();
};

}  // namespace engine
