// The update information page and the release statement come from the network: reading them
// must end with values or nothing, whatever the bytes.
#include "update/informationpage.h"
#include "update/releasestatement.h"
#include "update/version.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmix::update;
    const QByteArray page(reinterpret_cast<const char*>(data), qsizetype(size));
    const UpdateInformation info = readInformationPage(page, QUrl("http://127.0.0.1/info.htm"));
    compareVersions(info.version, QStringLiteral("1.0"));
    statementAddress(info.download);
    readSignedStatement(page, QByteArray(kPublicKeySize, '\1'));
    if (isPlainFileName(info.clientSideName) &&
        (info.clientSideName.contains(u'/') || info.clientSideName.startsWith(u'.')))
        __builtin_trap(); // a download must never land outside its folder, or hidden
    return 0;
}
