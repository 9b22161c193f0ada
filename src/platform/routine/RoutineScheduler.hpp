#pragma once
#include <memory>
#include <vector>

#include "platform/routine/Routine.hpp"
#include "platform/scene/Object.hpp"

namespace ef {

class Component;

// Runs every live routine: resumes those whose wait is over, once per frame, and ends those
// whose host component is gone or whose host object is inactive.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    unsigned long long start(Component& host, Routine routine);
    void stop(unsigned long long id);
    void stopAllOf(const Component& host);
    void resumeDue();  // frame step 6
    std::size_t running() const;
    void clear();

  private:
    struct Entry {
        unsigned long long id;
        std::weak_ptr<Anchor> host;
        const Component* hostPtr;
        Routine::Handle top;
        std::unique_ptr<RoutineSlot> slot;
        bool dead = false;
    };
    bool due(const Entry& e) const;
    static bool hostAlive(const Entry& e);
    void kill(Entry& e);
    void compact();
    void resumeEntry(std::size_t index);
    std::vector<Entry> entries_;
    unsigned long long nextId_ = 1;
    int depth_ = 0;
    std::vector<unsigned long long> running_;               // routines on the call stack right now
    std::vector<std::unique_ptr<RoutineSlot>> spareSlots_;  // slots of ended routines, for reuse
};

}  // namespace ef
