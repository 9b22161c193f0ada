#pragma once
#include <memory>

namespace ef {

class Object;

// Shared by every Ref to one object; cleared when the object is really destroyed.
struct Anchor {
    Object* target = nullptr;
};

// Base of scene objects and components: gives them an identity that weak handles follow.
// A copy is a new identity (clones never share their template's anchor).
class Object {
  public:
    Object() : anchor_(std::make_shared<Anchor>(Anchor{this})) {}
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) {
        return *this;
    }  // NOLINT(bugprone-unhandled-self-assignment): identity stays
    virtual ~Object() { anchor_->target = nullptr; }

    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

  private:
    std::shared_ptr<Anchor> anchor_;
};

}  // namespace ef
