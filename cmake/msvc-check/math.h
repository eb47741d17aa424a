// Wine's MSVC-style math.h lacks the long double functions, erfc and nexttoward that libc++
// names; declarations are enough for a syntax-only check.
#pragma once
#include_next <math.h>

#ifdef __cplusplus
extern "C" {
#endif
// Single-argument long double counterparts of the double functions, with their C99 prototypes; the
// extern "C" block keeps the names unmangled, as the C library's own are.
long double acosl(long double);
long double asinl(long double);
long double atanl(long double);
long double coshl(long double);
long double cosl(long double);
long double expl(long double);
long double fabsl(long double);
long double floorl(long double);
long double ceill(long double);
long double logl(long double);
long double log10l(long double);
long double sinl(long double);
long double sinhl(long double);
long double sqrtl(long double);
long double tanl(long double);
long double tanhl(long double);
long double acoshl(long double);
long double asinhl(long double);
long double atanhl(long double);
long double cbrtl(long double);
long double erfl(long double);
long double erfcl(long double);
long double exp2l(long double);
long double expm1l(long double);
long double lgammal(long double);
long double log1pl(long double);
long double log2l(long double);
long double logbl(long double);
long double nearbyintl(long double);
long double rintl(long double);
long double roundl(long double);
long double tgammal(long double);
long double truncl(long double);
// Two-operand forms, both long double; atan2l takes y before x, as atan2 does.
long double atan2l(long double, long double);
long double fmodl(long double, long double);
long double powl(long double, long double);
long double copysignl(long double, long double);
long double fdiml(long double, long double);
long double fmaxl(long double, long double);
long double fminl(long double, long double);
long double hypotl(long double, long double);
long double nextafterl(long double, long double);
long double remainderl(long double, long double);
// frexpl stores the binary exponent through the int pointer (8.0 gives 0.5 and 4), and modfl
// stores the integral part and returns the fraction (3.25 gives 3 and returns 0.25).
long double frexpl(long double, int*);
long double ldexpl(long double, int);
long double modfl(long double, long double*);
long double fmal(long double, long double, long double);
// These return integer types: ilogbl an int exponent, the rounding ones long or long long.
int ilogbl(long double);
long long llrintl(long double);
long long llroundl(long double);
long lrintl(long double);
long lroundl(long double);
long double nanl(const char*);
long double nexttowardl(long double, long double);
// remquol also writes the low bits of the quotient, with its sign, through the int pointer.
long double remquol(long double, long double, int*);
// Both multiply by two to the given power; scalblnl takes the exponent as long, scalbnl as int.
long double scalblnl(long double, long);
long double scalbnl(long double, int);
double erfc(double);
float erfcf(float);
// The direction argument is long double in every nexttoward form.
double nexttoward(double, long double);
float nexttowardf(float, long double);
#ifdef __cplusplus
}
#endif
