// Bundle files from outside: the parser and everything a bundle loads from its entries.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/bundle_format.h"
#include "engine/base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](const engine::LogMessage&) {});
        return true;
    }();
    (void)quiet;
    std::vector<std::uint8_t> bytes(data, data + size);
    // Most inputs should reach the entries: give them the signature when they lack it.
    if (size > 0 && (data[0] & 1)) {
        bytes.insert(bytes.begin(), engine::kBundleSignature, engine::kBundleSignature + engine::kBundleSignatureSize);
    }
    auto table = engine::ParseBundle(bytes);
    if (table) {
        for (const auto& e : table->entries) {
            if (e.payload_offset > bytes.size() || e.payload_size > bytes.size() - e.payload_offset) __builtin_trap();
        }
    }
    if (engine::AssetBundle* b = engine::AssetBundle::FromBytes(bytes)) {
        b->GetAllAssetNames();
        b->LoadAllAssets();
        for (const auto& n : b->GetAllAssetNames()) b->LoadWithParts(n);
        b->Unload(true);
    }
    engine::AssetStore::Clear();
    return 0;
}
