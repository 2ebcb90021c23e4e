#pragma once
// Vibration: recorded, so tests can see it was asked for.
namespace engine {

class Vibrator {
public:
    static void Buzz();
    static int buzzCount();
    static void Reset();
};

}  // namespace engine
