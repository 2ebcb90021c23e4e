/*
 * Opens bundles from memory or a file and hands out the objects inside them. ParseBundle turns the
 * bytes into a table of entries, the bundle keeps table and bytes together, and LoadEntry builds
 * an entry's object on first request and remembers it by entry index. The lookups by name, path or
 * kind all end in LoadEntry, so repeated loads share one object. Open bundles are kept in a global
 * list, which Unload and the destructor both remove them from.
 */
#include "engine/assets/asset_bundle.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "engine/assets/bundle_load_operation.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/text_asset.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace engine {

namespace {

std::vector<AssetBundle*>& Loaded() {
    static auto* list = new std::vector<AssetBundle*>();
    return *list;
}

// The whole file: a regular file in one read of its size, anything else in blocks to its end
// (a folder fails there).
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        out.resize(static_cast<std::size_t>(st.st_size));
        // Trimmed to what was really read, in case the file became shorter after its size was
        // taken.
        out.resize(std::fread(out.data(), 1, out.size(), f));
    }
    // Whatever the size said, on to the end (a file that grew meanwhile, or one without a size).
    std::uint8_t block[16 * 1024];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) out.insert(out.end(), block, block + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Folds only ASCII letters and ignores the locale; other bytes, including those of UTF-8 letters,
// must be equal.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

void LogBadBundle(std::string_view source, std::string_view why) {
    Log::Error(Format("Failed to create an AssetBundle from {0}: {1}", source, why));
}

AssetBundle* CreateAssetBundle(std::vector<std::uint8_t> bytes, BundleTable table) {
    auto* b = AssetStore::Create<AssetBundle>(std::move(bytes), std::move(table));
    Loaded().push_back(b);
    return b;
}

// Initialisation order carries this: the base reads the name before the table is moved away,
// bytes_ views own_ after it took the data, and loaded_ is sized from the member, not from the
// emptied parameter.
AssetBundle::AssetBundle(std::vector<std::uint8_t> bytes, BundleTable table)
    : Object(table.name), own_(std::move(bytes)), bytes_(own_), table_(std::move(table)), loaded_(table_.entries.size()) {}

// The storage must not be null, since it is read here. Holding the shared_ptr keeps the viewed
// bytes alive, and a size beyond the buffer is cut to it.
AssetBundle::AssetBundle(std::shared_ptr<const std::vector<std::uint8_t>> storage, std::size_t size, BundleTable table)
    : Object(table.name),
      shared_(std::move(storage)),
      bytes_(shared_->data(), std::min(size, shared_->size())),
      table_(std::move(table)),
      loaded_(table_.entries.size()) {}

AssetBundle::~AssetBundle() {
    auto& l = Loaded();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

AssetBundle* AssetBundle::FromBytes(std::vector<std::uint8_t> bytes) {
    std::string error;
    auto table = ParseBundle(bytes, &error);
    if (!table) {
        LogBadBundle("memory", error);
        return nullptr;
    }
    return CreateAssetBundle(std::move(bytes), std::move(*table));
}

AssetBundle* AssetBundle::FromBytes(std::shared_ptr<const std::vector<std::uint8_t>> storage, std::size_t size) {
    if (!storage) {
        LogBadBundle("memory", "no buffer");
        return nullptr;
    }
    std::string error;
    // Cut to the buffer just as the constructor does, so the table is parsed from the same range
    // the bundle later reads.
    auto table = ParseBundle(std::span<const std::uint8_t>(storage->data(), std::min(size, storage->size())), &error);
    if (!table) {
        LogBadBundle("memory", error);
        return nullptr;
    }
    auto* b = AssetStore::Create<AssetBundle>(std::move(storage), size, std::move(*table));
    Loaded().push_back(b);
    return b;
}

AssetBundle* AssetBundle::FromFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        LogBadBundle(path, "the file cannot be opened");
        return nullptr;
    }
    std::string error;
    auto table = ParseBundle(bytes, &error);
    if (!table) {
        LogBadBundle(path, error);
        return nullptr;
    }
    return CreateAssetBundle(std::move(bytes), std::move(*table));
}

std::shared_ptr<BundleLoadOperation> AssetBundle::FromBytesAsync(std::vector<std::uint8_t> bytes) {
    return BundleLoadOperation::FromBytes(std::move(bytes));
}

std::shared_ptr<BundleLoadOperation> AssetBundle::FromFileAsync(const std::string& path) {
    return BundleLoadOperation::FromFile(path);
}

std::vector<AssetBundle*> AssetBundle::AllLoaded() { return Loaded(); }

void AssetBundle::UnloadAll(bool withObjects) {
    // Unload removes the bundle from the list, so the loop has to walk a copy.
    auto copy = Loaded();
    for (auto* b : copy) b->Unload(withObjects);
}

bool AssetBundle::Matches(BundleEntryType type, AssetKind kind) {
    switch (kind) {
        case AssetKind::Any: return true;
        // Binary entries count as text assets too, because LoadEntry makes a TextAsset of
        // everything that is not a manifest.
        case AssetKind::TextAsset: return type == BundleEntryType::Text || type == BundleEntryType::Binary;
        case AssetKind::Manifest: return type == BundleEntryType::Manifest;
    }
    return false;
}

long AssetBundle::FindEntry(std::string_view name) const {
    const auto& es = table_.entries;
    // Paths are tried over the whole table before any name, ignoring case, while names must match
    // exactly. If entry 0 is named "a" and entry 3 has the path "A", asking for "a" finds entry 3.
    for (std::size_t i = 0; i < es.size(); ++i)
        if (EqualNoCase(es[i].path, name)) return static_cast<long>(i);
    for (std::size_t i = 0; i < es.size(); ++i)
        if (es[i].name == name) return static_cast<long>(i);
    return -1;
}

bool AssetBundle::Contains(std::string_view name) const { return !unloaded_ && FindEntry(name) >= 0; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (unloaded_) return out;
    for (const auto& e : table_.entries) {
        // Several entries can share one path; it is listed once, at its first position.
        if (std::find(out.begin(), out.end(), e.path) == out.end()) out.push_back(e.path);
    }
    return out;
}

Object* AssetBundle::LoadEntry(std::size_t index, AssetKind kind) {
    if (unloaded_ || index >= table_.entries.size()) return nullptr;
    const BundleEntryRef& e = table_.entries[index];
    if (!Matches(e.type, kind)) return nullptr;
    // An object unloaded in the meantime reads null here and is built again from the bytes.
    if (Object* cached = loaded_[index].get()) return cached;
    std::span<const std::uint8_t> payload(bytes_.data() + e.payload_offset, e.payload_size);
    Object* made = nullptr;
    if (e.type == BundleEntryType::Manifest) {
        std::string error;
        auto bundles = BundleManifest::Decode(payload, &error);
        if (!bundles) {
            Log::Error(Format("The manifest '{0}' of bundle '{1}' is damaged: {2}", e.name, table_.name, error));
            // Nothing is remembered on failure, so each later request decodes again and logs
            // again.
            return nullptr;
        }
        made = AssetStore::Create<BundleManifest>(std::move(*bundles), e.name);
    } else {
        // One copy of the payload, zero bytes included.
        made = AssetStore::Create<TextAsset>(
            e.name, std::string(reinterpret_cast<const char*>(payload.data()), payload.size()));
    }
    loaded_[index] = Ref<Object>(made);
    return made;
}

Object* AssetBundle::LoadAsset(std::string_view name, AssetKind kind) {
    if (unloaded_) return nullptr;
    // A name may match an entry of another kind first (a path shared by sub-assets).
    const auto& es = table_.entries;
    long first = FindEntry(name);
    if (first < 0) return nullptr;
    // The first match decides if its kind fits, even when loading it then fails. The scan below
    // runs only for a wrong kind, such as a manifest entry found first when a text asset with the
    // same path was asked for.
    if (Matches(es[first].type, kind)) return LoadEntry(static_cast<std::size_t>(first), kind);
    for (std::size_t i = 0; i < es.size(); ++i) {
        if ((EqualNoCase(es[i].path, name) || es[i].name == name) && Matches(es[i].type, kind)) return LoadEntry(i, kind);
    }
    return nullptr;
}

std::vector<Object*> AssetBundle::LoadAllAssets(AssetKind kind) {
    std::vector<Object*> out;
    for (std::size_t i = 0; i < table_.entries.size(); ++i) {
        // Entries of another kind and damaged ones are left out, so positions in the result are
        // not entry indices. After Unload the result is empty.
        if (Object* o = LoadEntry(i, kind)) out.push_back(o);
    }
    return out;
}

std::vector<Object*> AssetBundle::LoadWithParts(std::string_view name, AssetKind kind) {
    std::vector<Object*> out;
    long first = FindEntry(name);
    if (first < 0) return out;
    // The name only serves to find a path, even through an entry of the wrong kind; every entry
    // with exactly that path is then a candidate.
    const std::string path = table_.entries[first].path;
    for (std::size_t i = 0; i < table_.entries.size(); ++i) {
        if (table_.entries[i].path == path)
            if (Object* o = LoadEntry(i, kind)) out.push_back(o);
    }
    return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloaded_) return;
    // Set first, so a repeated call returns at once and lookups on this bundle find nothing from
    // here on.
    unloaded_ = true;
    if (unloadAllLoadedObjects) {
        // Has to come before loaded_ is cleared, which is the only record of what was made.
        // Without the flag, text assets stay usable, as they hold their own copy of the payload.
        for (auto& r : loaded_)
            if (Object* o = r.get()) AssetStore::Unload(o);
    }
    loaded_.clear();
    // The view is dropped before the storage behind it. Swapping with an empty vector gives the
    // memory back, which clear() would not do.
    bytes_ = {};
    std::vector<std::uint8_t>().swap(own_);
    shared_.reset();
    auto& l = Loaded();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    // The bundle object itself goes; handles to it read null from here on.
    AssetStore::Unload(this);
}

}  // namespace engine
