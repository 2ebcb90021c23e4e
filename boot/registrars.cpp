/*
 * Collects the registrars of the shell's script-visible types in one ordered table and runs them
 * against a script environment. The table is the single source for both functions at the end: one
 * hands it out for reading, the other calls each entry in turn and then checks the finished
 * surface. Main::Start passes the second to the Lua host before initialising it, so the types are
 * in place for DriverMain. Adding a type takes an entry in the table and, if its registrar is not
 * declared by a header already listed, an include here.
 */
#include "boot/registrars.h"

#include "boot/bindings.h"
#include "content/bundles/bindings.h"
#include "content/net/bindings.h"
#include "content/web/bindings.h"
#include "core/bus/bindings.h"
#include "core/host/bindings.h"
#include "core/input/bindings.h"
#include "core/log/bindings.h"
#include "core/routines/bindings.h"
#include "core/settings/bindings.h"
#include "core/store/bindings.h"
#include "core/util/bindings.h"
#include "navigation/astar/bindings.h"
#include "navigation/mover/bindings.h"
#include "navigation/queries/bindings.h"
#include "script/class/validation.h"
#include "ui/listeners/bindings.h"
#include "ui/widgets/bindings.h"
#include "platform/agent/bindings.h"
#include "ui/lists/bindings.h"
#include "navigation/queries/bindings_nav.h"
#include "ui/layout/bindings.h"
#include "ui/launcher/bindings.h"
#include "ui/tween/bindings.h"
#include "ui/text/bindings.h"
#include "ui/graphics/bindings.h"
#include "camera/occluder/bindings.h"
#include "camera/orbit/bindings.h"
#include "camera/viewers/bindings.h"
#include "platform/media/bindings.h"
#include "platform/capture/bindings.h"
#include "platform/messages/bindings.h"
#include "platform/channel/bindings.h"
#include "platform/storage/bindings.h"
#include "camera/rig/bindings.h"
#include "camera/free/bindings.h"
#include "presentation/materials/bindings.h"
#include "presentation/mirror/bindings.h"
#include "boot/effects_bindings.h"
#include "presentation/pipeline/facade_bindings.h"
#include "presentation/warning/bindings.h"
#include "presentation/follow/bindings.h"
#include "presentation/animator/bindings.h"
#include "presentation/grass/bindings.h"
#include "presentation/debug/bindings.h"
#include "presentation/entity/bindings.h"
#include "presentation/pipeline/bindings.h"

namespace vorne {

namespace {

// Grouped by folder, lowest layer first. A new type adds its registrar here and nowhere else.
constexpr Registrar kRegistrars[] = {
    // core/log
    RegisterLoggerHelper,
    RegisterLogger,
    RegisterDebugger,
    // core/settings
    RegisterDefine,
    RegisterURLSetting,
    RegisterLaunch,
    // core/bus
    RegisterEventManager,
    RegisterTimerManager,
    RegisterMessenger,
    // core/host
    RegisterScriptEnvironment,
    RegisterLuaManager,
    RegisterLuaValueInfo,
    RegisterLuaDebugTool,
    RegisterLuaFreezingListener,
    RegisterLuaStaticTools,
    // core/routines
    RegisterTaskState,
    RegisterTaskManager,
    RegisterCoroutineTool,
    RegisterCheckFPS,
    // core/input
    RegisterInputManager,
    // core/store
    RegisterUserData,
    // core/util
    RegisterGameUtility,
    RegisterDataUtils,
    RegisterDeviceUtils,
    RegisterParticleSystemStop,
    RegisterBytesPacker,
    RegisterVector2Packer,
    RegisterTransformUtil,
    RegisterRectTransformUtil,
    RegisterMalvoTool,
    RegisterBexonTool,
    // content/web
    RegisterBriselWebRequest,
    RegisterOneShotRequest,
    RegisterHttpInfo,
    RegisterSimpleHttp,
    RegisterDownLoadUtil,
    RegisterResourceManager,
    // content/bundles
    RegisterAssetsPathMapping,
    RegisterResourcesMapItem,
    RegisterManifest,
    RegisterBaseLoader,
    RegisterBaseAssetRequester,
    RegisterBaseAssetBundleAsyncLoader,
    RegisterBaseAssetAsyncLoader,
    RegisterAssetBundleRequester,
    RegisterVorneWebAssetRequester,
    RegisterWebAssetRequester,
    RegisterAssetBundleAsyncLoader,
    RegisterAssetAsyncLoader,
    RegisterAssetBundleManager,
    RegisterAssetBundleUtil,
    RegisterAtlasManager,
    // content/net
    RegisterConnector,
    RegisterByteBuffer,
    // boot
    RegisterMain,
    RegisterFileError,
    RegisterLuaHelper,
    // navigation/queries
    RegisterVorneFuncHelper,
    RegisterPhysicsTool,
    RegisterNavMeshTool,
    // navigation/mover
    RegisterNavComponent,
    // ui/listeners
    RegisterUIButtonExtend,
    RegisterUIButtonLongPress,
    RegisterUIDragListener,
    RegisterUIDragEventListener,
    // navigation/astar
    RegisterAStar,
    RegisterMapData,
    // ui/lists
    RegisterLoopScrollBaseItem,
    RegisterLoopScrollController,
    RegisterLoopScrollMultiController,
    RegisterDynamicRect,
    RegisterDynamicInfinityItem,
    RegisterDynamicInfinityListRenderer,
    // ui/widgets
    RegisterDragElement,
    RegisterJoyStickInput,
    RegisterUISlider,
    RegisterUIUtility,
    // navigation/queries: path queries and the ring obstacle
    RegisterNavMeshUtil,
    RegisterNavMeshRingObstacle,
    // ui/lists: the grid and the paged view
    RegisterCustomGridScroll,
    RegisterPageView,
    // ui/layout
    RegisterCircleLayoutGroup,
    RegisterRelativeRootCanvas,
    RegisterRelativeSortingLayer,
    // platform/agent
    RegisterWxApiButton,
    RegisterWebGLWXSDKAgent,
    RegisterWXInputModule,
    RegisterWXJSUtils,
    // ui/launcher
    RegisterUILauncher,
    RegisterUINoticeTip,
    RegisterStartViewCtr,
    // ui/tween
    RegisterTweenBase,
    RegisterComponentTweens,
    RegisterTweenUtil,
    RegisterTweener,
    RegisterTweenCanvasGroupAlpha,
    RegisterTweenAnimatorWeight,
    RegisterAnimationOrTween,
    // ui/text
    RegisterTextMeshEffects,
    RegisterUnderLineText,
    RegisterTypewriterEffect,
    RegisterTypeTextComponent,
    RegisterTypeTextComponentUtility,
    RegisterUIText,
    RegisterTextExtend1,
    RegisterLocalizedTexts,
    RegisterText2DOutline,
    // ui/graphics and the gyroscope parallax
    RegisterRadarGraphic,
    RegisterRadarMap,
    RegisterMirror,
    RegisterScratchCard,
    RegisterScreenAdaptation,
    RegisterHollowAndClipping,
    RegisterUIGyroscope,
    // camera/orbit
    RegisterThirdCamera,
    RegisterDefaultArgs2D,
    RegisterDefaultArgs3D,
    // camera/occluder
    RegisterCameraCollider,
    RegisterCameraControl,
    RegisterMainRoleCamera,
    RegisterSysnCameraPosition,
    // camera/viewers
    RegisterCreateRoleCameraViewer,
    RegisterCreateRoleCameraViewerArgs,
    RegisterFashionCameraViewer,
    RegisterFashionCameraViewerArgs,
    // platform/media
    RegisterIVoice,
    RegisterAudioRecorder,
    RegisterVoiceAgent,
    // platform/capture
    RegisterIPhoto,
    RegisterPhtotoCamera,
    RegisterPhotoAgent,
    RegisterCaptureRoutine,
    RegisterScreenshotTool,
    RegisterWebCamTool,
    // platform/messages
    RegisterSDKCallBack,
    // platform/channel
    RegisterChannelManager,
    RegisterBaseChannel,
    RegisterDevChannel,
    RegisterTestEnChannel,
    RegisterTestChannel,
    RegisterTobrelChannel,
    RegisterChannelType,
    RegisterAndroidSDKListener,
    RegisterAndroidSDKHelper,
    RegisterChannelInfo,
    // platform/storage
    RegisterCloudStorageCredential,
    RegisterCloudStoragePath,
    RegisterProviderConfig,
    RegisterCloudStorageConfig,
    RegisterCloudStorageManager,
    RegisterCloudStorageExample,
    // camera/rig
    RegisterCameraType,
    RegisterCMCameraManager,
    RegisterCMCameraBag,
    RegisterCMCameraCloseup,
    RegisterCMCameraFashion,
    RegisterCMCameraFashionArgs,
    RegisterCMCameraImpulse,
    RegisterCameraShake,
    // camera/free
    RegisterCMCameraFree,
    RegisterAutoNavRotateSpeedData,
    // presentation/materials
    RegisterTransparentManager,
    // presentation/mirror
    RegisterMirrorReflection,
    // boot: object, effect and camera operations
    RegisterGameTool,
    RegisterGameObjectUtil,
    RegisterCameraUtil,
    // presentation/pipeline: the facade
    RegisterRenderFeatureManager,
    // presentation/warning
    RegisterBossRect,
    RegisterBossRect2,
    RegisterBossRect3,
    RegisterBossRing,
    RegisterBossRing2,
    RegisterBossSector,
    RegisterBossCircular,
    RegisterWarningManager,
    // presentation/follow
    RegisterFollowManager,
    RegisterEnumTransformFollowType,
    RegisterTransformFollowManager,
    RegisterLineRendererManager,
    RegisterMyLineRender,
    RegisterSceneUIManager,
    // presentation/animator
    RegisterAnimatorOpt,
    RegisterAnimationUtil,
    RegisterAnimationEventSender,
    RegisterAnimationEventSenderEventData,
    RegisterAnimatorLuaManager,
    RegisterPlotSignalTypeDefine,
    RegisterPlotSignalEvent,
    RegisterTimelineBindController,
    // presentation/grass
    RegisterGrassUtil,
    RegisterGrassCtrl,
    RegisterGrassRenderPassFeature,
    RegisterGrassRenderPass,
    RegisterTerrainMesh,
    // presentation/debug
    RegisterDrawType,
    RegisterDebugDrawTool,
    RegisterDrawTool,
    // presentation/entity
    RegisterEntityAttr,
    RegisterCameraVisibleCheck,
    RegisterFixedEffectRotation,
    RegisterModelScale,
    RegisterRenderCameraTool,
    // presentation/pipeline (screen-effect passes)
    RegisterGlassCtrl,
    RegisterDistrotRenderPassFeature,
    RegisterScanRenderPassFeature,
    RegisterZoomBlurRenderPassFeature,
    RegisterGlassBlurRenderPassFeature,
};

}  // namespace

// Gives a read-only view of the same table that RegisterShellBindings walks, in the same order,
// without running anything. The view does not own the entries, but the table is a constant with
// static storage, so the span stays valid for the whole run and may be kept. The table is also
// built at compile time, so calling this from another file's static initialiser is fine. Entries
// are plain callables without names, so a caller can count them, or run them on an environment of
// its own, but such a caller gets no surface check unless it also calls script::ValidateSurface.
std::span<const Registrar> ShellRegistrars() noexcept { return kRegistrars; }

// Fills one environment with the whole surface, then validates it. The function keeps no state of
// its own and works only on the environment it is given, so each new environment needs its own
// call before scripts use these types. Main::Start hands it to LuaManager::SetSurfaceRegistrar
// instead of calling it, which keeps the host free of any dependency on the types listed here.
// Nothing is caught in here: an exception from a registrar ends the loop, leaves the later types
// unregistered and skips the check, so the environment should not be used after a failure.
void RegisterShellBindings(script::Env& env) {
    // Entries run strictly in table order, and the check waits until the loop has ended because a
    // type may mention one that is registered later. LuaHelper shows this: its UIAddButtonClick
    // returns a UIButtonExtend and its RegistWXBtn a WxApiButton, yet RegisterLuaHelper stands
    // before both RegisterUIButtonExtend and RegisterWxApiButton. Checking after each entry would
    // meet such names too early. A registrar must therefore not count on types further down the
    // table being present while it runs.
    for (const Registrar r : kRegistrars) r(env);
    // A member naming a type the scripts cannot receive fails here, not when a script calls it.
    script::ValidateSurface(env);
}

}  // namespace vorne
