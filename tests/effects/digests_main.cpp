// The digest program for a hosted target (Linux, Windows): prints the digest lines, or with
// "--time W H ROUNDS" the time of one frame per effect.
#include "digestrun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); // the same bytes as elsewhere: no carriage returns
#endif
    auto write = [](const char* text, int length) { std::fwrite(text, 1, size_t(length), stdout); };
    if (argc == 5 && std::strcmp(argv[1], "--time") == 0) {
        const velmix::digest::Size size{std::atoi(argv[2]), std::atoi(argv[3]), false, true};
        if (size.width < 1 || size.height < 1 || size.width > 8192 || size.height > 8192)
            return 2;
        auto now = [] {
            using namespace std::chrono;
            return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
        };
        velmix::digest::timeEffects(size, std::atoi(argv[4]), now, write);
        return 0;
    }
    return velmix::digest::runDigests(write) == 0 ? 0 : 1;
}
