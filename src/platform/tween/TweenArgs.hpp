#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.hpp"

namespace ef {

// A table of named tween parameters, the way scenes and components describe a tween:
//   TweenArgs().set("y", 8.0f).set("time", 0.6f).set("looptype", "loop")
// Keys are compared exactly; a later set() of the same key replaces the earlier value.
class TweenArgs {
  public:
    using Value = std::variant<float, bool, std::string, Vector3>;

    TweenArgs& set(std::string_view key, Value value);
    TweenArgs& set(std::string_view key, const char* text) { return set(key, Value(std::string(text))); }
    TweenArgs& set(std::string_view key, float v) { return set(key, Value(v)); }
    TweenArgs& set(std::string_view key, double v) { return set(key, Value(static_cast<float>(v))); }
    TweenArgs& set(std::string_view key, bool v) { return set(key, Value(v)); }
    TweenArgs& set(std::string_view key, const Vector3& v) { return set(key, Value(v)); }
    TweenArgs& set(std::string_view key, std::string text) { return set(key, Value(std::move(text))); }
    TweenArgs& set(std::string_view key, int v) { return set(key, Value(static_cast<float>(v))); }

    bool has(std::string_view key) const { return find(key) != nullptr; }
    // The value under `key` when it holds that kind; otherwise nullopt.
    std::optional<float> getFloat(std::string_view key) const;
    std::optional<bool> getBool(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    std::optional<Vector3> getVector(std::string_view key) const;

    const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }

  private:
    const Value* find(std::string_view key) const;
    std::vector<std::pair<std::string, Value>> entries_;
};

}  // namespace ef
