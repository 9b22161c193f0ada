#include "platform/render/RenderSettings.hpp"

namespace ef {

RenderSettings& RenderSettings::current() {
    static RenderSettings settings;
    return settings;
}

void RenderSettings::reset() { current() = RenderSettings{}; }

}  // namespace ef
