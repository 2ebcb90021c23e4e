#pragma once
// Base of every engine object, and the weak handle through which everything else refers to one.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
class World;
// Shared between an object and every Ref to it; the object clears it when it is destroyed.
struct ObjectHandle {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    // Unique for the life of the process and never reused.
    int instanceId() const noexcept { return instance_id_; }
    const std::string& name() const noexcept { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    const std::shared_ptr<detail::ObjectHandle>& handle() const noexcept { return handle_; }

    // True once the object was destroyed: its handles read null from then on, even while the
    // engine keeps its memory until the end of the current engine call.
    bool IsDestroyed() const noexcept { return handle_->object == nullptr; }

    // Destroys the object at the end of the current frame (after `delay` seconds of scaled time
    // when given). Null or already destroyed objects are ignored.
    static void Destroy(Object* object, float delay = 0.0f);
    // Destroys the object at once.
    static void DestroyNow(Object* object);

protected:
    // A copy is a new object (new instance id, new handle) with the same name; components use it
    // for their clone hook.
    Object(const Object& other);

    // What destruction means for this kind of object. The default clears the handle and frees
    // the object when the engine's asset store owns it. Called once.
    virtual void DestroyObject();
    // Makes every handle read null.
    void ClearHandle() noexcept { handle_->object = nullptr; }

private:
    friend class detail::World;
    int instance_id_;
    std::string name_;
    std::shared_ptr<detail::ObjectHandle> handle_;
};

// Weak handle: compares equal to null once its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) handle_ = static_cast<const Object*>(object)->handle();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const noexcept {
        if (!handle_ || !handle_->object) return nullptr;
        return static_cast<T*>(handle_->object);
    }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    bool alive() const noexcept { return get() != nullptr; }

    // Two handles are equal when both are null or both point at the same live object.
    template <class U>
    bool operator==(const Ref<U>& other) const noexcept {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    bool operator==(std::nullptr_t) const noexcept { return get() == nullptr; }

    void reset() noexcept { handle_.reset(); }

private:
    std::shared_ptr<detail::ObjectHandle> handle_;
};

// Down-cast of a handle; null when the object is gone or of another type.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
