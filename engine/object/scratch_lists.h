#pragma once
// Lists reused across calls, so work done every frame allocates nothing once the lists have
// grown. One list per nesting depth: a call made from a hook that an outer call ran gets a list
// of its own instead of clearing the outer one mid-loop.
//
//   static ScratchLists<Ref<Component>> pool;
//   ScratchLists<Ref<Component>>::Lease takers(pool);
//   takers->push_back(...);                            // cleared (capacity kept) at scope end
//
// Main thread only.
#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <class T>
class ScratchLists {
public:
    class Lease {
    public:
        explicit Lease(ScratchLists& pool) : pool_(pool), list_(pool.Take()) {}
        ~Lease() {
            list_.clear();
            --pool_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() noexcept { return list_; }
        std::vector<T>* operator->() noexcept { return &list_; }

    private:
        ScratchLists& pool_;
        std::vector<T>& list_;
    };

private:
    std::vector<T>& Take() {
        // The deque keeps outer lists in place while a deeper one is added.
        if (depth_ == lists_.size()) lists_.emplace_back();
        return lists_[depth_++];
    }
    std::deque<std::vector<T>> lists_;
    std::size_t depth_ = 0;
};

}  // namespace engine
