#pragma once
#include <string>
#include <variant>

namespace ef {

class Object;

// The argument of a message sent by name ("ApplyDamage" carries the damage as a float).
using MessageArg = std::variant<std::monostate, float, int, std::string, Object*>;

}  // namespace ef
