/*
 * Keeps suspended coroutines in a list and resumes each one when its wait is over. start() adds an
 * entry and runs it to its first wait; resumeDue() then tests the host and the wait of the live
 * entries. Ending a routine takes two steps: kill() marks the entry dead, and compact() removes it
 * later. depth_ is above zero while routines are being resumed, and stop() must not compact then,
 * since resumeEntry() and resumeDue() work with indexes into entries_.
 */
#include "platform/routine/RoutineScheduler.hpp"

#include <algorithm>

#include "platform/scene/Component.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

namespace ef {

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
    for (auto& e : entries_) kill(e);
    entries_.clear();
}

unsigned long long RoutineScheduler::start(Component& host, Routine routine) {
    Routine::Handle h = routine.release();
    // Ids begin at 1, so 0 can mean that nothing was started.
    if (!h) return 0;
    const unsigned long long id = nextId_++;
    std::unique_ptr<RoutineSlot> slot;
    if (spareSlots_.empty()) {
        slot = std::make_unique<RoutineSlot>();
    } else {
        slot = std::move(spareSlots_.back());
        spareSlots_.pop_back();
        *slot = RoutineSlot{};
    }
    // The promise keeps a bare pointer to the slot. The slot has its own heap block, so the
    // pointer holds when entries_ grows or is compacted.
    h.promise().slot = slot.get();
    slot->resumePoint = h;
    entries_.push_back(Entry{id, host.anchor(), &host, h, std::move(slot), false});
    // Runs at once up to its first wait, like a direct call.
    ++depth_;
    resumeEntry(entries_.size() - 1);
    --depth_;
    if (depth_ == 0) compact();
    return id;
}

void RoutineScheduler::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    // A routine that stops itself is destroyed once it has suspended, never while it runs.
    if (std::find(running_.begin(), running_.end(), e.id) != running_.end()) return;
    if (e.top) e.top.destroy();  // destroys awaited child routines with it
    e.top = {};
}

// Works by index and copies what it needs first, because the resumed code may start routines and
// so move entries_. A routine killed during its own run is still listed in running_, so kill()
// only marks it; its frame is destroyed here, after it has suspended.
void RoutineScheduler::resumeEntry(std::size_t index) {
    const unsigned long long id = entries_[index].id;
    Routine::Handle top = entries_[index].top;
    RoutineSlot* slot = entries_[index].slot.get();
    running_.push_back(id);
    slot->kind = WaitKind::None;
    slot->condition = nullptr;
    slot->resumePoint.resume();
    running_.pop_back();
    Entry& e = entries_[index];  // the vector may have grown meanwhile
    if (e.dead) {
        if (e.top) e.top.destroy();
        e.top = {};
    } else if (top.done()) {
        kill(e);
    }
}

void RoutineScheduler::stop(unsigned long long id) {
    for (auto& e : entries_)
        if (e.id == id) kill(e);
    if (depth_ == 0) compact();
}

void RoutineScheduler::stopAllOf(const Component& host) {
    for (auto& e : entries_)
        if (e.hostPtr == &host && !e.dead) kill(e);
    if (depth_ == 0) compact();
}

// The anchor can outlive its object and then has a null target, so a destroyed host is noticed
// without touching it. enabled() is not consulted.
bool RoutineScheduler::hostAlive(const Entry& e) {
    auto a = e.host.lock();
    if (!a || !a->target) return false;
    const auto* c = static_cast<const Component*>(a->target);
    return c->object().activeInHierarchy() && !c->object().destroyRequested();
}

// The 1e-9 absorbs rounding: with until at 2.0, a time of 1.9999999995 already counts. With
// s.frame at 10, the routine is due from frame 11.
bool RoutineScheduler::due(const Entry& e) const {
    const RoutineSlot& s = *e.slot;
    switch (s.kind) {
        case WaitKind::ScaledSeconds:
            return Time::time() + 1e-9 >= s.until;
        case WaitKind::RealSeconds:
            return Time::unscaledTime() + 1e-9 >= s.until;
        case WaitKind::NextFrame:
            return Time::frameCount() > s.frame;
        case WaitKind::Until:
            return !s.condition || s.condition();
        case WaitKind::None:
            return true;
    }
    return true;
}

void RoutineScheduler::resumeDue() {
    ++depth_;
    // Routines started while this runs wait for the next frame.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.dead) continue;
        if (!hostAlive(e)) {
            kill(entries_[i]);
            continue;
        }
        if (!due(e)) continue;
        resumeEntry(i);
    }
    --depth_;
    compact();
}

void RoutineScheduler::compact() {
    for (Entry& e : entries_) {
        if (!e.dead || !e.slot) continue;
        e.slot->condition = nullptr;  // lets go of what a waitUntil held
        // Moved out before the erase below, which would otherwise free the slot with its entry.
        spareSlots_.push_back(std::move(e.slot));
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

std::size_t RoutineScheduler::running() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

}  // namespace ef
