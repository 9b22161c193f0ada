#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/storage/ImageData.hpp"

namespace ef {

// A named RGBA picture (rows top to bottom) shown by UI images, the draw list and textured
// materials. Shared as shared_ptr<const Sprite>; treat the pixels as fixed once drawn.
struct Sprite {
    std::string name;
    ImageData image;

    static std::shared_ptr<const Sprite> make(std::string name, ImageData image) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        s->image = std::move(image);
        return s;
    }
};

}  // namespace ef
