#pragma once
#include <span>
#include <string_view>

// The operations a dragon's clips name, each bound to the member that does it. The animator
// delivers a clip's event as a message by name; every dragon kind answers it from its table.
// The operation is a plain function calling the member (a table of member pointers upset the
// sanitizer's type check on every call).
template <class Dragon>
struct DragonEvent {
    std::string_view name;
    void (*op)(Dragon&);
};

template <class Dragon>
const DragonEvent<Dragon>* findDragonEvent(std::span<const DragonEvent<Dragon>> table,
                                           std::string_view name) {
    for (const auto& e : table)
        if (e.name == name) return &e;
    return nullptr;
}

// Runs the operation `name` names; false when the table has none.
template <class Dragon>
bool runDragonEvent(std::span<const DragonEvent<Dragon>> table, Dragon& dragon, std::string_view name) {
    const DragonEvent<Dragon>* e = findDragonEvent(table, name);
    if (e) e->op(dragon);
    return e != nullptr;
}
