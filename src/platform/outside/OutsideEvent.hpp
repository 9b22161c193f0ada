#pragma once
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace ef {

// An event of an outside component: subscribers are called with the sender and an argument
// record. Subscribing and raising may happen on any thread; handlers run on the raising
// thread, outside the lock, so a handler may subscribe further handlers.
template <class Sender, class Args>
class OutsideEvent {
  public:
    using Handler = std::function<void(Sender&, const Args&)>;

    void subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }
    void raise(Sender& sender, const Args& args) const {
        std::vector<Handler> now;
        {
            std::lock_guard lock(mutex_);
            now = handlers_;
        }
        for (const Handler& h : now) h(sender, args);
    }
    std::size_t subscriberCount() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace ef
