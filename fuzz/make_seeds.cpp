// Writes the transition stream fuzz target's seeds: the stream of every class, with its
// defaults and with every setting moved off its default.
// Usage: fuzz_transition_seeds DIR
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/transition.h"

#include <cstdio>
#include <QDir>
#include <QFile>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_transition_seeds DIR\n");
        return 1;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const QByteArray& name : velmix::transitionClassNames()) {
        auto effect = velmix::createTransitionClass(name);
        for (const char* variant : {"default", "changed"}) {
            if (variant[0] == 'c')
                for (int i = 0; i < int(effect->properties().size()); ++i)
                    effect->setValue(i, effect->properties()[size_t(i)].maximum > 0
                                            ? effect->properties()[size_t(i)].maximum
                                            : 1);
            QFile file(dir.filePath(QString::fromLatin1(name + '-' + variant)));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(velmix::writeTransitionStream(*effect)) < 0) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                return 1;
            }
        }
    }
    return 0;
}
