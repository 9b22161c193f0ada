#pragma once
#include <cstdint>

union SDL_Event;
struct _SDL_GameController;

// SDL game controllers to the engine's GamePad: the first controller that is plugged in is the
// pad; when it goes, the next one still plugged in takes over, and with none left the pad reads
// as disconnected (the match pauses). Buttons and axes go through as they are.
class PadMapper {
  public:
    PadMapper();
    ~PadMapper();
    PadMapper(const PadMapper&) = delete;
    PadMapper& operator=(const PadMapper&) = delete;

    // True when the event was a controller's (and is handled).
    bool handle(const SDL_Event& e);

  private:
    void openFirst();
    _SDL_GameController* pad_ = nullptr;
    std::int32_t instance_ = -1;
    bool started_ = false;
};
