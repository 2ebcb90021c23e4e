// Script surface of the utility classes: guarded files (GameUtility), byte and text conversions
// (DataUtils), device facts (DeviceUtils), the particle life-time record, and the byte and
// vector holders.
#include "core/util/bindings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/util/bytes_packer.h"
#include "core/util/data_utils.h"
#include "core/util/device_utils.h"
#include "core/util/game_utility.h"
#include "core/util/particle_system_stop.h"
#include "core/util/path_and_skeleton_tools.h"
#include "core/util/transform_util.h"
#include "engine/base/exception.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/skeleton/skeleton_image.h"
#include "engine/skeleton/skeleton_model.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/web/web_request.h"
#include "script/class/class_builder.h"
#include "script/state/env.h"

namespace vorne {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Strings = ScriptList<std::string>;

// Wraps a native list in the script-side list type. A missing list stays missing and doesn't turn
// into an empty one, so a script can tell the two apart. The argument is taken by value and moved
// on, which spares a second copy of the strings.
std::optional<Strings> ToScript(std::optional<std::vector<std::string>> v) {
    if (!v) return std::nullopt;
    return Strings{std::move(*v)};
}

}  // namespace

// Functions whose parameters and results need no conversion are bound by address; those that take
// or return lists of strings go through a lambda, since Strings is known only on the script side.
// GetAllDirsInFolder returns a plain list, whereas the file searches can also return none.
void RegisterGameUtility(script::Env& env) {
    script::Class<GameUtility>(env, "GameUtility")
        .Constructor<>()
        .Patches(GameUtility::patches)
        .StaticProperty("AssetsFolderName", [] { return std::string(GameUtility::AssetsFolderName); })
        .StaticMethod("FormatToVornePath", &GameUtility::FormatToVornePath)
        .StaticMethod("FormatToSysFilePath", &GameUtility::FormatToSysFilePath)
        .StaticMethod("GetPlatform", &GameUtility::GetPlatform)
        .StaticMethod("IsMobile", &GameUtility::IsMobile)
        .StaticMethod("GetInternet", &GameUtility::GetInternet)
        .StaticMethod("NeverSleep", &GameUtility::NeverSleep)
        .StaticMethod("GetTimeStamp", &GameUtility::GetTimeStamp)
        .StaticMethod("IsPointerOverGameObject", &GameUtility::IsPointerOverGameObject)
        .StaticMethod("GetPointerOverGameObject", &GameUtility::GetPointerOverGameObject)
        .StaticMethod("FindChildRecursion", &GameUtility::FindChildRecursion)
        .StaticMethod("FullPathToAssetPath", &GameUtility::FullPathToAssetPath)
        .StaticMethod("GetFileExtension", &GameUtility::GetFileExtension)
        .StaticMethod("GetSpecifyFilesInFolder",
                      [](const std::string& path, std::optional<Strings> extensions, bool exclude) {
                          // Extensions left out by the script reach the native call as no list,
                          // and an empty list stays an empty list. The strings are moved because
                          // the wrapper is not used again.
                          std::optional<std::vector<std::string>> list;
                          if (extensions) list = std::move(extensions->items);
                          return ToScript(GameUtility::GetSpecifyFilesInFolder(path, list, exclude));
                      })
        .StaticMethod("GetSpecifyFilesInFolder",
                      [](const std::string& path, const std::string& pattern) {
                          // The native name is overloaded, so its bare address would not say which
                          // form is meant; the call with two strings picks the one that takes a
                          // pattern. The script sees both forms under one name, told apart by
                          // their parameters.
                          return ToScript(GameUtility::GetSpecifyFilesInFolder(path, pattern));
                      })
        .StaticMethod("GetAllFilesInFolder",
                      [](const std::string& path) { return ToScript(GameUtility::GetAllFilesInFolder(path)); })
        .StaticMethod("GetAllDirsInFolder",
                      [](const std::string& path) { return Strings{GameUtility::GetAllDirsInFolder(path)}; })
        .StaticMethod("CheckFileAndCreateDirWhenNeeded", &GameUtility::CheckFileAndCreateDirWhenNeeded)
        .StaticMethod("CheckDirAndCreateWhenNeeded", &GameUtility::CheckDirAndCreateWhenNeeded)
        .StaticMethod("DeleteDirectory", &GameUtility::DeleteDirectory)
        .StaticMethod("Appline", &GameUtility::Appline)
        .StaticMethod("SafeWriteAllBytes",
                      [](const std::string& outFile, const Bytes& outBytes) {
                          return GameUtility::SafeWriteAllBytes(outFile, outBytes);
                      })
        .StaticMethod("SafeWriteAllLines",
                      [](const std::string& outFile, const Strings& outLines) {
                          // Only the inner vector is handed over; the wrapper has no meaning for
                          // the native side.
                          return GameUtility::SafeWriteAllLines(outFile, outLines.items);
                      })
        .StaticMethod("SafeWriteAllText", &GameUtility::SafeWriteAllText)
        .StaticMethod("SafeReadAllBytes", &GameUtility::SafeReadAllBytes)
        .StaticMethod("SafeReadAllLines",
                      [](const std::string& inFile) { return ToScript(GameUtility::SafeReadAllLines(inFile)); })
        .StaticMethod("SafeReadAllText", &GameUtility::SafeReadAllText)
        .StaticMethod("SafeClearDir", &GameUtility::SafeClearDir)
        .StaticMethod("SafeDeleteDir", &GameUtility::SafeDeleteDir)
        .StaticMethod("SafeDeleteFile", &GameUtility::SafeDeleteFile)
        .StaticMethod("SafeRenameFile", &GameUtility::SafeRenameFile)
        .StaticMethod("SafeCopyFile", &GameUtility::SafeCopyFile);
}

// No constructor is registered, as this class is used through its static functions. Byte buffers
// cross the border as values, which is why CopyBytes needs a form of its own.
void RegisterDataUtils(script::Env& env) {
    script::Class<DataUtils>(env, "DataUtils")
        // Lua strings are immutable, so the script gets the filled destination back as the result.
        .StaticMethod("CopyBytes",
                      [](Bytes copyTo, int offsetTo, const Bytes& copyFrom, int offsetFrom, int count) {
                          // copyTo is the lambda's own copy, so filling it leaves the script's
                          // value as it was. A script that ignores the result sees no change.
                          DataUtils::CopyBytes(copyTo, offsetTo, copyFrom, offsetFrom, count);
                          return copyTo;
                      })
        .StaticMethod("StringToBytes", &DataUtils::StringToBytes)
        .StaticMethod("StringToUTFBytes", &DataUtils::StringToUTFBytes)
        .StaticMethod("BytesToString", &DataUtils::BytesToString)
        .StaticMethod("HttpGetInfo", [](const std::string& info) -> std::optional<ScriptMap> {
            auto map = DataUtils::HttpGetInfo(info);
            // No map and an empty map are different answers, and the script gets the first as an
            // absent value.
            if (!map) return std::nullopt;
            return ScriptMap{std::move(*map)};
        });
}

// The device facts are bound as static properties with one function each and none for writing.
// GetIPAddress stays a method, so scripts have to call it.
void RegisterDeviceUtils(script::Env& env) {
    script::Class<DeviceUtils>(env, "DeviceUtils")
        .StaticMethod("GetIPAddress", &DeviceUtils::GetIPAddress)
        .StaticProperty("DeviceModel", &DeviceUtils::DeviceModel)
        .StaticProperty("DeviceType", &DeviceUtils::DeviceType)
        .StaticProperty("DeviceUniqueIdentifier", &DeviceUtils::DeviceUniqueIdentifier);
}

// Names engine::Component as the base and registers no constructor, in contrast to the two packers
// below, which scripts can create themselves.
void RegisterParticleSystemStop(script::Env& env) {
    script::Class<ParticleSystemStop>(env, "ParticleSystemStop")
        .Base<engine::Component>()
        .Field("LifeTime", &ParticleSystemStop::LifeTime);
}

// Init has two native forms, one for a length and one for a web request, so each gets a lambda
// that fixes the argument type. Both carry the same script name. Length is bound as a property and
// _bs as the data member itself.
void RegisterBytesPacker(script::Env& env) {
    script::Class<BytesPacker>(env, "BytesPacker")
        .Constructor<>()
        .Field("_bs", &BytesPacker::_bs)
        .Property("Length", &BytesPacker::Length)
        .Method("Init", [](BytesPacker& p, int length) { p.Init(length); })
        .Method("Init", [](BytesPacker& p, const engine::WebRequest& request) { p.Init(request); })
        .Method("Dispose", &BytesPacker::Dispose);
}

// Binds the member directly, with no accessor in between, so a check or conversion on _v2 would
// need a property in its place.
void RegisterVector2Packer(script::Env& env) {
    script::Class<Vector2Packer>(env, "Vector2Packer")
        .Constructor<>()
        .Field("_v2", &Vector2Packer::_v2);
}

namespace {

// A component's type as the scripts name it: its registered name ("Engine.Camera") or the part
// after the last dot ("Camera"); the exact kind, not its bases.
bool RegisteredAs(const engine::Component& c, std::string_view typeName, void* context) {
    // The context comes back as an untyped pointer. It must be the script::Env that
    // RegisterTransformUtil passes along with this function, or the cast is invalid.
    const auto* env = static_cast<const script::Env*>(context);
    // Looks the class up by the object's own type, so a component of a class derived from
    // Engine.Camera doesn't match "Camera".
    const script::detail::ClassInfo* cls = env->FindClass(std::type_index(typeid(c)));
    // A class that scripts don't know, or that has an entry but was not registered, simply doesn't
    // match; it is not an error, so the search can go on.
    if (!cls || !cls->registered) return false;
    const std::string_view name = cls->name;
    // The full name is tried first, which also covers names without a dot.
    if (name == typeName) return true;
    // For Engine.Camera the last dot is at index 6, and the text from index 7 is Camera. With
    // Engine.UI.Text, both the full name and Text match, but UI.Text doesn't.
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && name.substr(dot + 1) == typeName;
}

}  // namespace

// Binds the static functions by address, except SafeGetComponent, which needs the script
// environment to recognise component names.
void RegisterTransformUtil(script::Env& env) {
    using T = TransformUtil;
    script::Class<TransformUtil>(env, "TransformUtil")
        .StaticMethod("GetPosition", &T::GetPosition)
        .StaticMethod("SetPosition", &T::SetPosition)
        .StaticMethod("GetLocalPosition", &T::GetLocalPosition)
        .StaticMethod("SetLocalPosition", &T::SetLocalPosition)
        .StaticMethod("GetEulerAngles", &T::GetEulerAngles)
        .StaticMethod("SetEulerAngles", &T::SetEulerAngles)
        .StaticMethod("GetLocalEulerAngles", &T::GetLocalEulerAngles)
        .StaticMethod("SetLocalEulerAngles", &T::SetLocalEulerAngles)
        .StaticMethod("SetRotation", &T::SetRotation)
        .StaticMethod("SetLocalRotation", &T::SetLocalRotation)
        .StaticMethod("SetLocalRotation2", &T::SetLocalRotation2)
        .StaticMethod("SetLocalScale", &T::SetLocalScale)
        .StaticMethod("GetLocalScale", &T::GetLocalScale)
        .StaticMethod("GetLossyScale", &T::GetLossyScale)
        .StaticMethod("SetLookDir", &T::SetLookDir)
        .StaticMethod("SetLerpDir", &T::SetLerpDir)
        .StaticMethod("SetAnchoredPosition", &T::SetAnchoredPosition)
        .StaticMethod("SetAnchoredPosition3D", &T::SetAnchoredPosition3D)
        .StaticMethod("SetUIOffsetMaxAndMin", &T::SetUIOffsetMaxAndMin)
        .StaticMethod("SetHeight", &T::SetHeight)
        .StaticMethod("SetWidth", &T::SetWidth)
        .StaticMethod("SafeGetComponent", [](lua_State* L, engine::Ref<engine::SceneObject> go, std::string_view path,
                                             std::string_view componentType) {
            // Passes RegisteredAs as the test for a component's type and the environment of the
            // calling state as its context. The two belong together: another test function would
            // need a context of its own kind. The reference go is held by the lambda for the
            // length of the call.
            return T::SafeGetComponent(go.get(), path, componentType, &RegisteredAs, script::Env::From(L));
        });
}

// Many names are the same as in TransformUtil, but they are bound to the functions of
// RectTransformUtil. A script picks the version by the class it calls, so an addition to one class
// doesn't appear in the other.
void RegisterRectTransformUtil(script::Env& env) {
    using R = RectTransformUtil;
    script::Class<RectTransformUtil>(env, "RectTransformUtil")
        .StaticMethod("SetPosition", &R::SetPosition)
        .StaticMethod("SetLocalPosition", &R::SetLocalPosition)
        .StaticMethod("SetEulerAngles", &R::SetEulerAngles)
        .StaticMethod("SetLocalEulerAngles", &R::SetLocalEulerAngles)
        .StaticMethod("SetRotation", &R::SetRotation)
        .StaticMethod("SetLocalRotation", &R::SetLocalRotation)
        .StaticMethod("SetLocalScale", &R::SetLocalScale)
        .StaticMethod("SetAnchoredPosition", &R::SetAnchoredPosition)
        .StaticMethod("SetSizeDelta", &R::SetSizeDelta)
        .StaticMethod("AddLayoutHeight", &R::AddLayoutHeight)
        .StaticMethod("SetLayoutHeight", &R::SetLayoutHeight);
}

// _pointCount is bound to the static variable itself, so scripts and native code share one value.
// The list of points for DOPathNode needs a lambda to unwrap it.
void RegisterMalvoTool(script::Env& env) {
    script::Class<MalvoTool>(env, "MalvoTool")
        .StaticField("_pointCount", &MalvoTool::_pointCount)
        .StaticMethod("Bezier2", &MalvoTool::Bezier2)
        .StaticMethod("DOPath", &MalvoTool::DOPath)
        // A nil list would read as an empty one; the caller is told instead.
        .StaticMethod("DOPathNode", [](engine::Transform* trans, std::optional<ScriptList<engine::Vector3>> nodes,
                                       float time) {
            // Must come before nodes->items, since reading through an empty optional is undefined.
            // A list that is present but has no points passes this test and goes on to DOPathNode.
            if (!nodes) throw engine::NullObjectError("MalvoTool.DOPathNode: nodes is null");
            MalvoTool::DOPathNode(trans, nodes->items, time);
        })
        .StaticMethod("ClearMalvo", &MalvoTool::ClearMalvo);
}

// The animation calls take the graphic as an argument, so no constructor is registered and no
// object of this class is needed.
void RegisterBexonTool(script::Env& env) {
    script::Class<BexonTool>(env, "BexonTool")
        .StaticMethod("Play", [](engine::skeleton::SkeletonImage* graphic, std::string aniName, bool loop) {
            // The lambda fixes the script form at three arguments and returns nothing, whatever
            // the native Play gives back.
            BexonTool::Play(graphic, aniName, loop);
        })
        .StaticMethod("StopCurrentPlay", &BexonTool::StopCurrentPlay)
        .StaticMethod("ResumeCurrentPlay", &BexonTool::ResumeCurrentPlay)
        .StaticMethod("LoadBexonAnimationFromResource", &BexonTool::LoadBexonAnimationFromResource);
}

}  // namespace vorne
