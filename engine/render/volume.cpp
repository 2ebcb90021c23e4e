/*
 * Works out which post-processing settings apply at a point in the world. Volumes register
 * themselves on construction, and each points to a profile of overrides, which are named lists of
 * parameters. VolumeStack::At asks each volume for its factor at the point, sorts the contributing
 * ones by priority and blends their overridden parameters into a fresh set of defaults. Current()
 * does this for the main camera's position. Parameters are matched by name and overrides by type
 * name, so both must be unique within their owner.
 */
#include "engine/render/volume.h"

#include <algorithm>
#include <cmath>

#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace engine {

// ---- parameters ----

VolumeParameter VolumeParameter::Float(std::string name, float value, float min, float max) {
    VolumeParameter p(std::move(name), VolumeValueKind::Float);
    p.min_ = min;
    p.max_ = max;
    // The starting value is written directly rather than through SetFloat, which would mark the
    // parameter as overridden.
    p.v_.x = std::clamp(value, min, max);
    return p;
}

VolumeParameter VolumeParameter::Int(std::string name, int value) {
    VolumeParameter p(std::move(name), VolumeValueKind::Int);
    p.i_ = value;
    return p;
}

VolumeParameter VolumeParameter::Bool(std::string name, bool value) {
    VolumeParameter p(std::move(name), VolumeValueKind::Bool);
    p.i_ = value ? 1 : 0;
    return p;
}

VolumeParameter VolumeParameter::OfColor(std::string name, Color value) {
    VolumeParameter p(std::move(name), VolumeValueKind::Color);
    p.v_ = {value.r, value.g, value.b, value.a};
    return p;
}

VolumeParameter VolumeParameter::OfVector(std::string name, Vector4 value) {
    VolumeParameter p(std::move(name), VolumeValueKind::Vector);
    p.v_ = value;
    return p;
}

// Int and Bool values live in i_, the other kinds in v_; a colour or vector therefore reads as its
// first component.
float VolumeParameter::floatValue() const noexcept {
    return (kind_ == VolumeValueKind::Int || kind_ == VolumeValueKind::Bool) ? static_cast<float>(i_) : v_.x;
}

// Rounds to nearest with halves away from zero: 2.5 reads as 3 and -2.5 as -3.
int VolumeParameter::intValue() const noexcept {
    return (kind_ == VolumeValueKind::Int || kind_ == VolumeValueKind::Bool) ? i_ : static_cast<int>(std::lround(v_.x));
}

bool VolumeParameter::boolValue() const noexcept { return intValue() != 0; }

void VolumeParameter::SetFloat(float v) {
    overridden_ = true;
    if (kind_ == VolumeValueKind::Int || kind_ == VolumeValueKind::Bool) {
        // A Bool tests against zero instead of rounding, so 0.3 counts as true where lround would
        // give 0.
        i_ = kind_ == VolumeValueKind::Bool ? (v != 0.0f) : static_cast<int>(std::lround(v));
        return;
    }
    // std::clamp lets NaN through, and each later blend starting from it would stay NaN.
    if (std::isnan(v)) return;
    v_.x = std::clamp(v, min_, max_);
}

void VolumeParameter::SetInt(int v) {
    // Goes through SetFloat so that the parameter's limits apply to whole numbers too.
    if (kind_ == VolumeValueKind::Float) return SetFloat(static_cast<float>(v));
    overridden_ = true;
    i_ = kind_ == VolumeValueKind::Bool ? (v != 0) : v;
}

void VolumeParameter::SetBool(bool v) { SetInt(v ? 1 : 0); }

void VolumeParameter::SetColor(Color c) {
    overridden_ = true;
    v_ = {c.r, c.g, c.b, c.a};
}

void VolumeParameter::SetVector(Vector4 v) {
    overridden_ = true;
    v_ = v;
}

// Moves this value the fraction t of the way to the target and marks it overridden, so a reader of
// the stack can tell that a volume has set it.
void VolumeParameter::BlendTowards(const VolumeParameter& target, float t) {
    overridden_ = true;
    switch (kind_) {
        case VolumeValueKind::Float:
            // From 0 towards 2 with t = 0.25 gives 0.5. The limits are this parameter's own, not
            // the target's.
            v_.x = std::clamp(v_.x + (target.floatValue() - v_.x) * t, min_, max_);
            break;
        case VolumeValueKind::Int:
        case VolumeValueKind::Bool:
            // There is no halfway for switches and modes: any factor above 0 takes the target's
            // value in full, so they change as soon as the point enters the blend range.
            if (t > 0.0f) i_ = target.intValue();
            break;
        case VolumeValueKind::Color:
        case VolumeValueKind::Vector:
            v_ = v_ + (target.v_ - v_) * t;
            break;
    }
}

// ---- overrides ----

VolumeParameter* VolumeOverride::Find(std::string_view name) {
    for (auto& p : params_)
        if (p.name() == name) return &p;
    return nullptr;
}

const VolumeParameter* VolumeOverride::Find(std::string_view name) const {
    for (auto& p : params_)
        if (p.name() == name) return &p;
    return nullptr;
}

Bloom::Bloom() : VolumeOverrideOf<Bloom>(std::string(kTypeName)) {
    Add(VolumeParameter::Float("threshold", 0.9f, 0.0f));
    Add(VolumeParameter::Float("intensity", 0.0f, 0.0f));
    Add(VolumeParameter::Float("scatter", 0.7f, 0.0f, 1.0f));
}

ColorAdjustments::ColorAdjustments() : VolumeOverrideOf<ColorAdjustments>(std::string(kTypeName)) {
    Add(VolumeParameter::Float("postExposure", 0.0f));
    Add(VolumeParameter::Float("contrast", 0.0f, -100.0f, 100.0f));
    Add(VolumeParameter::Float("saturation", 0.0f, -100.0f, 100.0f));
}

DepthOfField::DepthOfField() : VolumeOverrideOf<DepthOfField>(std::string(kTypeName)) {
    Add(VolumeParameter::Int("mode", Off));
    Add(VolumeParameter::Float("focusDistance", 10.0f, 0.1f));
    Add(VolumeParameter::Float("aperture", 5.6f, 1.0f, 32.0f));
    Add(VolumeParameter::Float("focalLength", 50.0f, 1.0f, 300.0f));
}

// ---- profiles ----

VolumeProfile::VolumeProfile(const VolumeProfile& other) {
    // Each override is cloned, so editing the copy leaves the other profile as it was.
    for (auto& i : other.items_) items_.push_back(i->Copy());
}

VolumeProfile& VolumeProfile::operator=(const VolumeProfile& other) {
    if (this != &other) {
        // The copies are complete before items_ is replaced; should a Copy throw, this profile
        // keeps its old contents.
        std::vector<std::unique_ptr<VolumeOverride>> copy;
        for (auto& i : other.items_) copy.push_back(i->Copy());
        items_ = std::move(copy);
    }
    return *this;
}

// Holds at most one override per type name. When one exists already, the passed item is destroyed
// and the existing one returned, so callers must go on with the returned pointer.
VolumeOverride* VolumeProfile::Add(std::unique_ptr<VolumeOverride> item) {
    if (!item) return nullptr;
    if (VolumeOverride* existing = Find(item->typeName())) return existing;
    items_.push_back(std::move(item));
    return items_.back().get();
}

VolumeOverride* VolumeProfile::Find(std::string_view typeName) const {
    for (auto& i : items_)
        if (i->typeName() == typeName) return i.get();
    return nullptr;
}

bool VolumeProfile::Remove(std::string_view typeName) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](auto& i) { return i->typeName() == typeName; });
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

// The profile keeps ownership; a pointer from this list dangles once its override is removed or
// the profile is assigned to.
std::vector<VolumeOverride*> VolumeProfile::overrides() const {
    std::vector<VolumeOverride*> out;
    for (auto& i : items_) out.push_back(i.get());
    return out;
}

// ---- volumes ----

namespace {

std::vector<Volume*>& Registry() {
    static auto* r = new std::vector<Volume*>();
    return *r;
}

}  // namespace

Volume::Volume() { Registry().push_back(this); }

Volume::Volume(const Volume& o)
    : Cloneable<Volume>(o),
      global_(o.global_),
      weight_(o.weight_),
      priority_(o.priority_),
      blend_distance_(o.blend_distance_),
      box_(o.box_),
      profile_(o.profile_) {
    // The base copy does not enter this registry, so the copy adds itself or the stack would never
    // see it.
    Registry().push_back(this);
}

Volume::~Volume() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Volume::set_weight(float w) noexcept { weight_ = std::isnan(w) ? 0.0f : std::clamp(w, 0.0f, 1.0f); }

Bounds Volume::worldBox() const {
    Transform* t = transform();
    return t ? detail::TransformBounds(box_, t->localToWorld()) : box_;
}

// The share of this volume's settings that applies at the point, from 0 to its weight. A global
// volume ignores its box; a local one gives its full weight inside and fades linearly to 0 across
// the blend distance outside.
float Volume::FactorAt(Vector3 point) const {
    if (IsDestroyed() || !isLive() || !profile_ || !(weight_ > 0.0f)) return 0.0f;
    if (global_) return weight_;
    Bounds b = worldBox();
    if (b.Contains(point)) return weight_;
    if (!(blend_distance_ > 0.0f)) return 0.0f;
    float d = std::sqrt(b.DistanceSquared(point));
    // With weight 0.8 and blend distance 4, a point 1 unit outside the box gets 0.8 * (1 - 1/4) =
    // 0.6.
    return d >= blend_distance_ ? 0.0f : weight_ * (1.0f - d / blend_distance_);
}

// Returns a snapshot, so creating a volume while looping over the result does not disturb the
// loop.
std::vector<Volume*> Volume::All() {
    std::vector<Volume*> out;
    for (Volume* v : Registry())
        if (!v->IsDestroyed()) out.push_back(v);
    return out;
}

// ---- the stack ----

VolumeStack VolumeStack::At(Vector3 point) {
    struct Entry {
        Volume* volume;
        float factor;
    };
    std::vector<Entry> active;
    for (Volume* v : Volume::All())
        if (float f = v->FactorAt(point); f > 0.0f) active.push_back({v, f});
    // Higher priorities blend last and so weigh most; equal ones keep registration order. If a
    // value is set to 1 at full factor by priority 0 and to 3 at factor 0.5 by priority 1, the
    // result is 1 + (3 - 1) * 0.5 = 2.
    std::stable_sort(active.begin(), active.end(),
                     [](const Entry& a, const Entry& b) { return a.volume->priority() < b.volume->priority(); });
    VolumeStack stack;
    for (const Entry& e : active)
        for (VolumeOverride* o : e.volume->profile()->overrides()) {
            VolumeOverride* target = stack.Find(o->typeName());
            if (!target) {
                // Blending starts from the type's defaults, not from the first volume's values, so
                // a volume with a small factor has a small effect.
                stack.items_.push_back(o->MakeDefault());
                target = stack.items_.back().get();
            }
            // Checked after the entry is made: an inactive override still puts its type on the
            // stack, but contributes no values.
            if (!o->active()) continue;
            auto& mine = target->parameters();
            for (const VolumeParameter& p : o->parameters()) {
                if (!p.overridden()) continue;
                for (VolumeParameter& q : mine)
                    if (q.name() == p.name()) q.BlendTowards(p, e.factor);
            }
        }
    return stack;
}

// Evaluated anew on each call into one shared object. Override pointers taken from an earlier
// result dangle after the next call, so they should not be kept. Without a main camera the point
// is the origin.
const VolumeStack& VolumeStack::Current() {
    static auto* current = new VolumeStack();
    Camera* main = Camera::Main();
    Transform* t = main ? main->transform() : nullptr;
    *current = At(t ? t->position() : Vector3());
    return *current;
}

// Null when no volume with a factor above 0 at the point has an override of this type; callers
// then fall back to their own defaults.
VolumeOverride* VolumeStack::Find(std::string_view typeName) const {
    for (auto& i : items_)
        if (i->typeName() == typeName) return i.get();
    return nullptr;
}

std::vector<VolumeOverride*> VolumeStack::overrides() const {
    std::vector<VolumeOverride*> out;
    for (auto& i : items_) out.push_back(i.get());
    return out;
}

}  // namespace engine
