#pragma once
// A list of listeners called with the same arguments, in the order they were added: what the
// controls report their changes through (a button's click, a slider's new value).
//
//   int token = slider->onValueChanged.Add([](float v) { ... });
//   slider->onValueChanged.Remove(token);
//
// Listeners added or removed while the notice runs take effect from the next call. An exception
// escaping a listener is logged and the others still run. Main thread only.
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace engine::ui {

template <class... Args>
class Notice {
public:
    using Listener = std::function<void(Args...)>;

    // Returns a token for Remove; empty functions are refused (token 0).
    int Add(Listener fn) {
        if (!fn) return 0;
        listeners_.push_back({++last_token_, std::move(fn)});
        return last_token_;
    }
    void Remove(int token) {
        std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
    }
    void Clear() { listeners_.clear(); }
    std::size_t count() const noexcept { return listeners_.size(); }

    void operator()(Args... args) const {
        if (listeners_.empty()) return;
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            try {
                e.fn(args...);
            } catch (const std::exception& ex) {
                Log::Exception(ex.what());
            }
        }
    }

private:
    struct Entry {
        int token;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int last_token_ = 0;
};

}  // namespace engine::ui
