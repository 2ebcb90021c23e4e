/*
 * Holds the pixel storage of render textures and a shared pool of temporary ones. GetTemporary
 * reuses or creates a pool entry, ReleaseTemporary marks it free, and Prune, run by both and by
 * temporaryCount, drops entries that are dead or idle too long. All of it works on one static list
 * without locking.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/base/exception.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

// The reference reads null once its texture is destroyed elsewhere, so an entry can outlive its
// texture until the next prune.
struct PoolEntry {
    Ref<RenderTexture> texture;
    bool inUse = true;
    int releasedFrame = 0;
    std::uint64_t releaseOrder = 0;
};

std::vector<PoolEntry>& Pool() {
    // Allocated once and never deleted, so the list stays usable while other statics are being
    // torn down.
    static auto* pool = new std::vector<PoolEntry>();
    return *pool;
}

std::uint64_t g_release_order = 0;

// Forgets destroyed textures and frees released ones idle for too long.
void Prune() {
    auto& pool = Pool();
    const int now = Time::frameNumber();
    std::vector<RenderTexture*> idle;
    std::erase_if(pool, [&](const PoolEntry& e) {
        RenderTexture* t = e.texture.get();
        if (!t) return true;
        // A texture released in frame 100 is still kept in frame 115 and freed by a pool call in
        // frame 116.
        if (!e.inUse && now - e.releasedFrame > RenderTexture::kTemporaryIdleFrames) {
            idle.push_back(t);
            return true;
        }
        return false;
    });
    // Destruction waits until the list has been compacted, so nothing it triggers can meet a
    // half-edited pool.
    for (RenderTexture* t : idle) Object::DestroyNow(t);
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTargetFormat format)
    : width_(width), height_(height), depthBits_(depthBits), format_(format) {
    // The sides are checked first, so the 64-bit product is taken of positive numbers and cannot
    // overflow. Storage is allocated only after both checks pass.
    if (width < 1 || height < 1 || std::uint64_t(width) * std::uint64_t(height) > Texture2D::maxPixelCount())
        throw ArgumentError("render texture size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is not between 1 x 1 and the texture size limit");
    if (depthBits != 0 && depthBits != 16 && depthBits != 24 && depthBits != 32)
        throw ArgumentError("render texture depth must be 0, 16, 24 or 32 bits, not " + std::to_string(depthBits));
    pixels_.assign(std::size_t(width) * std::size_t(height) * 4, 0);
}

Rgba8 RenderTexture::PixelAt(int x, int row) const {
    if (x < 0 || row < 0 || x >= width_ || row >= height_) return {};
    const std::uint8_t* p = pixels_.data() + (std::size_t(row) * std::size_t(width_) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void RenderTexture::Fill(Rgba8 color) {
    const std::uint8_t px[4] = {color.r, color.g, color.b, color.a};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(pixels_.data() + i, px, 4);
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits, RenderTargetFormat format) {
    // Pruning first removes entries with null textures, which the loop below relies on when it
    // dereferences t.
    Prune();
    PoolEntry* best = nullptr;
    for (auto& e : Pool()) {
        RenderTexture* t = e.texture.get();
        if (e.inUse || t->width_ != width || t->height_ != height || t->depthBits_ != depthBits || t->format_ != format)
            continue;
        // The release counter orders textures released within the same frame, which the frame
        // number alone could not.
        if (!best || e.releaseOrder < best->releaseOrder) best = &e;
    }
    if (best) {
        best->inUse = true;
        return best->texture.get();
    }
    auto* t = AssetStore::Create<RenderTexture>(width, height, depthBits, format);
    t->temporary_ = true;
    t->set_name("temporary " + std::to_string(width) + "x" + std::to_string(height));
    Pool().push_back({Ref<RenderTexture>(t), true, 0, 0});
    return t;
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (!texture) return;
    for (auto& e : Pool()) {
        if (e.texture.get() != texture || !e.inUse) continue;
        e.inUse = false;
        e.releasedFrame = Time::frameNumber();
        e.releaseOrder = ++g_release_order;
        break;
    }
    // The texture just released has an age of 0 frames, so this prune does not free it.
    Prune();
}

void RenderTexture::FreeReleasedTemporaries() {
    auto& pool = Pool();
    std::vector<RenderTexture*> released;
    std::erase_if(pool, [&](const PoolEntry& e) {
        RenderTexture* t = e.texture.get();
        if (t && !e.inUse) released.push_back(t);
        return !t || !e.inUse;
    });
    for (RenderTexture* t : released) Object::DestroyNow(t);
}

std::size_t RenderTexture::temporaryCount() {
    // Counting may therefore destroy idle textures.
    Prune();
    return Pool().size();
}

}  // namespace engine
