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

// One slot per operation of a requester class.
struct RequesterPatches {
    script::PatchSlot ctor, Get, Recycle, Init, Start, Update, IsDone, Progress, get_assetbundle, set_assetbundle,
        get_bytes, get_text, get_error, Dispose;
};

class AssetBundleRequester : public BaseAssetRequester {
public:
    static inline RequesterPatches patches;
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
    static inline RequesterPatches patches;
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

private:
    std::shared_ptr<engine::WebRequest> www_;
    bool isOver_ = false;
    std::string url_;
};

// The same plain download on the engine's one-shot request form: the downloaded bytes can also
// be read as a bundle.
class WebAssetRequester : public BaseAssetRequester {
public:
    static inline RequesterPatches patches;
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

private:
    std::shared_ptr<engine::WebRequest> www_;
    engine::Ref<engine::AssetBundle> bundle_;
    bool bundleMade_ = false;
    bool isOver_ = false;
    std::string url_;
};

}  // namespace vorne::AssetBundles
