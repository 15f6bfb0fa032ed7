#pragma once
// Trigonometry that gives the same bits on every target. The C libraries' sin, cos, asin and
// hypot may differ in the last bit between glibc, mingw and WebAssembly; these work in double
// precision with fixed polynomials and round once to float, so they are correctly rounded for
// all but a vanishing few arguments and identical everywhere. Square roots are the processor's
// (correctly rounded on every target).

namespace velmix::fx {

float sin(float x);
float cos(float x);
float asin(float x); // x within -1..1
float hypot(float x, float y);

inline float sqrt(float x) {
    return __builtin_sqrtf(x);
}
inline float fabs(float x) {
    return __builtin_fabsf(x);
}
// Rounds half away from zero, like std::lround, for |x| below 2^31.
inline long lround(float x) {
    const float a = fabs(x);
    long r = long(a);
    if (a - float(r) >= 0.5f)
        ++r;
    return x < 0.f ? -r : r;
}

} // namespace velmix::fx
