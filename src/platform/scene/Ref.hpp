#pragma once
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "platform/scene/Object.hpp"

namespace ef {

class RefBase;

// While a template is being cloned, every Ref copied into the clone is noted here, so that
// a Ref that pointed inside the template can be pointed at the matching part of the clone.
struct CloneRemap {
    static CloneRemap* active();
    static void setActive(CloneRemap* r);
    void noteCopy(RefBase* r);
    void forget(RefBase* r);
    void fixUp();
    std::unordered_map<const Anchor*, std::shared_ptr<Anchor>> map;
    std::unordered_set<RefBase*> copies;
};

class RefBase {
  public:
    RefBase() = default;
    explicit RefBase(std::shared_ptr<Anchor> a) : anchor_(std::move(a)) {}
    RefBase(const RefBase& o) : anchor_(o.anchor_) {
        if (auto* r = CloneRemap::active()) r->noteCopy(this);
    }
    RefBase& operator=(const RefBase& o) {
        if (this != &o) anchor_ = o.anchor_;
        return *this;
    }
    ~RefBase() {
        if (auto* r = CloneRemap::active()) r->forget(this);
    }
    Object* rawObject() const { return anchor_ ? anchor_->target : nullptr; }
    void remap(const std::shared_ptr<Anchor>& a) { anchor_ = a; }
    const std::shared_ptr<Anchor>& anchorPtr() const { return anchor_; }

  private:
    std::shared_ptr<Anchor> anchor_;
};

// A weak handle to a scene object or component: reads as empty once the object is destroyed.
template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}                             // NOLINT: reads like a null pointer
    Ref(T* p) : RefBase(p ? p->anchor() : nullptr) {}  // NOLINT: handles convert from pointers
    Ref(T& p) : RefBase(p.anchor()) {}                 // NOLINT
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : RefBase(o) {}  // NOLINT

    T* get() const { return static_cast<T*>(rawObject()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
};

}  // namespace ef
