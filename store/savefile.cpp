#include "savefile.h"

namespace velmix {

bool openForSaving(QSaveFile& file) {
    // Qt takes the direct write only when the temporary file is refused for lack of rights.
    file.setDirectWriteFallback(true);
    // The writers buffer on their own; a second buffer would only copy everything again.
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

} // namespace velmix
