// Feeds arbitrary bytes to the slide record reader, as a slide's "Slide" key: it must end with a
// record or with none; a record it accepts writes bytes that read back and write again to the
// same bytes, and a writer of one setting keeps the others.
#include "store/projectstore.h"
#include "store/sliderecord.h"
#include "store/slidetiming.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmix;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<SlideRecord> record = decodeSlideRecord(bytes);
    if (record && !record->isEmpty()) {
        const QByteArray written = encodeSlideRecord(*record);
        const std::optional<SlideRecord> again = decodeSlideRecord(written);
        if (!again || encodeSlideRecord(*again) != written)
            std::abort();
    }

    ProjectStore store;
    store.writeBlob("/a.jpg", "Slide", bytes);
    const SlideRecord before = readSlideRecord(store, "/a.jpg");
    writeSlideSeconds(store, "/a.jpg", 7);
    const SlideRecord after = readSlideRecord(store, "/a.jpg");
    if (after.seconds != 7 || after.transition != before.transition ||
        after.laterFields != before.laterFields ||
        after.motion.has_value() != before.motion.has_value())
        std::abort();
    return 0;
}
