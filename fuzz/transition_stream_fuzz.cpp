// Feeds arbitrary bytes to the transition stream reader: it must end with an effect (the read
// settings or the class's defaults) or with none, and whatever it read must write and read back
// to the same settings.
#include "transitions/componentstream.h"
#include "transitions/registry.h"

#include <cstdlib>

namespace {

void checkRoundTrip(const velmix::TransitionEffect& effect) {
    const QByteArray bytes = velmix::writeTransitionStream(effect);
    auto again = velmix::readTransitionStream(bytes);
    if (!again || bytes != velmix::writeTransitionStream(*again))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray stream(reinterpret_cast<const char*>(data), qsizetype(size));
    auto wipe = velmix::createTransition("TWipeTransition");
    velmix::readTransitionStream(stream, *wipe);
    checkRoundTrip(*wipe);
    if (auto created = velmix::readTransitionStream(stream))
        checkRoundTrip(*created);
    return 0;
}
