#pragma once
// A 2D skeleton asset: bones in a hierarchy, slots that hang one rectangular picture (an
// attachment) on a bone, and named animations with their length and timed events. Nothing is
// posed: the animations are played by AnimationTracks, which only keeps their time.
//
// JSON form (ours). Unknown keys are ignored; every number must be finite.
//   { "name": "hero",
//     "bones": [ { "name": "root" },
//                { "name": "arm", "parent": "root", "x": 10, "y": 0, "rotation": 90,
//                  "scaleX": 1, "scaleY": 1 } ],
//     "slots": [ { "name": "body", "bone": "root",
//                  "attachment": { "name": "body", "x": 0, "y": 50, "width": 100,
//                                  "height": 200, "rotation": 0 } } ],
//     "animations": [ { "name": "idle", "duration": 1.5,
//                       "events": [ { "name": "step", "time": 0.5, "int": 1, "float": 0.5,
//                                     "string": "left" } ],
//                       "rotate": [ { "bone": "arm",
//                                     "keys": [ { "time": 0, "angle": 0 },
//                                               { "time": 0.75, "angle": 30 } ] } ] } ] }
// Rules: names are non-empty, at most kMaxName bytes and unique within their list; a parent
// names an earlier bone; a slot names a bone; durations are >= 0 and at most kMaxDuration;
// event times lie in [0, duration] (events are kept sorted by time, equal times in file
// order); "int" is an integer in the 32-bit range. A rotation timeline names a bone and keys
// whose times lie in [0, duration] (kept sorted, equal times in file order); the angle, in
// degrees, is added to the bone's setup rotation, linearly between keys and held outside them. Bones, slots, animations and events per
// animation are limited (kMax*), the text to kMaxBytes and the nesting depth to kMaxDepth.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"

namespace engine::skeleton {

struct SkeletonBone {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    float x = 0, y = 0;
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
};

// A rectangle centred at (x, y) in its bone's space, turned by rotation degrees.
struct SkeletonAttachment {
    std::string name;
    float x = 0, y = 0;
    float width = 0, height = 0;
    float rotation = 0;
};

struct SkeletonSlot {
    std::string name;
    int bone = 0;
    bool hasAttachment = false;
    SkeletonAttachment attachment;
};

struct SkeletonEvent {
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string text;
};

struct RotationKey {
    float time = 0;
    float angle = 0;  // degrees added to the bone's setup rotation
};

struct BoneRotation {
    int bone = 0;
    std::vector<RotationKey> keys;  // sorted by time, at least one

    // The angle at `time`: linear between keys, the first or last key's outside them.
    float AngleAt(float time) const;
};

struct SkeletonAnimation {
    std::string name;
    float duration = 0;
    std::vector<SkeletonEvent> events;  // sorted by time
    std::vector<BoneRotation> rotations;  // at most one per bone
};

class SkeletonModel : public Object {
public:
    static constexpr std::size_t kMaxBytes = 1u << 20;
    static constexpr std::size_t kMaxDepth = 8;
    static constexpr std::size_t kMaxName = 256;
    static constexpr std::size_t kMaxBones = 512;
    static constexpr std::size_t kMaxSlots = 512;
    static constexpr std::size_t kMaxAnimations = 512;
    static constexpr std::size_t kMaxEvents = 4096;
    static constexpr std::size_t kMaxKeys = 4096;  // per rotation timeline
    static constexpr float kMaxDuration = 86400.0f;

    explicit SkeletonModel(std::string name = {});

    // Parses the JSON form. On any fault: null, the reason in *error when given, and an error
    // line in the engine log ("skeleton data: <reason>").
    static std::unique_ptr<SkeletonModel> FromJson(std::string_view text, std::string* error = nullptr);

    const std::vector<SkeletonBone>& bones() const noexcept { return bones_; }
    const std::vector<SkeletonSlot>& slots() const noexcept { return slots_; }
    const std::vector<SkeletonAnimation>& animations() const noexcept { return animations_; }

    // Null when absent.
    const SkeletonAnimation* FindAnimation(std::string_view name) const;
    int FindBone(std::string_view name) const;  // -1 when absent

    // Builders for code-made skeletons (tests, tools). They check what the loader checks and
    // return false (nothing added) on a broken value.
    bool AddBone(SkeletonBone bone);
    bool AddSlot(SkeletonSlot slot);
    bool AddAnimation(SkeletonAnimation animation);

    // The four corners (lower-left, upper-left, upper-right, lower-right of the attachment's own
    // rectangle) of every slot's attachment in the setup pose, in slot order, skeleton space.
    std::vector<std::array<Vector2, 4>> AttachmentQuads() const;
    // The same corners with the bones posed by `animation` (one of this model's) at `time`
    // seconds into it; the setup pose when null.
    std::vector<std::array<Vector2, 4>> AttachmentQuads(const SkeletonAnimation* animation, float time) const;
    // The box around every slot's attachment in the setup pose (bone placements composed from
    // the roots down), in skeleton space. Zero at the origin when no slot has an attachment.
    Rect Bounds() const;

private:
    std::vector<SkeletonBone> bones_;
    std::vector<SkeletonSlot> slots_;
    std::vector<SkeletonAnimation> animations_;
};

}  // namespace engine::skeleton
