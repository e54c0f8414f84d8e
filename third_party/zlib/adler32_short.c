/* The Adler-32 checksum of zlib streams, for the Windows programs' inflate: the same
 * function as zlib's adler32.c, a plain byte loop instead of its sixteen-fold unrolled
 * one (about 600 bytes shorter). The sums are reduced every NMAX bytes, as there: NMAX
 * is the largest n with 255n(n+1)/2 + (n+1)(65535) below 2^32, so that even start
 * values above BASE, which zlib also accepts, cannot overflow.
 */
#include "zlib.h"

#define BASE 65521U /* largest prime smaller than 65536 */
#define NMAX 5552

uLong ZEXPORT adler32_z(uLong adler, const Bytef *buf, z_size_t len) {
    unsigned long sum2 = (adler >> 16) & 0xffff;
    adler &= 0xffff;
    if (buf == Z_NULL) return 1L;
    while (len > 0) {
        z_size_t n = len < NMAX ? len : NMAX;
        len -= n;
        do {
            adler += *buf++;
            sum2 += adler;
        } while (--n);
        adler %= BASE;
        sum2 %= BASE;
    }
    return adler | (sum2 << 16);
}

uLong ZEXPORT adler32(uLong adler, const Bytef *buf, uInt len) {
    return adler32_z(adler, buf, len);
}
