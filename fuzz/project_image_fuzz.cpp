// Feeds arbitrary bytes to the project image reader: it must end in an error or a table, and a
// table it accepts must save and load again to the same image.
#include "store/errors.h"
#include "store/projectstore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmix::ProjectStore store;
    try {
        store.loadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const velmix::Error&) {
        return 0;
    }
    const QByteArray saved = store.saveToBytes();
    velmix::ProjectStore again;
    again.loadFromBytes(saved);
    if (again.saveToBytes() != saved)
        std::abort();
    return 0;
}
