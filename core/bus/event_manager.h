#pragma once
// The shell's internal publish-and-subscribe bus. Events are named by ints (EventEnum); each id
// holds an ordered set of callbacks taking one object argument. Main thread only, no lock.
//
// Callbacks need an identity so that UnRegist and the duplicate check can find them again:
// an EventCallback compares equal by (target, key), never by the wrapped callable.
//   EventCallback::Of<&Free>()                 free function void(const EventArg&)
//   EventCallback::Of<&Type::Method>(object)   member function of object
//   EventCallback(owner, key, fn, "text")      any callable with an explicit identity
// Copies share one immutable body, so copying a callback never allocates. A callback that is
// unregistered while a dispatch runs stays alive until that dispatch has finished.
#include <any>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorne {

enum class EventEnum : int {
    min = 0,
    update = 1,
    lateUpdate = 2,
    onDestroy = 3,
    socketStateChanged = 4,
    afterCameraControlLateUpdate = 5,
    onActivity = 6,
    onBatteryChange = 7,
    onSignalChange = 8,
    onSDKInitSucceed = 9,
    onSDKInitFailed = 10,
    onLoginSucceed = 11,
    onLoginFailed = 12,
    onLoginCancel = 13,
    onSwitchUser = 14,
    onLogout = 15,
    onLogoutException = 16,
    onPaySucceed = 17,
    onPayError = 18,
    onCancelPay = 19,
    onIFlyCallBack = 20,
    onIosIFlyCallBack = 21,
    onIosResultCallBack = 22,
    onPlatformKeyDownEvent = 23,
    onPlatformKeyUpEvent = 24,
    onIPhotoSelectCallBack = 25,
    onIPermissionCallBack = 26,
    onIPhotoCameraCallBack = 27,
    max = 28,
};

// The one object argument of a send. Empty by default (the frame ticks send nothing).
class EventArg {
public:
    EventArg() = default;
    EventArg(const char* text) : value_(std::string(text ? text : "")) {}
    template <class T>
        requires(!std::same_as<std::decay_t<T>, EventArg> &&
                 !std::is_convertible_v<std::decay_t<T>, const char*>)
    EventArg(T&& value) : value_(std::forward<T>(value)) {}

    bool HasValue() const noexcept { return value_.has_value(); }
    const std::any& value() const noexcept { return value_; }
    template <class T>
    const T* As() const noexcept {
        return std::any_cast<T>(&value_);
    }
    // The value's text form: texts as they are, numbers in plain decimal, booleans "True" or
    // "False", nothing as "". Other types give their type name.
    std::string ToString() const;

private:
    std::any value_;
};

class EventCallback {
public:
    using Fn = std::function<void(const EventArg&)>;

    EventCallback() = default;
    EventCallback(const void* target, std::uintptr_t key, Fn fn, std::string text = {})
        : target_(target), key_(key),
          body_(std::make_shared<const Body>(Body{std::move(fn), std::move(text)})) {}

    template <auto F>
        requires std::is_invocable_v<decltype(F), const EventArg&>
    static EventCallback Of(std::string text = {}) {
        return EventCallback(nullptr, reinterpret_cast<std::uintptr_t>(&tag<F>),
                             [](const EventArg& a) { std::invoke(F, a); },
                             std::move(text));
    }
    template <auto M, class T>
        requires std::is_invocable_v<decltype(M), T*, const EventArg&>
    static EventCallback Of(T* object, std::string text = {}) {
        return EventCallback(object, reinterpret_cast<std::uintptr_t>(&tag<M>),
                             [object](const EventArg& a) { std::invoke(M, object, a); },
                             std::move(text));
    }

    void operator()(const EventArg& arg) const {
        if (body_ && body_->fn) body_->fn(arg);
    }
    explicit operator bool() const noexcept { return body_ && body_->fn; }
    bool operator==(const EventCallback& o) const noexcept {
        return target_ == o.target_ && key_ == o.key_;
    }
    const void* target() const noexcept { return target_; }
    std::uintptr_t key() const noexcept { return key_; }
    // The text logged for a duplicate registration.
    std::string ToString() const;

private:
    friend class EventManager;
    struct Body {
        Fn fn;
        std::string text;
    };
    template <auto>
    static inline const char tag = 0;

    const void* target_ = nullptr;
    std::uintptr_t key_ = 0;
    std::shared_ptr<const Body> body_;
};

class EventManager {
public:
    static void Regist(EventEnum id, const EventCallback& callback);
    static void Regist(int id, const EventCallback& callback);
    static void UnRegist(EventEnum id, const EventCallback& callback);
    static void UnRegist(int id, const EventCallback& callback);
    static void Send(EventEnum id, const EventArg& argument = {});
    static void Send(int id, const EventArg& argument = {});
    // Drops every registration.
    static void Dispose();

    // Diagnostics for tests: callbacks registered for an id, and whether its scratch list exists.
    static std::size_t CallbackCount(int id);
    static bool HasScratchList(int id);

private:
    static std::unordered_map<int, std::vector<EventCallback>> _map;
    // Snapshots of the sets being dispatched. They hold the callables by address: a callback
    // removed while any dispatch runs is parked (see the .cpp) until the outermost dispatch ends,
    // so every address in a snapshot stays valid for the dispatch that took it.
    static std::unordered_map<int, std::vector<const void*>> _tmpCallbackMap;
};

}  // namespace vorne
