#pragma once
// Base of plain manager objects that exist once per type. The instance is shared, so one that was
// released stays usable by whoever still holds it while the next Instance() makes a fresh one.
#include <memory>

namespace vorne {

template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static std::shared_ptr<T> Instance() {
        if (!m_instance) {
            m_instance = std::make_shared<T>();
            m_instance->Init();
        }
        return m_instance;
    }

    // Forgets the stored object; Dispose is not called.
    static void Release() { m_instance.reset(); }

    virtual void Dispose() = 0;
    virtual void Init() {}

protected:
    Singleton() = default;

private:
    static inline std::shared_ptr<T> m_instance;
};

}  // namespace vorne
