// printf's %g (six significant digits) for the large matrix and table files,
// byte for byte, without printf's cost.
#ifndef COMMON_NUMBERFORMAT_H
#define COMMON_NUMBERFORMAT_H

// Writes x as printf("%g", x) would (at most 16 characters, no terminating
// zero) from out on and returns the end. x must be finite. The 16 bytes
// from out on must be writable: bytes past the end returned may be
// overwritten.
char* format_g6(char* out, double x);

#endif
