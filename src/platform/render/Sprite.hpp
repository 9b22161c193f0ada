#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/storage/ImageData.hpp"

namespace ef {

// A named RGBA picture (rows top to bottom) shown by UI images, the draw list and textured
// materials. Shared as shared_ptr<const Sprite>; treat the pixels as fixed once drawn.
struct Sprite {
    std::string name;
    // Mutable for a painted sprite only: the renderer lets go of its pixels once it has them.
    mutable ImageData image;
    // Set on a sprite only a mesh's texture shows (made by `painted`): paints the same pixels
    // again, for a renderer that needs them after they were let go.
    std::function<ImageData()> repaint;

    static std::shared_ptr<const Sprite> make(std::string name, ImageData image) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        s->image = std::move(image);
        return s;
    }
    // A texture painted by code: painted now, its pixels held only until uploaded (the driver
    // keeps its own copy for as long as the sprite lives).
    static std::shared_ptr<const Sprite> painted(std::string name, std::function<ImageData()> paint) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        s->image = paint();
        s->repaint = std::move(paint);
        return s;
    }
};

}  // namespace ef
