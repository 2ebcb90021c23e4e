#pragma once
// Vibration: recorded, so tests can see it was asked for.
namespace engine {

class Handheld {
public:
    static void Vibrate();
    static int vibrateCount();
    static void Reset();
};

}  // namespace engine
