#include "core/bus/timer_manager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/runtime/time.h"

namespace vorne {

namespace {

// Live timers in id order (ids only grow, so Regist appends). An unregistered timer leaves a
// hole (null record) until the next compaction, which never runs while the table steps: the
// step walks the entries below the length it saw at its start by index, so timers registered by
// callbacks (appended) are not part of it and holes keep every index stable.
struct Entry {
    int id;
    std::unique_ptr<TimerManager::TimerInfo> info;
};

struct Table {
    std::vector<Entry> live;
    std::size_t liveCount = 0;
    std::vector<std::unique_ptr<TimerManager::TimerInfo>> freeList;  // _freeList
    std::vector<int> removeableIdList;                               // _removeableIdList
    int id = 1;                                                      // _id
    float clearRecyclePoolTime = TimerManager::CLEAR_RECYCLE_POOL_TIME;
    bool stepping = false;
    std::function<TimerManager::FrameTimes()> source;
};

Table& table() {
    static Table t;
    return t;
}

Entry* Find(int id) {
    auto& live = table().live;
    auto it = std::lower_bound(live.begin(), live.end(), id,
                               [](const Entry& e, int v) { return e.id < v; });
    if (it == live.end() || it->id != id || !it->info) return nullptr;
    return &*it;
}

void Compact() {
    auto& t = table();
    if (t.stepping || t.live.size() == t.liveCount) return;
    std::erase_if(t.live, [](const Entry& e) { return !e.info; });
}

void Remove(Entry& e) {
    auto& t = table();
    auto info = std::move(e.info);
    info->_callback = nullptr;  // release what the callback holds now, not when reused
    t.freeList.push_back(std::move(info));
    if (t.freeList.size() > 1000) t.freeList.erase(t.freeList.begin(), t.freeList.begin() + 800);
    --t.liveCount;
}

}  // namespace

int TimerManager::Regist(float seconds, Callback callback, bool ignoreTimeScale, int times) {
    auto& t = table();
    const int id = ++t.id;
    std::unique_ptr<TimerInfo> info;
    if (!t.freeList.empty()) {
        info = std::move(t.freeList.back());
        t.freeList.pop_back();
    } else {
        info = std::make_unique<TimerInfo>();
    }
    info->_originTime = seconds;
    info->_time = seconds;
    info->_circleTimes = times;
    info->_ignoreTimeScale = ignoreTimeScale;
    info->_callback = callback ? std::make_shared<Callback>(std::move(callback)) : nullptr;
    t.live.push_back(Entry{id, std::move(info)});
    ++t.liveCount;
    return id;
}

int TimerManager::Regist(float seconds, Callback callback, int times) {
    return Regist(seconds, std::move(callback), false, times);
}

int TimerManager::Regist(float seconds) { return Regist(seconds, nullptr, false, 1); }

void TimerManager::UnRegist(int id) {
    Entry* e = Find(id);
    if (!e) return;
    Remove(*e);
    auto& t = table();
    if (t.live.size() > 64 && t.liveCount * 2 < t.live.size()) Compact();
}

bool TimerManager::HasTimer(int id) { return Find(id) != nullptr; }

float TimerManager::GetLeftTime(int id) {
    Entry* e = Find(id);
    return e ? e->info->_time : 0.0f;
}

void TimerManager::SetTimeSource(std::function<FrameTimes()> source) {
    table().source = std::move(source);
}

void TimerManager::Update() {
    auto& t = table();
    if (t.source) {
        const FrameTimes f = t.source();
        Update(f.deltaTime, f.unscaledDeltaTime);
    } else {
        Update(engine::Time::frameTime(), engine::Time::unscaledFrameTime());
    }
}

void TimerManager::Update(float deltaTime, float unscaledDeltaTime) {
    auto& t = table();
    // A callback that steps the table again would walk a half-finished step; it waits for the
    // next frame instead.
    if (t.stepping) return;

    t.clearRecyclePoolTime -= deltaTime;
    if (t.clearRecyclePoolTime < 0) {
        t.freeList.clear();
        t.clearRecyclePoolTime = CLEAR_RECYCLE_POOL_TIME;
    }
    if (t.liveCount == 0) return;

    // Every live timer is visited: each counts its own time left down by the frame time in
    // float, and that chain of roundings decides the frame it fires on. Due times against one
    // running clock round differently (a 0.2 s timer at 30 frames a second fires on its 7th
    // frame counting down, on its 6th against a clock), so a step that touched only the due
    // timers would fire some of them a frame early or late.
    t.stepping = true;
    const std::size_t count = t.live.size();
    for (std::size_t i = 0; i < count; ++i) {
        TimerInfo* info = t.live[i].info.get();
        if (!info) continue;  // unregistered, earlier or during this step
        const int id = t.live[i].id;
        info->_time -= info->_ignoreTimeScale ? unscaledDeltaTime : deltaTime;
        if (info->_time > 0) continue;
        info->_circleTimes -= 1;
        if (info->_callback) {
            // Held for the call: the callback may unregister its own timer.
            const std::shared_ptr<Callback> callback = info->_callback;
            try {
                (*callback)(id);
            } catch (const std::exception& e) {
                const std::string stack = engine::ExceptionStack(e);
                engine::Log::Error(stack.empty() ? std::string(e.what())
                                                 : std::string(e.what()) + "\n" + stack);
            } catch (...) {
                engine::Log::Error("unknown exception");
            }
            // Re-read by index: the record may be gone (and even reused by a new timer).
            info = t.live[i].info.get();
            if (!info) continue;
        }
        if (info->_circleTimes <= 0) {
            t.removeableIdList.push_back(id);
        } else {
            info->_time = info->_originTime;
        }
    }
    t.stepping = false;
    for (int id : t.removeableIdList) {
        if (Entry* e = Find(id)) Remove(*e);
    }
    t.removeableIdList.clear();
    Compact();
}

void TimerManager::Reset() {
    auto& t = table();
    t.live.clear();
    t.liveCount = 0;
    t.freeList.clear();
    t.removeableIdList.clear();
    t.id = 1;
    t.clearRecyclePoolTime = CLEAR_RECYCLE_POOL_TIME;
    t.stepping = false;
    t.source = nullptr;
}

std::size_t TimerManager::Count() { return table().liveCount; }
std::size_t TimerManager::PoolSize() { return table().freeList.size(); }

}  // namespace vorne
