// The runtime payload as a damaged show program could carry it: the header, the compressed
// manifest and the manifest's entries must end in a result or a RuntimeError.
#include "publish/runtime/fileio.h"
#include "publish/runtime/payload.h"
#include "publish/runtime/payloadformat.h"

#include <cstdint>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

using namespace velmix::runtime;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    // The manifest reader on its own, with a count and data size from the first bytes: the
    // payload reader only reaches it when the manifest's digest matches.
    const std::uint64_t count = data[0] | (data[1] << 8);
    const std::uint64_t dataSize = std::uint64_t(data[2] | (data[3] << 8)) << (data[0] & 31);
    try {
        decodeManifest(std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4), count,
                       dataSize);
    } catch (const RuntimeError&) {
    }
    UniqueFd fd(::memfd_create("payload", MFD_CLOEXEC));
    if (!fd.valid() || ::write(fd.get(), data, size) != static_cast<ssize_t>(size))
        return 0;
    try {
        readPayload(fd.get(), 0, size);
    } catch (const RuntimeError&) {
    }
    return 0;
}
