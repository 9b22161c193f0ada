#pragma once
#include <cstdint>
#include <vector>

namespace ef {

// Handle -> pointer lookups in one flat table (open addressing, linear probing, removal by
// shifting back), so a lookup costs one cache line instead of a node chase. Handle 0 is never
// stored: it marks an empty slot.
template <class T>
class HandleIndex {
  public:
    T* find(std::uint32_t handle) const {
        if (slots_.empty() || handle == 0) return nullptr;
        for (std::size_t i = home(handle);; i = next(i)) {
            const Slot& s = slots_[i];
            if (s.handle == handle) return s.value;
            if (s.handle == 0) return nullptr;
        }
    }

    void insert(std::uint32_t handle, T* value) {
        if ((count_ + 1) * 4 > slots_.size() * 3) grow();
        std::size_t i = home(handle);
        while (slots_[i].handle != 0 && slots_[i].handle != handle) i = next(i);
        if (slots_[i].handle == 0) ++count_;
        slots_[i] = {handle, value};
    }

    void erase(std::uint32_t handle) {
        if (slots_.empty() || handle == 0) return;
        std::size_t i = home(handle);
        while (slots_[i].handle != handle) {
            if (slots_[i].handle == 0) return;
            i = next(i);
        }
        // Shift later members of the run back into the hole, so no lookup stops early.
        std::size_t hole = i;
        for (std::size_t j = next(hole); slots_[j].handle != 0; j = next(j)) {
            const std::size_t h = home(slots_[j].handle);
            const bool between = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
            if (between) continue;
            slots_[hole] = slots_[j];
            hole = j;
        }
        slots_[hole] = {};
        --count_;
    }

    std::size_t size() const { return count_; }

  private:
    struct Slot {
        std::uint32_t handle = 0;
        T* value = nullptr;
    };
    // Handles are handed out in turn, so the bodies made one after another (a dragon's colliders,
    // a flock of dragons) sit side by side and a pass over them walks the table in order; a
    // scrambling hash would send each lookup to a line of its own.
    std::size_t home(std::uint32_t handle) const { return handle & (slots_.size() - 1); }
    std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        count_ = 0;
        for (const Slot& s : old)
            if (s.handle != 0) insert(s.handle, s.value);
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace ef
