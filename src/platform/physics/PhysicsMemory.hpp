#pragma once

namespace ef {

// The physics library's small allocations (broadphase tree nodes, pair and contact records)
// come from free lists by size that keep what is given back, so a box re-filed in the
// broadphase or a pair that comes and goes reuses memory instead of asking the heap each
// time. Installed before the first world is made; never handed back to the system.
class PhysicsMemory {
  public:
    static void install();
};

}  // namespace ef
