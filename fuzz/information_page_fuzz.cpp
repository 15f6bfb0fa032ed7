// The update information page comes from the network: reading it must end with values or
// nothing, whatever the bytes.
#include "update/informationpage.h"
#include "update/localfile.h"
#include "update/version.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmix::update;
    const QByteArray page(reinterpret_cast<const char*>(data), qsizetype(size));
    const UpdateInformation info = readInformationPage(page, QUrl("http://127.0.0.1/info.htm"));
    compareVersions(info.version, QStringLiteral("1.0"));
    const QString name = clientFileName(info.clientSideName, info.download);
    if (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String("..") ||
        name.isEmpty())
        __builtin_trap(); // a download must never land outside its folder
    return 0;
}
