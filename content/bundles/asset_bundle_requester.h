#pragma once
// Requesters: each fetches one file. AssetBundleRequester makes a bundle of a bundle file (the
// downloaded copy or the shipped one); VorneWebAssetRequester and WebAssetRequester are plain
// downloads whose caller reads and disposes them. Pooled (see LoaderPool); every operation asks
// its hot-patch slot first.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/bundles/base_loader.h"
#include "engine/assets/bundle_load_operation.h"
#include "engine/web/web_request.h"
#include "script/class/hotpatch.h"

namespace vorne::AssetBundles {

class AssetBundleRequester : public BaseAssetRequester {
public:
    static inline LoaderPool<AssetBundleRequester> pool;
    static int& sequence() { return pool.sequence; }

    AssetBundleRequester();
    static std::shared_ptr<AssetBundleRequester> Get();
    static void Recycle(std::shared_ptr<AssetBundleRequester> creater);

    void Init(const std::string& name, const std::string& url, bool noCache = false);
    void Start() override;
    void Update() override;
    bool IsDone() override;
    float Progress() override;
    engine::AssetBundle* get_assetbundle() override;
    void Dispose() override;

    const std::string& url() const { return url_; }
    // The data-model fields as the scripts reach them: the done flag and the transfer handle
    // (the bundle creation; none before the download ended).
    bool& isOver() { return isOver_; }
    std::shared_ptr<engine::BundleLoadOperation> www() const { return www_ ? www_->creation : nullptr; }

    // Every operation, static ones, the constructor and the property accessors included.
    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(AssetBundleRequester);
        VORNE_PATCHABLE(AssetBundleRequester, Get);
        VORNE_PATCHABLE(AssetBundleRequester, Recycle);
        VORNE_PATCHABLE(AssetBundleRequester, Init);
        VORNE_PATCHABLE(AssetBundleRequester, Start);
        VORNE_PATCHABLE(AssetBundleRequester, Update);
        VORNE_PATCHABLE(AssetBundleRequester, IsDone);
        VORNE_PATCHABLE(AssetBundleRequester, Progress);
        VORNE_PATCHABLE_GETTER(AssetBundleRequester, assetbundle, get_assetbundle);
        VORNE_PATCHABLE(AssetBundleRequester, Dispose);
    };
    static Patches patches;

private:
    // What one start's transfer routine has got so far. A new start makes a new one, so a routine
    // left over from an earlier use of a pooled instance cannot touch the current one.
    struct Transfer {
        bool ended = false;    // the routine ended by itself (failed, or a creation is running)
        bool stopped = false;  // the routine was stopped before it ended (its host went away)
        std::shared_ptr<engine::BundleLoadOperation> creation;
    };
    static engine::Routine Run(std::shared_ptr<Transfer> transfer, std::string url);

    std::shared_ptr<Transfer> www_;
    bool isOver_ = false;
    std::string url_;
};

class VorneWebAssetRequester : public BaseAssetRequester {
public:
    static inline LoaderPool<VorneWebAssetRequester> pool;
    static int& sequence() { return pool.sequence; }

    VorneWebAssetRequester();
    static std::shared_ptr<VorneWebAssetRequester> Get();
    static void Recycle(std::shared_ptr<VorneWebAssetRequester> creater);

    void Init(const std::string& name, const std::string& url, bool noCache = false);
    void Start() override;
    void Update() override;
    bool IsDone() override;
    float Progress() override;
    engine::AssetBundle* get_assetbundle() override;
    void set_assetbundle(engine::AssetBundle* value) override;
    std::vector<std::uint8_t> bytes();
    std::string text();
    std::optional<std::string> error();
    void Dispose() override;

    const std::string& url() const { return url_; }
    // The data-model fields as the scripts reach them: the done flag and the request (none
    // before Start).
    bool& isOver() { return isOver_; }
    const std::shared_ptr<engine::WebRequest>& www() const { return www_; }

    // Every operation, static ones, the constructor and the property accessors included.
    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(VorneWebAssetRequester);
        VORNE_PATCHABLE(VorneWebAssetRequester, Get);
        VORNE_PATCHABLE(VorneWebAssetRequester, Recycle);
        VORNE_PATCHABLE(VorneWebAssetRequester, Init);
        VORNE_PATCHABLE(VorneWebAssetRequester, Start);
        VORNE_PATCHABLE(VorneWebAssetRequester, Update);
        VORNE_PATCHABLE(VorneWebAssetRequester, IsDone);
        VORNE_PATCHABLE(VorneWebAssetRequester, Progress);
        VORNE_PATCHABLE_GETTER(VorneWebAssetRequester, assetbundle, get_assetbundle);
        VORNE_PATCHABLE_SETTER(VorneWebAssetRequester, assetbundle, set_assetbundle);
        VORNE_PATCHABLE_GETTER(VorneWebAssetRequester, bytes);
        VORNE_PATCHABLE_GETTER(VorneWebAssetRequester, text);
        VORNE_PATCHABLE_GETTER(VorneWebAssetRequester, error);
        VORNE_PATCHABLE(VorneWebAssetRequester, Dispose);
    };
    static Patches patches;

private:
    std::shared_ptr<engine::WebRequest> www_;
    bool isOver_ = false;
    std::string url_;
};

// The same plain download on the engine's one-shot request form: the downloaded bytes can also
// be read as a bundle.
class WebAssetRequester : public BaseAssetRequester {
public:
    static inline LoaderPool<WebAssetRequester> pool;
    static int& sequence() { return pool.sequence; }

    WebAssetRequester();
    static std::shared_ptr<WebAssetRequester> Get();
    static void Recycle(std::shared_ptr<WebAssetRequester> creater);

    void Init(const std::string& name, const std::string& url, bool noCache = false);
    void Start() override;
    void Update() override;
    bool IsDone() override;
    float Progress() override;
    engine::AssetBundle* get_assetbundle() override;
    void set_assetbundle(engine::AssetBundle* value) override;
    std::vector<std::uint8_t> bytes();
    std::string text();
    std::optional<std::string> error();
    void Dispose() override;

    const std::string& url() const { return url_; }
    // The data-model fields as the scripts reach them: the done flag and the request (none
    // before Start).
    bool& isOver() { return isOver_; }
    const std::shared_ptr<engine::WebRequest>& www() const { return www_; }

    // Every operation, static ones, the constructor and the property accessors included.
    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(WebAssetRequester);
        VORNE_PATCHABLE(WebAssetRequester, Get);
        VORNE_PATCHABLE(WebAssetRequester, Recycle);
        VORNE_PATCHABLE(WebAssetRequester, Init);
        VORNE_PATCHABLE(WebAssetRequester, Start);
        VORNE_PATCHABLE(WebAssetRequester, Update);
        VORNE_PATCHABLE(WebAssetRequester, IsDone);
        VORNE_PATCHABLE(WebAssetRequester, Progress);
        VORNE_PATCHABLE_GETTER(WebAssetRequester, assetbundle, get_assetbundle);
        VORNE_PATCHABLE_SETTER(WebAssetRequester, assetbundle, set_assetbundle);
        VORNE_PATCHABLE_GETTER(WebAssetRequester, bytes);
        VORNE_PATCHABLE_GETTER(WebAssetRequester, text);
        VORNE_PATCHABLE_GETTER(WebAssetRequester, error);
        VORNE_PATCHABLE(WebAssetRequester, Dispose);
    };
    static Patches patches;

private:
    std::shared_ptr<engine::WebRequest> www_;
    engine::Ref<engine::AssetBundle> bundle_;
    bool bundleMade_ = false;
    bool isOver_ = false;
    std::string url_;
};

inline AssetBundleRequester::Patches AssetBundleRequester::patches;
inline VorneWebAssetRequester::Patches VorneWebAssetRequester::patches;
inline WebAssetRequester::Patches WebAssetRequester::patches;

}  // namespace vorne::AssetBundles
