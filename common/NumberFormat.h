// printf's %g (six significant digits) for the large matrix and table files,
// byte for byte, without printf's cost.
#ifndef COMMON_NUMBERFORMAT_H
#define COMMON_NUMBERFORMAT_H

// Writes x as printf("%g", x) would (at most 16 characters, no terminating
// zero) from out on and returns the end. x must be finite.
char* format_g6(char* out, double x);

#endif
