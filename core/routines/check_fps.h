#pragma once
// Frame-rate meter: sums the unscaled instantaneous rate every frame and, every half second of
// scaled time, publishes the average in `fps`. Instance() makes a scene object "FPS" on demand.
#include "engine/object/scene_object.h"

namespace vorne {

class CheckFPS : public engine::LiveComponent {
public:
    static CheckFPS* Instance();
    // Destroys the meter and forgets it; the next Instance() makes a new one.
    static void Destroy();

    float accum = 0;
    float frames = 0;
    float fps = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static engine::Ref<CheckFPS> _instance;
};

}  // namespace vorne
