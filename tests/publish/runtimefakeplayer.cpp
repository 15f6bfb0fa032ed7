// Stands in for the player in a runtime tree: prints its arguments, its environment and the
// files it holds open.
#include <cstdio>
#include <dirent.h>
#include <string>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        std::printf("arg %s\n", argv[i]);
    for (char** e = environ; *e; ++e)
        std::printf("env %s\n", *e);
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (dirent* e = ::readdir(fds)) {
            char target[4096];
            const std::string link = std::string("/proc/self/fd/") + e->d_name;
            ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
            if (n > 0)
                std::printf("fd %.*s\n", static_cast<int>(n), target);
        }
        ::closedir(fds);
    }
    return 0;
}
