#pragma once
// The bookkeeping every follower manager shares (warnings, head-up followers, tethers, scene UI):
// records keyed by the engine instance id of the object they drive, a stack of released records
// kept for reuse, and the units a record points at, which may be destroyed under it at any time.
// Main thread only, no lock.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/object/object.h"

namespace vorne {

// Released records waiting to be handed out again, last released first.
template <class Info>
class FreeStack {
public:
    std::size_t size() const noexcept { return items_.size(); }
    void Push(std::unique_ptr<Info> info) { items_.push_back(std::move(info)); }
    // Null when empty.
    std::unique_ptr<Info> Pop() {
        if (items_.empty()) return nullptr;
        std::unique_ptr<Info> top = std::move(items_.back());
        items_.pop_back();
        return top;
    }
    void Clear() noexcept { items_.clear(); }

private:
    std::vector<std::unique_ptr<Info>> items_;
};

// The map from key to record and the free stack of one manager. It does not exist until Create:
// the managers make it on first need, and a second Create drops every record it held. The live
// records sit in one dense list (the map holds their places in it), so the late step walks them
// without chasing hash nodes; removal moves the last record into the freed place, and a record's
// address never changes while it lives.
template <class Info>
class RecordBook {
public:
    bool exists() const noexcept { return exists_; }
    void Create() {
        Clear();
        exists_ = true;
    }
    // Back to "never made" (the test slate and nothing else).
    void Forget() {
        Clear();
        exists_ = false;
    }

    Info* Find(int key) const {
        if (!exists_) return nullptr;
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : live_[it->second].get();
    }
    // The record under key; else one off the free stack; else a new one. Stored under key.
    Info& Acquire(int key) {
        if (Info* held = Find(key)) return *held;
        std::unique_ptr<Info> info = free_.Pop();
        if (!info) info = std::make_unique<Info>();
        index_.emplace(key, live_.size());
        keys_.push_back(key);
        live_.push_back(std::move(info));
        return *live_.back();
    }
    // Disposes the record under key, pushes it on the free stack, pops one again when the stack
    // then holds more than maxFree, and removes the key. False when there is no such record.
    bool Release(int key, int maxFree) {
        if (!exists_) return false;
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        const std::size_t place = it->second;
        index_.erase(it);
        std::unique_ptr<Info> info = std::move(live_[place]);
        if (place + 1 != live_.size()) {
            live_[place] = std::move(live_.back());
            keys_[place] = keys_.back();
            index_[keys_[place]] = place;
        }
        live_.pop_back();
        keys_.pop_back();
        info->Dispose();
        free_.Push(std::move(info));
        if (static_cast<long long>(free_.size()) > static_cast<long long>(maxFree)) free_.Pop();
        return true;
    }

    // Every live record. The step must not add or remove records.
    template <class F>
    void ForEach(F&& step) {
        for (std::size_t i = 0; i < live_.size(); ++i) step(keys_[i], *live_[i]);
    }

    std::size_t size() const noexcept { return live_.size(); }
    std::size_t freeCount() const noexcept { return free_.size(); }
    // Room for n records, so that adding up to n never grows the lists.
    void Reserve(std::size_t n) {
        index_.reserve(n);
        keys_.reserve(n);
        live_.reserve(n);
    }

private:
    void Clear() {
        index_.clear();
        keys_.clear();
        live_.clear();
        free_.Clear();
    }

    bool exists_ = false;
    std::unordered_map<int, std::size_t> index_;
    std::vector<int> keys_;
    std::vector<std::unique_ptr<Info>> live_;
    FreeStack<Info> free_;
};

// A unit a record points at. A handle that was given an object and now reads null means the
// object was destroyed while the record lived: that is logged once per assignment, so a
// forgotten record names itself without flooding the log, and the record is skipped.
template <class T>
class Watched {
public:
    Watched() = default;
    Watched& operator=(T* object) {
        ref_ = object;
        held_ = object != nullptr;
        reported_ = false;
        return *this;
    }
    Watched& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    T* get() const noexcept { return ref_.get(); }
    T* operator->() const noexcept { return ref_.get(); }
    explicit operator bool() const noexcept { return ref_.alive(); }
    // Given an object that has since been destroyed.
    bool lost() const noexcept { return held_ && !ref_.alive(); }

    // The live object, or null; the first time a lost object is noticed, logs
    // "<owner>: <what> was destroyed; <consequence>". The texts are read only on that path.
    T* Live(const char* owner, const char* what, const char* consequence) {
        T* object = ref_.get();
        if (object || !held_ || reported_) [[likely]]
            return object;
        Report(owner, what, consequence);
        return nullptr;
    }

private:
    [[gnu::noinline, gnu::cold]] void Report(const char* owner, const char* what, const char* consequence) {
        reported_ = true;
        std::string line(owner);
        line.append(": ").append(what).append(" was destroyed; ").append(consequence);
        engine::Log::Error(line);
    }

    engine::Ref<T> ref_;
    bool held_ = false;
    bool reported_ = false;
};

// Fill progress of `elapsed` out of `duration` seconds in [0, 1]. A duration of 0 (or a negative
// or broken one) means full at once, instead of the NaN or infinity a plain division gives.
inline float FillProgress(float elapsed, float duration) {
    if (!(duration > 0.0f)) return 1.0f;
    float p = elapsed / duration;
    if (!(p > 0.0f)) return 0.0f;
    return p < 1.0f ? p : 1.0f;
}

}  // namespace vorne
