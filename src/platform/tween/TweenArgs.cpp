/*
 * Stores parameters in a small list searched from the front. Setting a key overwrites its entry or
 * appends a new one, so a key appears once and entries keep the order of their first set.
 */
#include "platform/tween/TweenArgs.hpp"

namespace ef {

TweenArgs& TweenArgs::set(std::string_view key, Value value) {
    for (auto& [k, v] : entries_)
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    entries_.emplace_back(std::string(key), std::move(value));
    return *this;
}

// The pointer refers into entries_, so a later set that appends may invalidate it; the getters
// copy the value out at once.
const TweenArgs::Value* TweenArgs::find(std::string_view key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

std::optional<float> TweenArgs::getFloat(std::string_view key) const {
    const Value* v = find(key);
    // No conversion is tried: "time" set to the text "2" reads as absent here, and the tween falls
    // back to its default of one second.
    if (v == nullptr || !std::holds_alternative<float>(*v)) return std::nullopt;
    return std::get<float>(*v);
}

std::optional<bool> TweenArgs::getBool(std::string_view key) const {
    const Value* v = find(key);
    if (v == nullptr || !std::holds_alternative<bool>(*v)) return std::nullopt;
    return std::get<bool>(*v);
}

std::optional<std::string> TweenArgs::getString(std::string_view key) const {
    const Value* v = find(key);
    if (v == nullptr || !std::holds_alternative<std::string>(*v)) return std::nullopt;
    return std::get<std::string>(*v);
}

std::optional<Vector3> TweenArgs::getVector(std::string_view key) const {
    const Value* v = find(key);
    if (v == nullptr || !std::holds_alternative<Vector3>(*v)) return std::nullopt;
    return std::get<Vector3>(*v);
}

}  // namespace ef
