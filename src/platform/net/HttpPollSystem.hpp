#pragma once
#include "platform/engine/EngineSystem.hpp"
#include "platform/net/HttpClient.hpp"

namespace ef {

// Advances every web request once a frame, before anything of the frame reads them.
class HttpPollSystem : public EngineSystem {
  public:
    void frameBegin() override { HttpClient::poll(); }
};

}  // namespace ef
