#pragma once
// Asset bundles in the engine's own file format (bundle_format.h).
//
// Bundles are engine-owned (AssetStore) and live until Unload. Loading an asset gives the same
// object for the same entry while it lives. Unload(false) leaves the loaded objects alive in the
// store; Unload(true) destroys them too. Anything that is not a well-formed bundle gives no
// bundle and one log line. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/bundle_format.h"
#include "engine/object/object.h"

namespace engine {

class TextAsset;
class BundleManifest;
class BundleLoadOperation;

// What LoadAsset is asked for: any object, or one kind.
enum class AssetKind { Any, TextAsset, Manifest };

class AssetBundle : public Object {
public:
    // Synchronous creation; null (and a log line) for bad input.
    static AssetBundle* FromBytes(std::vector<std::uint8_t> bytes);
    // The same over the first `size` bytes of a buffer the bundle shares with its caller instead
    // of copying it; the caller must not change the buffer any more.
    static AssetBundle* FromBytes(std::shared_ptr<const std::vector<std::uint8_t>> storage, std::size_t size);
    static AssetBundle* FromFile(const std::string& path);
    // Creation over the coming frames; the operation's bundle() is null when it failed.
    static std::shared_ptr<BundleLoadOperation> FromBytesAsync(std::vector<std::uint8_t> bytes);
    static std::shared_ptr<BundleLoadOperation> FromFileAsync(const std::string& path);

    static std::vector<AssetBundle*> AllLoaded();
    static void UnloadAll(bool withObjects);

    // The name written in the file.
    const std::string& bundleName() const { return table_.name; }
    bool Contains(std::string_view name) const;
    std::vector<std::string> GetAllAssetNames() const;  // asset paths of main assets, in file order
    std::size_t entryCount() const { return table_.entries.size(); }

    // By asset path (case-insensitive) or object name; null when absent or of another kind.
    Object* LoadAsset(std::string_view name, AssetKind kind = AssetKind::Any);
    template <class T>
    T* LoadAsset(std::string_view name);
    std::vector<Object*> LoadAllAssets(AssetKind kind = AssetKind::Any);
    template <class T>
    std::vector<T*> LoadAllAssets();
    // The asset and its sub-assets (entries that share its asset path), main asset first.
    std::vector<Object*> LoadWithParts(std::string_view name, AssetKind kind = AssetKind::Any);

    void Unload(bool unloadAllLoadedObjects);
    bool unloaded() const { return unloaded_; }

    AssetBundle(std::vector<std::uint8_t> bytes, BundleTable table);
    AssetBundle(std::shared_ptr<const std::vector<std::uint8_t>> storage, std::size_t size, BundleTable table);
    ~AssetBundle() override;

private:
    Object* LoadEntry(std::size_t index, AssetKind kind);
    long FindEntry(std::string_view name) const;
    static bool Matches(BundleEntryType type, AssetKind kind);

    // The file's bytes: owned, or the first bytes of a shared buffer; bytes_ views either.
    std::vector<std::uint8_t> own_;
    std::shared_ptr<const std::vector<std::uint8_t>> shared_;
    std::span<const std::uint8_t> bytes_;
    BundleTable table_;
    std::vector<Ref<Object>> loaded_;  // per entry
    bool unloaded_ = false;
};

template <class T>
T* AssetBundle::LoadAsset(std::string_view name) {
    return dynamic_cast<T*>(LoadAsset(name, AssetKind::Any));
}

template <class T>
std::vector<T*> AssetBundle::LoadAllAssets() {
    std::vector<T*> out;
    for (Object* o : LoadAllAssets(AssetKind::Any))
        if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
}

// Creates a bundle of a buffer that was already parsed (the asynchronous creation uses it).
AssetBundle* CreateAssetBundle(std::vector<std::uint8_t> bytes, BundleTable table);
// Logs why a buffer is not a bundle, in the words every creation path uses.
void LogBadBundle(std::string_view source, std::string_view why);

}  // namespace engine
