// The digest program for a hosted target (Linux, Windows): prints the digest lines, or with
// "--time W H ROUNDS" the time of one frame per effect (processor time on Linux, wall time
// elsewhere).
#include "digestrun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
        // Processor time of this thread where there is such a clock, so that other work on a
        // shared machine does not count.
        auto now = [] {
#ifdef __linux__
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
#else
            using namespace std::chrono;
            return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
#endif
        };
        velmix::digest::timeEffects(size, std::atoi(argv[4]), now, write);
        return 0;
    }
    return velmix::digest::runDigests(write) == 0 ? 0 : 1;
}
