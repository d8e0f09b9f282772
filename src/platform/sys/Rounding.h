#pragma once
// Rounding to the nearest, a half going to the even neighbour: money to kopecks, areas to 4
// decimals.

namespace sys {

// The nearest whole number, ties to even (2.5 gives 2, 3.5 gives 4).
double roundHalfEven(double value);
long double roundHalfEven(long double value);

// Scales by 10^decimals, rounds half to even and scales back. The scaled value is kept in
// extended precision, so that 2.675 is seen as the 2.67499… it is stored as.
double roundTo(double value, int decimals);

inline double roundMoney(double value) {
    return roundTo(value, 2);
}
inline double roundArea(double value) {
    return roundTo(value, 4);
}

} // namespace sys
