// Stands in for the player in a runtime tree: prints its arguments and environment.
#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        std::printf("arg %s\n", argv[i]);
    for (char** e = environ; *e; ++e)
        std::printf("env %s\n", *e);
    return 0;
}
