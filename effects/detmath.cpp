#include "effects/detmath.h"

namespace velmix::fx {

namespace {

// pi/2 in three parts of 33 bits, so that k * part is exact for the arguments the effects use.
constexpr double kPio2a = 1.57079632673412561417e+00;
constexpr double kPio2b = 6.07710050630396597660e-11;
constexpr double kPio2c = 2.02226624871116645580e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPio2 = 1.57079632679489655800e+00;

// sin and cos on -pi/4..pi/4 (the classic minimax polynomials, below one unit in the last
// place of a double).
double sinKernel(double x) {
    const double z = x * x;
    const double r = 8.33333333332248946124e-03 +
                     z * (-1.98412698298579493134e-04 +
                          z * (2.75573137070700676789e-06 +
                               z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)));
    return x + x * z * (-1.66666666666666324348e-01 + z * r);
}

double cosKernel(double x) {
    const double z = x * x;
    const double r =
        z * (4.16666666666666019037e-02 +
             z * (-1.38888888888741095749e-03 +
                  z * (2.48015872894767294178e-05 +
                       z * (-2.75573143513906633035e-07 +
                            z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    return 1.0 - 0.5 * z + z * r;
}

// x = k * pi/2 + r with |r| <= pi/4; returns r and sets the quadrant k mod 4.
double reduce(double x, int* quadrant) {
    const double t = x * kTwoOverPi;
    const long long n = static_cast<long long>(t < 0 ? t - 0.5 : t + 0.5);
    const double k = double(n);
    *quadrant = int(n & 3);
    return ((x - k * kPio2a) - k * kPio2b) - k * kPio2c;
}

// asin on -0.5..0.5 by its series, whose terms shrink at least fourfold each.
double asinSeries(double z) {
    const double z2 = z * z;
    double power = z, coefficient = 1.0, sum = z;
    for (int n = 1; n < 40; ++n) {
        coefficient *= double(2 * n - 1) / double(2 * n);
        power *= z2;
        sum += coefficient * power / double(2 * n + 1);
    }
    return sum;
}

} // namespace

float sin(float x) {
    int q = 0;
    const double r = reduce(double(x), &q);
    switch (q) {
    case 0:
        return float(sinKernel(r));
    case 1:
        return float(cosKernel(r));
    case 2:
        return float(-sinKernel(r));
    default:
        return float(-cosKernel(r));
    }
}

float cos(float x) {
    int q = 0;
    const double r = reduce(double(x), &q);
    switch (q) {
    case 0:
        return float(cosKernel(r));
    case 1:
        return float(-sinKernel(r));
    case 2:
        return float(-cosKernel(r));
    default:
        return float(sinKernel(r));
    }
}

float asin(float x) {
    const double a = __builtin_fabs(double(x));
    double r;
    if (a <= 0.5)
        r = asinSeries(a);
    else // asin(a) = pi/2 - 2 asin(sqrt((1 - a) / 2))
        r = kPio2 - 2.0 * asinSeries(__builtin_sqrt((1.0 - a) * 0.5));
    return float(x < 0.f ? -r : r);
}

float hypot(float x, float y) {
    // The squares of floats are exact in double; one rounding for the sum, one for the root.
    return float(__builtin_sqrt(double(x) * double(x) + double(y) * double(y)));
}

} // namespace velmix::fx
