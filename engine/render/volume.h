#pragma once
// Volumes: post-processing settings that apply where the camera is.
//
// A VolumeOverride is a kind of setting (found by its type name, e.g. "Bloom") with named
// parameters in a fixed order; a parameter counts only when it is marked overridden (setting a
// value marks it). A VolumeProfile holds at most one override of each type. A Volume component
// applies its profile everywhere (global) or inside its box (plus a blend distance around it),
// with a weight in 0..1 and a priority.
//
// The stack: for a point, every override type found in an active volume's profile gets one
// override in the stack, starting from that type's defaults. The active volumes (enabled, on an
// active object, with a profile and a weight above 0) are applied from the lowest priority to
// the highest (ties in creation order); each moves every overridden parameter of its (active)
// overrides towards its own value by its factor: floats, colours and vectors interpolate
// linearly, ints and bools take the volume's value when the factor is above 0. The factor is the
// weight for a global volume; for a local one the weight inside its box, falling linearly to 0 at
// blendDistance outside it (0 outside without a blend distance).
//
// Later code adds its own override kinds by deriving from VolumeOverrideOf<T> (a default
// constructor naming the type and adding the parameters). Main thread only.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"

namespace engine {

enum class VolumeValueKind { Float, Int, Bool, Color, Vector };

class VolumeParameter {
public:
    static VolumeParameter Float(std::string name, float value, float min = -std::numeric_limits<float>::infinity(),
                                 float max = std::numeric_limits<float>::infinity());
    static VolumeParameter Int(std::string name, int value);
    static VolumeParameter Bool(std::string name, bool value);
    static VolumeParameter OfColor(std::string name, Color value);
    static VolumeParameter OfVector(std::string name, Vector4 value);

    const std::string& name() const noexcept { return name_; }
    VolumeValueKind kind() const noexcept { return kind_; }
    bool overridden() const noexcept { return overridden_; }
    void set_overridden(bool on) noexcept { overridden_ = on; }

    // Reads convert between kinds where that makes sense (an int reads as a float, a bool as 0 or 1).
    float floatValue() const noexcept;
    int intValue() const noexcept;
    bool boolValue() const noexcept;
    Color colorValue() const noexcept { return {v_.x, v_.y, v_.z, v_.w}; }
    Vector4 vectorValue() const noexcept { return v_; }
    // Each marks the parameter overridden; floats are clamped to the parameter's range.
    void SetFloat(float v);
    void SetInt(int v);
    void SetBool(bool v);
    void SetColor(Color c);
    void SetVector(Vector4 v);

    // Moves this value towards `target`'s by t (see the stack above); marks it overridden.
    void BlendTowards(const VolumeParameter& target, float t);

private:
    VolumeParameter(std::string name, VolumeValueKind kind) : name_(std::move(name)), kind_(kind) {}
    std::string name_;
    VolumeValueKind kind_;
    Vector4 v_;  // float in x; colour and vector in x, y, z, w
    int i_ = 0;  // int; bool as 0 or 1
    float min_ = -std::numeric_limits<float>::infinity();
    float max_ = std::numeric_limits<float>::infinity();
    bool overridden_ = false;
};

class VolumeOverride {
public:
    explicit VolumeOverride(std::string typeName) : type_(std::move(typeName)) {}
    virtual ~VolumeOverride() = default;

    const std::string& typeName() const noexcept { return type_; }
    // The override's own switch: an inactive override is skipped by the stack.
    bool active() const noexcept { return active_; }
    void set_active(bool on) noexcept { active_ = on; }
    std::vector<VolumeParameter>& parameters() noexcept { return params_; }
    const std::vector<VolumeParameter>& parameters() const noexcept { return params_; }
    // By name; null when the type has no such parameter.
    VolumeParameter* Find(std::string_view name);
    const VolumeParameter* Find(std::string_view name) const;

    // The same type with its default values and nothing overridden.
    virtual std::unique_ptr<VolumeOverride> MakeDefault() const = 0;
    virtual std::unique_ptr<VolumeOverride> Copy() const = 0;

protected:
    VolumeOverride(const VolumeOverride&) = default;
    VolumeParameter& Add(VolumeParameter p) {
        params_.push_back(std::move(p));
        return params_.back();
    }
    VolumeParameter& at(std::size_t i) { return params_[i]; }
    const VolumeParameter& at(std::size_t i) const { return params_[i]; }

private:
    std::string type_;
    bool active_ = true;
    std::vector<VolumeParameter> params_;
};

template <class T>
class VolumeOverrideOf : public VolumeOverride {
public:
    using VolumeOverride::VolumeOverride;
    std::unique_ptr<VolumeOverride> MakeDefault() const override { return std::make_unique<T>(); }
    std::unique_ptr<VolumeOverride> Copy() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

// "Bloom": threshold (0.9, >= 0), intensity (0, >= 0), scatter (0.7, 0..1).
class Bloom : public VolumeOverrideOf<Bloom> {
public:
    static constexpr std::string_view kTypeName = "Bloom";
    Bloom();
    VolumeParameter& threshold() { return at(0); }
    VolumeParameter& intensity() { return at(1); }
    VolumeParameter& scatter() { return at(2); }
    const VolumeParameter& threshold() const { return at(0); }
    const VolumeParameter& intensity() const { return at(1); }
    const VolumeParameter& scatter() const { return at(2); }
};

// "ColorAdjustments": postExposure (0), contrast (0, -100..100), saturation (0, -100..100).
class ColorAdjustments : public VolumeOverrideOf<ColorAdjustments> {
public:
    static constexpr std::string_view kTypeName = "ColorAdjustments";
    ColorAdjustments();
    VolumeParameter& postExposure() { return at(0); }
    VolumeParameter& contrast() { return at(1); }
    VolumeParameter& saturation() { return at(2); }
    const VolumeParameter& postExposure() const { return at(0); }
    const VolumeParameter& contrast() const { return at(1); }
    const VolumeParameter& saturation() const { return at(2); }
};

// "DepthOfField": mode (int: 0 off, 1 gaussian, 2 bokeh; 0), focusDistance (10, >= 0.1),
// aperture (5.6, 1..32), focalLength (50, 1..300).
class DepthOfField : public VolumeOverrideOf<DepthOfField> {
public:
    static constexpr std::string_view kTypeName = "DepthOfField";
    enum Mode { Off = 0, Gaussian = 1, Bokeh = 2 };
    DepthOfField();
    VolumeParameter& mode() { return at(0); }
    VolumeParameter& focusDistance() { return at(1); }
    VolumeParameter& aperture() { return at(2); }
    VolumeParameter& focalLength() { return at(3); }
    const VolumeParameter& mode() const { return at(0); }
    const VolumeParameter& focusDistance() const { return at(1); }
    const VolumeParameter& aperture() const { return at(2); }
    const VolumeParameter& focalLength() const { return at(3); }
};

class VolumeProfile {
public:
    VolumeProfile() = default;
    VolumeProfile(const VolumeProfile& other);
    VolumeProfile& operator=(const VolumeProfile& other);

    // Adds an override of the type; the one already there when the profile has that type.
    template <class T>
    T* Add() {
        if (T* existing = Get<T>()) return existing;
        return static_cast<T*>(Add(std::make_unique<T>()));
    }
    // Takes the override; when the profile already has its type, keeps the old one and returns it.
    VolumeOverride* Add(std::unique_ptr<VolumeOverride> item);
    // By exact type name; null when absent.
    VolumeOverride* Find(std::string_view typeName) const;
    template <class T>
    T* Get() const {
        return dynamic_cast<T*>(Find(T::kTypeName));
    }
    bool Has(std::string_view typeName) const { return Find(typeName) != nullptr; }
    bool Remove(std::string_view typeName);
    // In the order they were added.
    std::vector<VolumeOverride*> overrides() const;

private:
    std::vector<std::unique_ptr<VolumeOverride>> items_;
};

class Volume : public Cloneable<Volume> {
public:
    Volume();
    Volume(const Volume& other);
    ~Volume() override;

    bool isGlobal() const noexcept { return global_; }
    void set_isGlobal(bool on) noexcept { global_ = on; }
    // Kept in 0..1.
    float weight() const noexcept { return weight_; }
    void set_weight(float w) noexcept;
    float priority() const noexcept { return priority_; }
    void set_priority(float p) noexcept { priority_ = p; }
    float blendDistance() const noexcept { return blend_distance_; }
    void set_blendDistance(float d) noexcept { blend_distance_ = d > 0 ? d : 0; }
    // The box of a local volume in the object's space (placed by its transform).
    Bounds localBox() const noexcept { return box_; }
    void set_localBox(const Bounds& b) noexcept { box_ = b; }
    Bounds worldBox() const;

    // Never null unless set to null; copies of the component share it.
    VolumeProfile* profile() const noexcept { return profile_.get(); }
    const std::shared_ptr<VolumeProfile>& sharedProfile() const noexcept { return profile_; }
    void set_profile(std::shared_ptr<VolumeProfile> p) { profile_ = std::move(p); }

    // 0..1: how much this volume applies at the point (0 when not active).
    float FactorAt(Vector3 point) const;

    // Every live volume in creation order.
    static std::vector<Volume*> All();

private:
    bool global_ = true;
    float weight_ = 1.0f;
    float priority_ = 0.0f;
    float blend_distance_ = 0.0f;
    Bounds box_{Vector3(), Vector3(1, 1, 1)};
    std::shared_ptr<VolumeProfile> profile_ = std::make_shared<VolumeProfile>();
};

class VolumeStack {
public:
    VolumeStack() = default;
    VolumeStack(VolumeStack&&) = default;
    VolumeStack& operator=(VolumeStack&&) = default;

    // The stack at a point.
    static VolumeStack At(Vector3 point);
    // The stack at the main camera's position (the origin without a main camera), evaluated on
    // every call; it stays valid until the next call.
    static const VolumeStack& Current();

    VolumeOverride* Find(std::string_view typeName) const;
    template <class T>
    T* Get() const {
        return dynamic_cast<T*>(Find(T::kTypeName));
    }
    std::vector<VolumeOverride*> overrides() const;
    bool empty() const noexcept { return items_.empty(); }

private:
    std::vector<std::unique_ptr<VolumeOverride>> items_;
};

}  // namespace engine
