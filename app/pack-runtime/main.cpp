// velmix-pack-runtime DIR OUT: packs the runtime tree DIR into the payload file OUT.
#include "publish/runtime/fileio.h"
#include "publish/runtime/runtimepacker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    using namespace velmix::runtime;
    PackOptions options;
    int first = 1;
    // Comparing 8 characters matches exactly the "--level=" prefix, so a level counts only as the
    // first argument; in any other position the count check below fails.
    if (argc > 1 && std::strncmp(argv[1], "--level=", 8) == 0) {
        options.level = std::atoi(argv[1] + 8);
        ++first;
    }
    // Exactly two arguments must remain after the optional level; usage errors end with 2, packing
    // failures with 1.
    if (argc - first != 2) {
        std::fprintf(stderr,
                     "usage: velmix-pack-runtime [--level=N] DIR OUT\n"
                     "Packs the runtime tree DIR into the payload file OUT (zstd level 1-22, "
                     "default %d).\n",
                     options.level);
        return 2;
    }
    try {
        const PackResult r = packRuntimeTree(argv[first], argv[first + 1], options);
        // The percentage is the payload's share of the tree: 200 MB packed to 50 MB prints 25.0%.
        // An empty tree prints 0.0 instead of dividing by zero.
        std::printf("%s: %zu entries, %.1f MB packed to %.1f MB (%.1f%%), digest %s\n",
                    argv[first + 1], r.entries, r.treeBytes / 1e6, r.payloadBytes / 1e6,
                    r.treeBytes ? 100.0 * r.payloadBytes / r.treeBytes : 0.0,
                    toHex(r.digest).c_str());
        return 0;
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "velmix-pack-runtime: %s\n", e.what());
        return 1;
    }
}
