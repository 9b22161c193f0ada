#pragma once
#include <string>
#include <utility>

namespace ef {

// A library opened at run time and its functions looked up by name. Never closed: what was
// handed out of it (handles, callbacks) may live until the process ends.
class SharedLibrary {
  public:
    // False, with why in failure(), when the library cannot be opened.
    bool open(const char* name);
    // Points `fn` at the library's `symbol`; a missing one makes the library incomplete.
    template <class Fn>
    void bind(Fn& fn, const char* symbol) {
        // The loader hands functions out as untyped addresses.
        fn = reinterpret_cast<Fn>(find(symbol));
        if (fn == nullptr) missing(symbol);
    }
    // Opened with every function bound.
    bool complete() const { return handle_ != nullptr && failure_.empty(); }
    const std::string& failure() const { return failure_; }
    void fail(std::string why) { failure_ = std::move(why); }

  private:
    void* find(const char* symbol) const;
    void missing(const char* symbol);

    void* handle_ = nullptr;
    std::string name_;
    std::string failure_;
};

}  // namespace ef
