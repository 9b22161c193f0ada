#pragma once
#include <cstddef>
#include <vector>

#include "platform/engine/EngineSystem.hpp"

class DragonSway;

// The sways of a flock in the order their routines resume (each joins as it starts its
// routine), so that each bend can ask for what the bends a few dragons on will read: at
// thousands of dragons their parts were posed long before and lie all over the heap. Timing
// only: nothing here changes what a bend does.
class SwayLookAhead : public ef::EngineSystem {
  public:
    SwayLookAhead();
    ~SwayLookAhead() override;

    static SwayLookAhead* current();  // of the running engine; null when none runs

    void add(DragonSway& s);
    void remove(DragonSway& s);
    // Called by each bend: asks for the sways a few places on in the order.
    void ahead(const DragonSway& s) const;

  private:
    void compact();

    std::vector<DragonSway*> members_;
    std::size_t holes_ = 0;
};
