// The engine surface every environment starts with. Order does not matter: a type's bases and
// the types its members name may be registered before or after it.
#include "script/engine/bindings.h"

namespace script {

void RegisterEngineTypes(Env& env) {
    RegisterDebug(env);

    RegisterVector2(env);
    RegisterVector3(env);
    RegisterVector4(env);
    RegisterQuaternion(env);
    RegisterColor(env);
    RegisterRect(env);

    RegisterObject(env);
    RegisterComponent(env);
    RegisterLiveComponent(env);
    RegisterGameObject(env);
    RegisterTransform(env);

    RegisterTime(env);
    RegisterApplication(env);

    RegisterTextAsset(env);
    RegisterTexture2D(env);
    RegisterAudioClip(env);
    RegisterAssetBundle(env);
    RegisterBundleManifest(env);
    RegisterBundleLoadOperation(env);

    RegisterDownloadHandler(env);
    RegisterDownloadHandlerBuffer(env);
    RegisterDownloadHandlerScript(env);
    RegisterDownloadHandlerAssetBundle(env);
    RegisterDownloadHandlerTexture(env);
    RegisterDownloadHandlerAudioClip(env);
    RegisterWWWForm(env);
    RegisterWebRequest(env);

    RegisterJavaClass(env);
    RegisterJavaObject(env);
}

}  // namespace script
