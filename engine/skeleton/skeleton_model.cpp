/*
 * Holds a skeleton's bones, slots and animations, fills them from JSON or through the Add methods,
 * and turns them into quads. Both ways in keep the same rules: names are unique within their list,
 * a parent stands before its children, and event and key times lie within the animation and are
 * sorted. Posing leans on these rules: AttachmentQuads adds each timeline's angle to its bone,
 * composes the bones in one forward pass and places every attachment by its slot's bone. Bounds
 * measures the result for the setup pose. Reading stops at the first fault and then yields no
 * model at all.
 */
#include "engine/skeleton/skeleton_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/math/math_util.h"

namespace engine::skeleton {

namespace {

using Json = nlohmann::json;

// The first fault found while reading; reading stops there.
struct Reader {
    // Empty means no fault so far; FromJson decides between model and null by this alone.
    std::string error;

    // Keeps the first message and returns false every time, so a check can record its fault and
    // leave in one return statement.
    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    // An absent optional key succeeds and leaves `out` as it was. An optional name may also be
    // present but empty; a required one may not. The length limit counts bytes, not characters.
    bool Name(const Json& obj, const char* key, const std::string& where, std::string& out, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) return required ? Fail(where + " has no \"" + key + "\"") : true;
        if (!it->is_string()) return Fail(where + ": \"" + key + "\" is not a string");
        const auto& s = it->get_ref<const std::string&>();
        if (required && s.empty()) return Fail(where + ": \"" + key + "\" is empty");
        if (s.size() > SkeletonModel::kMaxName) return Fail(where + ": \"" + key + "\" is too long");
        out = s;
        return true;
    }

    // An absent key succeeds and keeps the default already in `out`, which is how bones,
    // attachments and keys get their default values.
    bool Number(const Json& obj, const char* key, const std::string& where, float& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_number()) return Fail(where + ": \"" + key + "\" is not a number");
        const double d = it->get<double>();
        const float f = static_cast<float>(d);
        // Both forms are tested because a value such as 1e300 is finite as a double but becomes
        // infinite as a float.
        if (!std::isfinite(d) || !std::isfinite(f)) return Fail(where + ": \"" + key + "\" is not finite");
        out = f;
        return true;
    }

    bool Integer(const Json& obj, const char* key, const std::string& where, int& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        // The parser stores non-negative integers as unsigned, so these are compared before any
        // signed conversion: 3000000000 is above 2147483647 and is refused instead of wrapping to
        // a negative int. Negative integers go on to the signed branch, and 3.0 counts as a float
        // and is refused there.
        if (it->is_number_unsigned()) {
            const std::uint64_t u = it->get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(hi)) return Fail(where + ": \"" + key + "\" is out of range");
            out = static_cast<int>(u);
            return true;
        }
        if (!it->is_number_integer()) return Fail(where + ": \"" + key + "\" is not an integer");
        const std::int64_t v = it->get<std::int64_t>();
        if (v < lo || v > hi) return Fail(where + ": \"" + key + "\" is out of range");
        out = static_cast<int>(v);
        return true;
    }

    // The array under key (absent: empty), at most `limit` long.
    const Json* List(const Json& root, const char* key, std::size_t limit) {
        // Shared by every call, so an absent list can be returned as a real, empty one and null is
        // left to mean failure. Any other result points into `root`, which must outlive it.
        static const Json empty = Json::array();
        auto it = root.find(key);
        if (it == root.end()) return &empty;
        // The comma runs Fail for its message, drops its false and returns null.
        if (!it->is_array()) return Fail(std::string("\"") + key + "\" is not a list"), nullptr;
        if (it->size() > limit) return Fail(std::string("too many ") + key), nullptr;
        return &*it;
    }
};

std::string Where(const char* kind, std::size_t i) { return std::string(kind) + " " + std::to_string(i); }

template <class T>
bool NameTaken(const std::vector<T>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const T& x) { return x.name == name; });
}

bool FiniteAll(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// 2D affine placement: p' = (a x + b y + tx, c x + d y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Scales first, then rotates, then moves. With x = 5, y = 0, a rotation of 90 degrees and
    // scales 2 and 1, the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    static Affine Of(float x, float y, float rotationDeg, float sx, float sy) {
        const double r = static_cast<double>(rotationDeg) * MathUtil::kRadPerDeg;
        const double cs = std::cos(r), sn = std::sin(r);
        return {cs * sx, -sn * sy, sn * sx, cs * sy, x, y};
    }
    // The result applies `local` first and this placement second, so a parent's world placement
    // goes on the left and the child's own on the right. Swapping them would move the child along
    // the wrong axes.
    Affine Then(const Affine& local) const {  // this * local
        return {a * local.a + b * local.c, a * local.b + b * local.d, c * local.a + d * local.c,
                c * local.b + d * local.d, a * local.tx + b * local.ty + tx, c * local.tx + d * local.ty + ty};
    }
    void Map(double x, double y, double& ox, double& oy) const {
        ox = a * x + b * y + tx;
        oy = c * x + d * y + ty;
    }
};

// Stable, so keys with equal times keep the order they were given in; two such keys form a jump,
// and their order decides which angle comes before it and which after.
void SortKeys(std::vector<RotationKey>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const RotationKey& x, const RotationKey& y) { return x.time < y.time; });
}

}  // namespace

// Needs the keys sorted by time, as both AddAnimation and FromJson leave them. Before the first
// key and after the last the nearest angle is held; between two keys the angle runs straight from
// one to the other. Keys (0, 10) and (2, 50) at time 0.5 give 10 + 40 * 0.25 = 20.
float BoneRotation::AngleAt(float time) const {
    if (keys.empty()) return 0;
    // Written as a negated test so that a NaN time also ends here, before it can reach the search.
    if (!(time > keys.front().time)) return keys.front().angle;
    if (time >= keys.back().time) return keys.back().angle;
    // The first key after `time`; keys before it start the segment.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const RotationKey& k) { return t < k.time; });
    // The two returns above leave `time` strictly between the first and last key, so `next` is
    // neither begin() nor end() and both neighbours exist. Where two inner keys share a time, the
    // search passes both and the segment starts from the later one.
    const RotationKey& b = *next;
    const RotationKey& a = *(next - 1);
    const float span = b.time - a.time;
    if (!(span > 0)) return b.angle;
    // Angles are not wrapped to the shorter way round: halfway from 350 to 10 is 180, not 0.
    return a.angle + (b.angle - a.angle) * ((time - a.time) / span);
}

SkeletonModel::SkeletonModel(std::string name) : Object(std::move(name)) {}

// The pointer aims into animations_, so adding an animation afterwards can move the element away
// from under it.
const SkeletonAnimation* SkeletonModel::FindAnimation(std::string_view name) const {
    for (const auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

// The index is also the position that parents, slots and rotation timelines refer to. An unknown
// name gives -1, the same value that marks a bone without a parent, so a caller must test for it
// before storing it.
int SkeletonModel::FindBone(std::string_view name) const {
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Checks everything before the push, so a refused bone leaves the model unchanged.
bool SkeletonModel::AddBone(SkeletonBone bone) {
    if (bone.name.empty() || bone.name.size() > kMaxName || NameTaken(bones_, bone.name) || bones_.size() >= kMaxBones)
        return false;
    // The size does not yet count the new bone, so it cannot be its own parent, and no cycle can
    // form. With three bones present, -1 to 2 are accepted. AttachmentQuads relies on this order
    // to compose the bones in a single pass.
    if (bone.parent < -1 || bone.parent >= static_cast<int>(bones_.size())) return false;
    if (!FiniteAll({bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY})) return false;
    bones_.push_back(std::move(bone));
    return true;
}

bool SkeletonModel::AddSlot(SkeletonSlot slot) {
    if (slot.name.empty() || slot.name.size() > kMaxName || NameTaken(slots_, slot.name) || slots_.size() >= kMaxSlots)
        return false;
    // Unlike a bone's parent, a slot's bone may not be -1: without a bone there is nothing to
    // place the attachment by.
    if (slot.bone < 0 || slot.bone >= static_cast<int>(bones_.size())) return false;
    const SkeletonAttachment& a = slot.attachment;
    // The attachment's fields matter only when hasAttachment is set, and its name may be empty.
    if (slot.hasAttachment && (a.name.size() > kMaxName || !FiniteAll({a.x, a.y, a.width, a.height, a.rotation})))
        return false;
    slots_.push_back(std::move(slot));
    return true;
}

// Works on its own copy, so keys and events can be sorted in place while a refusal at any later
// check still leaves the model untouched.
bool SkeletonModel::AddAnimation(SkeletonAnimation animation) {
    if (animation.name.empty() || animation.name.size() > kMaxName || NameTaken(animations_, animation.name) ||
        animations_.size() >= kMaxAnimations || animation.events.size() > kMaxEvents)
        return false;
    // The negated form also refuses NaN, for which both comparisons are false. The time checks on
    // events and keys below use the same form.
    if (!(animation.duration >= 0.0f && animation.duration <= kMaxDuration)) return false;
    for (const SkeletonEvent& e : animation.events)
        if (!(e.time >= 0.0f && e.time <= animation.duration) || !std::isfinite(e.floatValue) ||
            e.name.empty() || e.name.size() > kMaxName)
            return false;
    // One flag per bone. Posing keeps a single angle for each bone, so a second timeline for the
    // same one would silently replace the first.
    std::vector<bool> seen(bones_.size(), false);
    for (BoneRotation& r : animation.rotations) {
        if (r.bone < 0 || static_cast<std::size_t>(r.bone) >= bones_.size() || seen[static_cast<std::size_t>(r.bone)] ||
            r.keys.empty() || r.keys.size() > kMaxKeys)
            return false;
        seen[static_cast<std::size_t>(r.bone)] = true;
        for (const RotationKey& k : r.keys)
            if (!(k.time >= 0.0f && k.time <= animation.duration) || !std::isfinite(k.angle)) return false;
        SortKeys(r.keys);
    }
    // Events are kept in time order; those at the same time stay in the order given.
    std::stable_sort(animation.events.begin(), animation.events.end(),
                     [](const SkeletonEvent& x, const SkeletonEvent& y) { return x.time < y.time; });
    animations_.push_back(std::move(animation));
    return true;
}

// Gives either a complete model or null. Sections are looked up by key, so their order in the text
// does not matter, but they are read here as bones, slots, animations, because slots and rotation
// timelines resolve bone names against the bones already stored.
std::unique_ptr<SkeletonModel> SkeletonModel::FromJson(std::string_view text, std::string* error) {
    Reader rd;
    auto model = std::make_unique<SkeletonModel>();
    // Every return goes through here. On success `error` is not written, so a caller must judge by
    // the pointer. The move is spelled out because `model` is captured by reference and a
    // unique_ptr cannot be copied.
    auto finish = [&]() -> std::unique_ptr<SkeletonModel> {
        if (rd.error.empty()) return std::move(model);
        Log::Error("skeleton data: " + rd.error);
        if (error) *error = rd.error;
        return nullptr;
    };
    // Tested before parsing, so an oversized text costs no parse.
    if (text.size() > kMaxBytes) {
        rd.Fail("text longer than " + std::to_string(kMaxBytes) + " bytes");
        return finish();
    }
    // Set by the callback once the nesting passes the limit; from then on the callback returns
    // false, so the parser discards what it reads instead of building it. It is tested before
    // is_discarded(), so that such a text is reported as too deep and not as invalid JSON.
    bool tooDeep = false;
    Json root = Json::parse(
        text.begin(), text.end(),
        [&](int depth, Json::parse_event_t, Json&) {
            if (static_cast<std::size_t>(depth) > kMaxDepth) tooDeep = true;
            return !tooDeep;
        },
        /*allow_exceptions=*/false);
    if (tooDeep) {
        rd.Fail("nested deeper than " + std::to_string(kMaxDepth));
        return finish();
    }
    if (root.is_discarded()) {
        rd.Fail("not valid JSON");
        return finish();
    }
    if (!root.is_object()) {
        rd.Fail("the top level is not an object");
        return finish();
    }
    std::string name;
    if (!rd.Name(root, "name", "skeleton", name, false)) return finish();
    model->set_name(name);

    const Json* bones = rd.List(root, "bones", kMaxBones);
    if (!bones) return finish();
    for (std::size_t i = 0; i < bones->size(); ++i) {
        const Json& j = (*bones)[i];
        const std::string where = Where("bone", i);
        if (!j.is_object()) return rd.Fail(where + " is not an object"), finish();
        SkeletonBone b;
        std::string parent;
        if (!rd.Name(j, "name", where, b.name, true) || !rd.Name(j, "parent", where, parent, false) ||
            !rd.Number(j, "x", where, b.x) || !rd.Number(j, "y", where, b.y) ||
            !rd.Number(j, "rotation", where, b.rotation) || !rd.Number(j, "scaleX", where, b.scaleX) ||
            !rd.Number(j, "scaleY", where, b.scaleY))
            return finish();
        // Only bones already read are searched, and this one is stored last, so a bone that names
        // itself or a later bone fails here. This keeps parents ahead of their children, as
        // AddBone does.
        if (!parent.empty()) {
            b.parent = model->FindBone(parent);
            if (b.parent < 0) return rd.Fail(where + " names an unknown or later parent \"" + parent + "\""), finish();
        }
        if (NameTaken(model->bones_, b.name)) return rd.Fail(where + ": the name \"" + b.name + "\" is taken"), finish();
        model->bones_.push_back(std::move(b));
    }

    const Json* slots = rd.List(root, "slots", kMaxSlots);
    if (!slots) return finish();
    for (std::size_t i = 0; i < slots->size(); ++i) {
        const Json& j = (*slots)[i];
        const std::string where = Where("slot", i);
        if (!j.is_object()) return rd.Fail(where + " is not an object"), finish();
        SkeletonSlot s;
        std::string bone;
        if (!rd.Name(j, "name", where, s.name, true) || !rd.Name(j, "bone", where, bone, true)) return finish();
        s.bone = model->FindBone(bone);
        if (s.bone < 0) return rd.Fail(where + " names an unknown bone \"" + bone + "\""), finish();
        if (NameTaken(model->slots_, s.name)) return rd.Fail(where + ": the name \"" + s.name + "\" is taken"), finish();
        auto at = j.find("attachment");
        // An explicit null counts the same as no attachment: the slot is kept but yields no quad.
        if (at != j.end() && !at->is_null()) {
            if (!at->is_object()) return rd.Fail(where + ": the attachment is not an object"), finish();
            SkeletonAttachment& a = s.attachment;
            const std::string aw = where + " attachment";
            if (!rd.Name(*at, "name", aw, a.name, false) || !rd.Number(*at, "x", aw, a.x) ||
                !rd.Number(*at, "y", aw, a.y) || !rd.Number(*at, "width", aw, a.width) ||
                !rd.Number(*at, "height", aw, a.height) || !rd.Number(*at, "rotation", aw, a.rotation))
                return finish();
            if (a.width < 0 || a.height < 0) return rd.Fail(aw + " has a negative size"), finish();
            s.hasAttachment = true;
        }
        model->slots_.push_back(std::move(s));
    }

    const Json* anims = rd.List(root, "animations", kMaxAnimations);
    if (!anims) return finish();
    for (std::size_t i = 0; i < anims->size(); ++i) {
        const Json& j = (*anims)[i];
        const std::string where = Where("animation", i);
        if (!j.is_object()) return rd.Fail(where + " is not an object"), finish();
        SkeletonAnimation a;
        if (!rd.Name(j, "name", where, a.name, true) || !rd.Number(j, "duration", where, a.duration)) return finish();
        // Settled before events and keys are read, since their times are checked against it.
        if (!(a.duration >= 0.0f && a.duration <= kMaxDuration))
            return rd.Fail(where + ": the duration is out of range"), finish();
        if (NameTaken(model->animations_, a.name))
            return rd.Fail(where + ": the name \"" + a.name + "\" is taken"), finish();
        auto ev = j.find("events");
        if (ev != j.end()) {
            if (!ev->is_array()) return rd.Fail(where + ": \"events\" is not a list"), finish();
            if (ev->size() > kMaxEvents) return rd.Fail(where + ": too many events"), finish();
            for (std::size_t k = 0; k < ev->size(); ++k) {
                const Json& e = (*ev)[k];
                const std::string ew = where + " event " + std::to_string(k);
                if (!e.is_object()) return rd.Fail(ew + " is not an object"), finish();
                SkeletonEvent out;
                if (!rd.Name(e, "name", ew, out.name, true) || !rd.Number(e, "time", ew, out.time) ||
                    !rd.Integer(e, "int", ew, out.intValue) || !rd.Number(e, "float", ew, out.floatValue) ||
                    !rd.Name(e, "string", ew, out.text, false))
                    return finish();
                // Both ends are allowed: in an animation of 2 seconds, an event at 0 or at 2
                // passes.
                if (!(out.time >= 0.0f && out.time <= a.duration))
                    return rd.Fail(ew + ": the time lies outside the animation"), finish();
                a.events.push_back(std::move(out));
            }
        }
        auto rot = j.find("rotate");
        if (rot != j.end()) {
            if (!rot->is_array()) return rd.Fail(where + ": \"rotate\" is not a list"), finish();
            // Each bone can have one timeline at most, so a longer list must hold a repeated or
            // unknown bone and is refused before its entries are read.
            if (rot->size() > model->bones_.size()) return rd.Fail(where + ": too many rotation timelines"), finish();
            std::vector<bool> seen(model->bones_.size(), false);
            for (std::size_t k = 0; k < rot->size(); ++k) {
                const Json& r = (*rot)[k];
                const std::string rw = where + " rotation " + std::to_string(k);
                if (!r.is_object()) return rd.Fail(rw + " is not an object"), finish();
                BoneRotation out;
                std::string bone;
                if (!rd.Name(r, "bone", rw, bone, true)) return finish();
                out.bone = model->FindBone(bone);
                if (out.bone < 0) return rd.Fail(rw + " names an unknown bone \"" + bone + "\""), finish();
                if (seen[static_cast<std::size_t>(out.bone)])
                    return rd.Fail(rw + ": the bone \"" + bone + "\" has a timeline already"), finish();
                seen[static_cast<std::size_t>(out.bone)] = true;
                const Json* keys = rd.List(r, "keys", SkeletonModel::kMaxKeys);
                if (!keys) return finish();
                // List returns an empty list for a missing "keys" too, so both cases end here.
                // AddAnimation refuses a timeline without keys as well.
                if (keys->empty()) return rd.Fail(rw + " has no keys"), finish();
                for (std::size_t n = 0; n < keys->size(); ++n) {
                    const Json& kj = (*keys)[n];
                    const std::string kw = rw + " key " + std::to_string(n);
                    if (!kj.is_object()) return rd.Fail(kw + " is not an object"), finish();
                    RotationKey key;
                    if (!rd.Number(kj, "time", kw, key.time) || !rd.Number(kj, "angle", kw, key.angle)) return finish();
                    if (!(key.time >= 0.0f && key.time <= a.duration))
                        return rd.Fail(kw + ": the time lies outside the animation"), finish();
                    out.keys.push_back(key);
                }
                // The text may give keys in any order; AngleAt searches by halves and needs them
                // sorted.
                SortKeys(out.keys);
                a.rotations.push_back(std::move(out));
            }
        }
        std::stable_sort(a.events.begin(), a.events.end(),
                         [](const SkeletonEvent& x, const SkeletonEvent& y) { return x.time < y.time; });
        model->animations_.push_back(std::move(a));
    }
    return finish();
}

std::vector<std::array<Vector2, 4>> SkeletonModel::AttachmentQuads() const { return AttachmentQuads(nullptr, 0); }

// Works in three steps: one angle per bone from the animation, one world placement per bone, then
// four corners per attachment. A null animation leaves every angle at 0, which is the setup pose.
std::vector<std::array<Vector2, 4>> SkeletonModel::AttachmentQuads(const SkeletonAnimation* animation,
                                                                   float time) const {
    std::vector<float> posed(bones_.size(), 0.0f);
    if (animation)
        for (const BoneRotation& r : animation->rotations)
            if (r.bone >= 0 && static_cast<std::size_t>(r.bone) < posed.size())
                posed[static_cast<std::size_t>(r.bone)] = r.AngleAt(time);
    std::vector<Affine> world(bones_.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const SkeletonBone& b = bones_[i];
        // The timeline's angle is added to the setup rotation and does not replace it: a bone set
        // up at 30 degrees with 15 from its keys stands at 45.
        const Affine local = Affine::Of(b.x, b.y, b.rotation + posed[i], b.scaleX, b.scaleY);
        // Parents come first, so theirs is already composed.
        const bool hasParent = b.parent >= 0 && static_cast<std::size_t>(b.parent) < i;
        world[i] = hasParent ? world[static_cast<std::size_t>(b.parent)].Then(local) : local;
    }
    std::vector<std::array<Vector2, 4>> quads;
    for (const SkeletonSlot& s : slots_) {
        // Slots without an attachment are skipped, so a quad's index is not its slot's index; the
        // quads do keep the order of the slots.
        if (!s.hasAttachment || s.bone < 0 || static_cast<std::size_t>(s.bone) >= bones_.size()) continue;
        const SkeletonAttachment& a = s.attachment;
        const Affine place = world[static_cast<std::size_t>(s.bone)].Then(Affine::Of(a.x, a.y, a.rotation, 1, 1));
        const double hw = a.width / 2.0, hh = a.height / 2.0;
        // The attachment's x and y are its centre. A size of 4 by 2 gives (-2, -1), (-2, 1), (2,
        // 1), (2, -1). SkeletonImage pairs its texture coordinates with the corners by this order,
        // so both must change together.
        const double corners[4][2] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
        std::array<Vector2, 4> q;
        for (int k = 0; k < 4; ++k) {
            double x, y;
            place.Map(corners[k][0], corners[k][1], x, y);
            q[static_cast<std::size_t>(k)] = Vector2(static_cast<float>(x), static_cast<float>(y));
        }
        quads.push_back(q);
    }
    return quads;
}

// The upright box around the setup pose; a playing animation can reach outside it.
Rect SkeletonModel::Bounds() const {
    const auto quads = AttachmentQuads();
    if (quads.empty()) return Rect::zero();
    // Starts from a real corner and not from 0, so a skeleton spanning x from 5 to 9 gets a left
    // edge of 5 and the box does not stretch to the origin.
    float minX = quads[0][0].x, maxX = minX, minY = quads[0][0].y, maxY = minY;
    for (const auto& q : quads)
        for (const Vector2& p : q) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    return Rect::FromEdges(minX, minY, maxX, maxY);
}

}  // namespace engine::skeleton
