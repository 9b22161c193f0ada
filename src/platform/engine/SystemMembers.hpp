#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace ef {

// The components an engine system walks each frame, each knowing the system it is in (`link`).
// One that leaves during the walk leaves a hole, so the indices still to come stay in place;
// the system sweeps the holes once the walk is over.
class SystemMembers {
  public:
    // Out of the system `item` was in, if another one, and into `list` once.
    template <class System, class T>
    static void join(System& system, System*& link, std::vector<T*>& list, T& item) {
        if (link && link != &system) link->remove(item);
        link = &system;
        if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
    }

    // False, with nothing done, when `item` is not in `system`.
    template <class System, class T>
    static bool leave(System& system, System*& link, std::vector<T*>& list, T& item, bool walking) {
        if (link != &system) return false;
        link = nullptr;
        auto it = std::find(list.begin(), list.end(), &item);
        if (it == list.end()) return true;
        if (walking) {
            *it = nullptr;
        } else {
            list.erase(it);
        }
        return true;
    }

    // The members still in, holes left out.
    template <class T>
    static std::size_t live(const std::vector<T*>& list) {
        return static_cast<std::size_t>(
            std::count_if(list.begin(), list.end(), [](const T* m) { return m; }));
    }
};

}  // namespace ef
