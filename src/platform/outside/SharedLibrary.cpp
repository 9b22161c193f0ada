/*
 * Loads a library by name, looks up its symbols and keeps a readable reason for failure.
 */
#include "platform/outside/SharedLibrary.hpp"

#include <dlfcn.h>

namespace ef {

bool SharedLibrary::open(const char* name) {
    name_ = name;
    // RTLD_NOW resolves undefined symbols here, so a library with unmet ones fails now, not at a
    // later call.
    handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        failure_ = "cannot load " + name_ + ": " + (why ? why : "not found");
        return false;
    }
    return true;
}

void* SharedLibrary::find(const char* symbol) const {
    return handle_ != nullptr ? dlsym(handle_, symbol) : nullptr;
}

void SharedLibrary::missing(const char* symbol) {
    // Keeps the first reason only.
    if (failure_.empty()) failure_ = name_ + " lacks " + symbol;
}

}  // namespace ef
