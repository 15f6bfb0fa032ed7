#pragma once
// The effects as they were drawn before the pixel library, behind a plain interface so that
// the benchmark does not see the old headers.
#include <QImage>

namespace effects_before {

struct Effect;
// A new effect of that class with its defaults (the random one seeded with `seed`), or null.
Effect* create(const char* className, unsigned seed);
void render(Effect* effect, const QImage& from, const QImage& to, double progress, QImage& out);
void destroy(Effect* effect);

} // namespace effects_before
