/*
 * Carries out the scripts' requests on object trees, animators and the scene's volume object.
 * Calls on a tree run through shared helpers that walk it, collecting renderers or objects into
 * pooled scratch lists before changing them. Post-processing calls go from the public method to
 * SetThree or GetThree, then to FindOverride, which starts from a fresh lookup of the volume
 * object. Animator queries share one range check in LayerState. The scratch pools are function
 * statics without locking, so the calls have to stay on one thread.
 */
#include "boot/game_tool.h"

#include <string>
#include <vector>

#include "content/files/file_helper.h"
#include "core/log/debugger.h"
#include "core/routines/check_fps.h"
#include "core/util/asset_util.h"
#include "engine/animation/animator.h"
#include "engine/base/exception.h"
#include "engine/device/application.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/object/scratch_lists.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/subtree_renderers.h"
#include "engine/render/volume.h"
#include "presentation/pipeline/lumin_global_setting.h"
#include "ui/graphics/hollow_image.h"

namespace vorne {

namespace {

// The factors are used in pairs. One and zero overwrite what lies behind; source alpha and one
// minus source alpha mix the two, so an alpha of 0.25 gives a quarter of the source and three
// quarters of the background.
constexpr int kBlendZero = 0, kBlendOne = 1, kBlendSrcAlpha = 5, kBlendOneMinusSrcAlpha = 10;
// Used by SetGoAlpha as an inclusive limit: 0.9995 still counts as opaque, 0.99 does not.
constexpr float kOpaqueAlpha = 0.999f;
constexpr const char* kParticleMaskKeyword = "UI_Particle_Mask";

// Showing and hiding runs enable steps that may destroy objects, so the tree walk is collected
// first and each handle is read again when its turn comes.
engine::ScratchLists<engine::Ref<engine::SceneObject>>& ObjectLists() {
    static engine::ScratchLists<engine::Ref<engine::SceneObject>> pool;
    return pool;
}
engine::ScratchLists<engine::Material*>& MaterialLists() {
    static engine::ScratchLists<engine::Material*> pool;
    return pool;
}
engine::ScratchLists<engine::Renderer*>& RendererLists() {
    static engine::ScratchLists<engine::Renderer*> pool;
    return pool;
}

// Pre-order: the root, then each child's subtree in sibling order; inactive objects included.
void CollectTree(engine::SceneObject& o, std::vector<engine::Ref<engine::SceneObject>>& out) {
    // The parent is stored before its children, so SetEffectActive switches a parent before
    // anything below it.
    out.emplace_back(&o);
    for (const engine::Transform* child : o.transform()->children())
        if (engine::SceneObject* c = child->sceneObject()) CollectTree(*c, out);
}

// The renderers of the tree, inactive included, collected so that the visit may change them.
template <class F>
void ForEachRenderer(engine::SceneObject& go, F&& f) {
    // The lease lasts for the whole visit. A visitor may take a list from another pool meanwhile,
    // as SetTransparent does with MaterialLists.
    engine::ScratchLists<engine::Renderer*>::Lease renderers(RendererLists());
    engine::ForEachRendererInSubtree(go, true, [&](engine::Renderer* r) { renderers->push_back(r); });
    for (engine::Renderer* r : *renderers) f(*r);
}

// Every own material of the tree's renderers, inactive included.
template <class F>
void ForEachOwnMaterial(engine::SceneObject& go, F&& f) {
    engine::SubtreeMaterials::ForEach(go, true, true, f);
}

void SetShadows(engine::SceneObject* go, bool on) {
    // Both public shadow calls end here, so this one test covers null and destroyed objects for
    // the two of them.
    if (!go || go->IsDestroyed()) return;
    ForEachRenderer(*go, [&](engine::Renderer& r) {
        r.set_shadowCasting(on ? engine::ShadowCasting::On : engine::ShadowCasting::Off);
    });
}

// The volume object, looked up on every call: the scripts swap scenes under it.
engine::SceneObject& VolumeObject() {
    engine::SceneObject* go = engine::SceneObject::Find(GameTool::kVolumePath);
    if (!go) throw engine::NullObjectError("GameTool: no scene object \"Global Setting/Global Volume\"");
    return *go;
}

// The first override of the volume's profile whose type name contains `mark`; null when none.
engine::VolumeOverride* FindOverride(std::string_view mark) {
    engine::SceneObject& go = VolumeObject();
    engine::Volume* volume = go.GetComponent<engine::Volume>();
    if (!volume) throw engine::NullObjectError("GameTool: \"Global Setting/Global Volume\" has no volume");
    engine::VolumeProfile* profile = volume->profile();
    // A volume without a profile is treated like a missing override, not as an error: the setters
    // then do nothing and the getters give zeros and false.
    if (!profile) return nullptr;
    // This is a substring match and the first hit in profile order wins, so "Bloom" would also
    // match a type called "CustomBloom" if that came earlier.
    for (engine::VolumeOverride* o : profile->overrides())
        if (o->typeName().find(mark) != std::string::npos) return o;
    return nullptr;
}

// Writes the value and keeps whether the parameter counts: the profile decides that, not the
// scripts tuning its numbers.
void SetValue(engine::VolumeOverride& o, std::string_view name, float value) {
    engine::VolumeParameter* p = o.Find(name);
    if (!p) return;
    // The flag has to be read before SetFloat and put back after it, so that whatever the write
    // does to the flag is undone.
    const bool overridden = p->overridden();
    p->SetFloat(value);
    p->set_overridden(overridden);
}

float Value(const engine::VolumeOverride& o, std::string_view name) {
    const engine::VolumeParameter* p = o.Find(name);
    return p ? p->floatValue() : 0.0f;
}

// Names and values pair up by position, and the array reference accepts exactly three names. A
// parameter that the override lacks is skipped while the others are still written.
void SetThree(std::string_view mark, const char* const (&names)[3], float a, float b, float c) {
    engine::VolumeOverride* o = FindOverride(mark);
    if (!o) return;
    SetValue(*o, names[0], a);
    SetValue(*o, names[1], b);
    SetValue(*o, names[2], c);
}

// The result says only whether the override exists. A parameter missing from an existing override
// reads as 0 and the call still returns true.
bool GetThree(std::string_view mark, const char* const (&names)[3], float& a, float& b, float& c) {
    engine::VolumeOverride* o = FindOverride(mark);
    if (!o) {
        a = b = c = 0.0f;
        return false;
    }
    a = Value(*o, names[0]);
    b = Value(*o, names[1]);
    c = Value(*o, names[2]);
    return true;
}

// The order must match the arguments of the bloom and colour methods; swapping two names here
// would swap the values without any error.
constexpr const char* kBloomValues[3] = {"threshold", "intensity", "scatter"};
constexpr const char* kColorValues[3] = {"postExposure", "contrast", "saturation"};

// The layer's current state; an index outside the animator's layers is the script's mistake,
// reported and answered with an empty state.
engine::StatePlayback LayerState(const engine::Animator& animator, int layerIndex, const char* operation) {
    // With two layers, 0 and 1 pass while -1 and 2 are reported. The test comes first so that
    // currentState is asked only for a layer that exists.
    if (layerIndex < 0 || layerIndex >= animator.layerCount()) {
        Debugger::LogError("GameTool.{0}: layer {1} is not a layer of the animator ({2} layers)", operation,
                           layerIndex, animator.layerCount());
        return {};
    }
    return animator.currentState(layerIndex);
}

}  // namespace

// ---- folders, meter, collector ----

void GameTool::DeletePersistentDir() { FileHelper::ClearDir(engine::Application::writableFolder()); }

float GameTool::GetFPS() { return CheckFPS::Instance()->fps; }

void GameTool::HideFPS() {
    CheckFPS::Instance();
    CheckFPS::Destroy();
}

// Native code keeps no managed heap; the scripts' own collector is theirs to run.
void GameTool::RunGC() {}

// ---- shadows, effects, materials ----

void GameTool::CloseShadow(engine::SceneObject* go) { SetShadows(go, false); }
void GameTool::OpenShadow(engine::SceneObject* go) { SetShadows(go, true); }

// The root is judged by its own name like any other part: a root with "_High" in its name is
// switched off at level 2, even though its base parts are switched on.
void GameTool::SetEffectActive(engine::SceneObject& effect, int level, bool active) {
    if (!active) {
        effect.SetActive(false);
        return;
    }
    engine::ScratchLists<engine::Ref<engine::SceneObject>>::Lease objects(ObjectLists());
    CollectTree(effect, *objects);
    for (const auto& ref : *objects) {
        engine::SceneObject* o = ref.get();
        if (!o) continue;
        const std::string& name = o->name();
        bool show;
        // "_High" is tested before "_Mid", so a name holding both needs level 3. The match may sit
        // anywhere in the name and is case-sensitive.
        if (name.find("_High") != std::string::npos) {
            show = level > 2;
        } else if (name.find("_Mid") != std::string::npos) {
            show = level > 1;
        } else {
            show = level > 0;
        }
        // The name is a reference into the object and must not be used after this call, which may
        // destroy its owner.
        o->SetActive(show);
    }
}

// Only the tag and the cutoff change; blend factors, queue and shadow casting keep their values,
// unlike in SetTransparent.
void GameTool::SetGoAlpha(engine::SceneObject& go, float alpha) {
    const bool opaque = alpha >= kOpaqueAlpha;
    ForEachOwnMaterial(go, [&](engine::Material& m) {
        m.SetTag("RenderType", opaque ? "Opaque" : "Transparent");
        m.SetFloat("_Cutoff", alpha);
    });
}

void GameTool::SetRenderQueue(engine::SceneObject& go, bool isTransparent, int queue) {
    // When isTransparent is false the queue argument is ignored and the blend pair returns to
    // overwriting.
    ForEachOwnMaterial(go, [&](engine::Material& m) {
        // A negative own queue follows the shader's.
        m.set_queue(isTransparent ? queue : -1);
        m.SetInt("_BlendSrc", isTransparent ? kBlendSrcAlpha : kBlendOne);
        m.SetInt("_BlendDrc", isTransparent ? kBlendOneMinusSrcAlpha : kBlendZero);
    });
}

void GameTool::SetTransparent(engine::SceneObject& go, bool transparent) {
    ForEachRenderer(go, [&](engine::Renderer& r) {
        // One lease per renderer, given back before the next visit, so the list serves a single
        // renderer's materials at a time.
        engine::ScratchLists<engine::Material*>::Lease materials(MaterialLists());
        r.AppendOwnMaterials(*materials);
        for (engine::Material* m : *materials) {
            if (!m) continue;
            m->SetTag("RenderType", transparent ? "Transparent" : "Opaque");
            m->SetInt("_BlendSrc", transparent ? kBlendSrcAlpha : kBlendOne);
            m->SetInt("_BlendDrc", transparent ? kBlendOneMinusSrcAlpha : kBlendZero);
            m->SetFloat("_Cutoff", transparent ? 0.5f : 1.0f);
        }
        // This stands outside the material loop, so a renderer without materials has its shadow
        // casting switched too.
        r.set_shadowCasting(transparent ? engine::ShadowCasting::Off : engine::ShadowCasting::On);
    });
}

void GameTool::SetUIParticleMaskShow(engine::SceneObject& go, bool is_show) {
    if (is_show) {
        // With a mask above the object, showing is left to that mask and the materials are not
        // touched here. Without one, a request to show falls through and ends like a request to
        // hide, with the keyword switched off.
        if (UIParticleMask* mask = go.FindInParents<UIParticleMask>(true)) {
            mask->ResetView();
            return;
        }
    }
    ForEachOwnMaterial(go, [](engine::Material& m) { m.DisableKeyword(kParticleMaskKeyword); });
}

void GameTool::SetVision(engine::SceneObject*, bool) {}
void GameTool::ResetShader(engine::SceneObject*) {}
void GameTool::ResetSkyMat() { AssetUtil::Editor_ReplaceMaterial(); }
void GameTool::LoadBank(engine::Object*, bool) {}

// ---- input and animators ----

float GameTool::GetAxisHorizonetal() { return engine::Input::AxisValue("Horizontal"); }
float GameTool::GetAxisVertonetal() { return engine::Input::AxisValue("Vertical"); }

int GameTool::GetShortNameHash(engine::Animator& animator, int layerIndex) {
    return LayerState(animator, layerIndex, "GetShortNameHash").shortNameHash;
}
float GameTool::GetNormalizedTime(engine::Animator& animator, int layerIndex) {
    return LayerState(animator, layerIndex, "GetNormalizedTime").normalizedTime;
}
float GameTool::GetAnimatorStateInfoLen(engine::Animator& animator, int layerIndex) {
    return LayerState(animator, layerIndex, "GetAnimatorStateInfoLen").length;
}

// ---- rotations ----

void GameTool::GetVecMul(float dir, float vecX, float vecY, float vecZ, float& x, float& y, float& z) {
    // The turn is about the y axis alone, so apart from rounding vecY comes back unchanged and the
    // vector keeps its length.
    const engine::Vector3 v = engine::Quaternion::Euler(0, dir, 0) * engine::Vector3(vecX, vecY, vecZ);
    x = v.x;
    y = v.y;
    z = v.z;
}

void GameTool::LookRotation(float moveDirX, float moveDirY, float moveDirZ, float dirX, float dirY, float dirZ,
                            float& rotX, float& rotY, float& rotZ, float& rotW) {
    // The move direction is what to face and the second vector is the up hint, the place where
    // LerpRotation passes Vector3::up().
    const engine::Quaternion q =
        engine::Quaternion::Facing(engine::Vector3(moveDirX, moveDirY, moveDirZ), engine::Vector3(dirX, dirY, dirZ));
    rotX = q.x;
    rotY = q.y;
    rotZ = q.z;
    rotW = q.w;
}

void GameTool::LerpRotation(engine::SceneObject& go, float dirX, float dirY, float dirZ, float time, float& eulerX,
                            float& eulerY, float& eulerZ) {
    engine::Transform* t = go.transform();
    // Here dirX, dirY and dirZ form a direction to look along, whereas LerpLocalRotation reads the
    // same names as Euler angles.
    const engine::Quaternion target = engine::Quaternion::Facing(engine::Vector3(dirX, dirY, dirZ), engine::Vector3::up());
    // The blend starts from the present rotation, so time is a fraction of what remains: 0 stays
    // put, 1 reaches the target, and repeated calls with 0.25 approach it in shrinking steps.
    t->set_rotation(engine::Quaternion::Lerp(t->rotation(), target, time));
    // Read back after the write, so the scripts get the angles of the blended rotation, not of the
    // target.
    const engine::Vector3 e = t->rotation().euler();
    eulerX = e.x;
    eulerY = e.y;
    eulerZ = e.z;
}

void GameTool::LerpLocalRotation(engine::SceneObject& go, float dirX, float dirY, float dirZ, float time) {
    engine::Transform* t = go.transform();
    t->set_localRotation(engine::Quaternion::Lerp(t->localRotation(), engine::Quaternion::Euler(dirX, dirY, dirZ), time));
}

// ---- post-processing ----

void GameTool::SetBloomVolume(float threshold, float intensity, float scatter) {
    SetThree("Bloom", kBloomValues, threshold, intensity, scatter);
}

bool GameTool::GetBloomVolume(float& threshold, float& intensity, float& scatter) {
    return GetThree("Bloom", kBloomValues, threshold, intensity, scatter);
}

void GameTool::SetColorAdjustments(float postExposure, float constrast, float saturation) {
    SetThree("ColorAdjustments", kColorValues, postExposure, constrast, saturation);
}

bool GameTool::GetColorAdjustments(float& postExposure, float& constrast, float& saturation) {
    return GetThree("ColorAdjustments", kColorValues, postExposure, constrast, saturation);
}

bool GameTool::GetLuminSetting(float& sceneLumin, float& playerLumin, float& uiLUmin) {
    const GlobalLuminSetting* lumin = VolumeObject().GetComponent<GlobalLuminSetting>();
    if (!lumin) {
        // A missing component gives ones, where the bloom and colour getters give zeros. A missing
        // volume object still throws, from VolumeObject.
        sceneLumin = playerLumin = uiLUmin = 1.0f;
        return false;
    }
    sceneLumin = lumin->SceneLumin;
    playerLumin = lumin->PlayerLumin;
    uiLUmin = lumin->SceneUILumin;
    return true;
}

}  // namespace vorne
