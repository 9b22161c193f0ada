/*
 * Collects draw commands in a single list shared by the whole program and stamped with the frame
 * number. The draw calls append through current(), which first empties a list left from another
 * frame. commands() makes the same frame check but only reads, giving an empty list when nothing
 * was drawn this frame.
 */
#include "platform/ui/UiDraw.hpp"

#include "platform/time/Time.hpp"

namespace ef {

namespace {
struct DrawList {
    std::vector<UiDraw::Command> commands;
    std::uint64_t frame = 0;
    // Tells a list that was never started, or was cleared, from one started in frame 0.
    bool any = false;
};
DrawList& list() {
    static DrawList l;
    return l;
}
// The list belongs to one frame: the first draw of a new frame starts it afresh.
std::vector<UiDraw::Command>& current() {
    DrawList& l = list();
    const std::uint64_t f = Time::frameCount();
    if (!l.any || l.frame != f) {
        l.commands.clear();
        l.frame = f;
        l.any = true;
    }
    return l.commands;
}
}  // namespace

void UiDraw::rect(const Rect& r, Color color) {
    Command c;
    c.kind = Command::Kind::Rect;
    c.rect = r;
    c.color = color;
    current().push_back(std::move(c));
}

void UiDraw::texture(const Rect& r, const std::shared_ptr<const Sprite>& sprite, Color tint) {
    Command c;
    // Without a sprite the rect is filled with the tint.
    c.kind = sprite ? Command::Kind::Texture : Command::Kind::Rect;
    c.rect = r;
    c.color = tint;
    c.sprite = sprite;
    current().push_back(std::move(c));
}

void UiDraw::label(const Rect& r, const std::string& text, float size, Color color, TextAnchor alignment) {
    Command c;
    c.kind = Command::Kind::Label;
    c.rect = r;
    c.color = color;
    c.text = text;
    c.fontSize = size;
    c.alignment = alignment;
    current().push_back(std::move(c));
}

const std::vector<UiDraw::Command>& UiDraw::commands() {
    static const std::vector<Command> none;
    const DrawList& l = list();
    if (!l.any || l.frame != Time::frameCount()) return none;
    return l.commands;
}

void UiDraw::clear() {
    list().commands.clear();
    list().any = false;
}

Rect UiDraw::toScreen(const Rect& r, int screenHeight) {
    // The flip undoes itself, so one function serves both ways: on a 720 high screen a rect 50
    // high at y 10 goes to 660, and from 660 back to 10.
    return {r.x, static_cast<float>(screenHeight) - r.y - r.height, r.width, r.height};
}

}  // namespace ef
