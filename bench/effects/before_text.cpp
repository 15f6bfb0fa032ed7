// The one store function the old sources call, under their namespace.
#include "store/text.h"

namespace velmix_before {
QString decodeText(QByteArrayView bytes) {
    return velmix::decodeText(bytes);
}
} // namespace velmix_before
