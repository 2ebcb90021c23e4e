#pragma once
// Animation clips: a named length of time with the events an animator fires while it plays the
// clip. Curves are kept (what a clip would animate) but never evaluated: the stand-in steps time,
// it does not pose objects. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/curve.h"
#include "engine/object/object.h"

namespace engine {

class AnimClip;
class Animator;

// A point in a clip at which the animator calls its object's listeners.
struct ClipEvent {
    float time = 0;               // seconds from the clip's start (read clamped to [0, length])
    std::string function;         // the name receivers dispatch on
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;

    // Filled in for the delivered copy only.
    const AnimClip* clip = nullptr;
    Animator* animator = nullptr;
    int layer = -1;
    int stateShortNameHash = 0;
};

// Components on the animator's scene object that implement this receive the events the animator
// fires (components only while active and enabled), in component order. An event goes to the
// components that take its function name; one that no component takes is logged as a warning
// (the content names a function nobody has) and the step goes on.
class ClipEventListener {
public:
    virtual ~ClipEventListener() = default;
    // Whether this component has a function of that name; by default it takes every event.
    virtual bool TakesClipEvent(std::string_view /*function*/) const { return true; }
    virtual void OnClipEvent(const ClipEvent& event) = 0;
};

// One animated property: the object path below the animator, the property name, its curve.
struct ClipCurve {
    std::string path;
    std::string property;
    Curve curve;
};

class AnimClip : public Object {
public:
    explicit AnimClip(std::string name = {}, float length = 0);
    ~AnimClip() override;

    // Made in and owned by the asset store.
    static AnimClip* Create(std::string name, float length);

    // Seconds; negative or non-finite values read 0.
    float length() const noexcept { return length_; }
    void set_length(float seconds) noexcept;
    // Whether a state that does not say otherwise repeats this clip.
    bool looping() const noexcept { return looping_; }
    void set_looping(bool on) noexcept { looping_ = on; }

    // A clip without curves is empty: playing it animates nothing.
    bool hasCurves() const noexcept { return !curves_.empty(); }
    const std::vector<ClipCurve>& curves() const noexcept { return curves_; }
    void AddCurve(std::string path, std::string property, Curve curve);
    void ClearCurves() { curves_.clear(); }

    // Events in time order; of equal times, in the order added.
    const std::vector<ClipEvent>& events() const noexcept { return events_; }
    void AddEvent(ClipEvent event);
    void SetEvents(std::vector<ClipEvent> events);
    void ClearEvents() { events_.clear(); }

private:
    float length_ = 0;
    bool looping_ = false;
    std::vector<ClipCurve> curves_;
    std::vector<ClipEvent> events_;
};

// True when the clip is null, destroyed or has no curves.
bool IsClipEmpty(const AnimClip* clip) noexcept;

}  // namespace engine
