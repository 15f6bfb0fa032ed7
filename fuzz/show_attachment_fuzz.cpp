// Feeds arbitrary bytes, as a show program's own file, to the search for its show: it must end
// with no show or with a range inside the file that holds exactly one complete project image
// followed by the end marker.
#include "publish/attachedshow.h"
#include "publish/attachments.h"
#include "store/errors.h"
#include "store/projectstore.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const auto range = velmix::findImageAttachment(bytes, qint64(size));
    if (!range)
        return 0;
    const QByteArray end = velmix::attachmentEndMarker(velmix::kShowAttachment);
    if (range->offset < 8 || range->size < 0 ||
        range->offset + range->size + end.size() != qint64(size) ||
        velmix::projectImageLength(bytes + range->offset, range->size) != range->size ||
        std::memcmp(bytes + range->offset - 8, "SO!#~~~\xB6", 8) != 0)
        std::abort();
    velmix::ProjectStore store;
    try {
        store.loadFromBytes(QByteArray::fromRawData(bytes + range->offset, range->size));
    } catch (const velmix::Error&) {
    }
    return 0;
}
