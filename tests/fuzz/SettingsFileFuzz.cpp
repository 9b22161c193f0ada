/*
 * Hands each fuzz input to fuzz::settingsFile, after silencing output once at startup.
 */
#include "fuzz/FuzzTargets.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::settingsFile(data, size);
}
