// Script surface of the native message router: the scripts register their SDK table and may call
// the message handlers themselves.
#include "platform/messages/bindings.h"

#include "platform/messages/sdk_call_back.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace vorne {

// SetTarget and the field m_SdkInstance write the same table, the one SDKCall looks its functions
// up in. The instance handlers, apart from SetTarget and IsInited, are also those
// ReceiveNativeMessage routes to by name, so a script can call them just as a platform message
// would.
void RegisterSDKCallBack(script::Env& env) {
    using S = SDKCallBack;
    script::AllowAddComponent<S>();
    // The static iOS entries are callable without a component; in this build they have empty
    // bodies, and GetIOSPlayAudioState answers false.
    script::Class<S>(env, "SDKCallBack")
        .Base<engine::LiveComponent>()
        .Field("m_SdkInstance", &S::m_SdkInstance)
        .Field("bIninted", &S::bIninted)
        .Method("SDKCall", &S::SDKCall)
        .Method("IFlyCallBack", &S::IFlyCallBack)
        .Method("IPhotoSelectCallBack", &S::IPhotoSelectCallBack)
        .Method("IPermissionCallBack", &S::IPermissionCallBack)
        .Method("IosIFlyCallback", &S::IosIFlyCallback)
        .Method("SdkResultCB", &S::SdkResultCB)
        .Method("KeyCodeEvent", &S::KeyCodeEvent)
        .Method("SetTarget", &S::SetTarget)
        .Method("IsInited", &S::IsInited)
        .StaticMethod("IosRecordStartUp", &S::IosRecordStartUp)
        .StaticMethod("IosRecordStartVoice", &S::IosRecordStartVoice)
        .StaticMethod("IOSPlayAudio", &S::IOSPlayAudio)
        .StaticMethod("IOSPlayPause", &S::IOSPlayPause)
        .StaticMethod("GetIOSPlayAudioState", &S::GetIOSPlayAudioState);
}

}  // namespace vorne
