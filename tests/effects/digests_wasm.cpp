// The digest program as a freestanding WebAssembly module: the host (run-wasm.js under node)
// calls runDigests() or timeEffects() and receives the text through the imported write().
// Its memory allocator and the few symbols C++ needs without a library are the effects' own
// (effects/wasm/freestanding.cpp).
#include "digestrun.h"

extern "C" {
__attribute__((import_module("env"), import_name("write"))) void hostWrite(const char* text,
                                                                           int length);
__attribute__((import_module("env"), import_name("now"))) double hostNow();

__attribute__((export_name("runDigests"))) int runDigests() {
    return velmix::digest::runDigests(
        [](const char* text, int length) { hostWrite(text, length); });
}

__attribute__((export_name("timeEffects"))) void timeEffects(int width, int height, int rounds) {
    const velmix::digest::Size size{width, height, false, true};
    velmix::digest::timeEffects(
        size, rounds, [] { return hostNow(); },
        [](const char* text, int length) { hostWrite(text, length); });
}
}
