/*
 * halfEven compares the part above the floor with one half and settles an exact half by the parity
 * of the floor; roundTo applies it to the scaled value in long double.
 */
#include "platform/sys/Rounding.h"

#include <cmath>

namespace sys {

namespace {

template <typename Float> Float halfEven(Float value) {
    const Float below = std::floor(value);
    const Float fraction = value - below;
    if (fraction > Float(0.5)) return below + 1;
    if (fraction < Float(0.5)) return below;
    // -2.5 has floor -3 and fraction 0.5; -3 is odd, so the result is -2.
    return std::fmod(below, Float(2)) == 0 ? below : below + 1;
}

} // namespace

double roundHalfEven(double value) {
    return halfEven(value);
}

long double roundHalfEven(long double value) {
    return halfEven(value);
}

double roundTo(double value, int decimals) {
    const long double scale = std::pow(10.0L, decimals);
    return static_cast<double>(halfEven(static_cast<long double>(value) * scale) / scale);
}

} // namespace sys
