#pragma once
/*
 * Ventam: the AES buffer cipher library (libVentam.so). Its one export is a
 * C++ function, exported under its decorated name (_Z7GetDataPhiS_).
 *
 * GetData enciphers len bytes of data and writes to out:
 *   bytes 0-15   header, low bytes of the 1st, 3rd, ... 31st pseudo-random
 *                draw of the call; bytes 16-31 those of the 2nd, 4th, ... 32nd
 *                (the generator is seeded with the whole seconds since 1970)
 *   then         the input's whole 16-byte blocks, each enciphered with
 *                AES-128 on its own (ECB), and last the remaining r bytes
 *                followed by p = 16 - r bytes of value p, enciphered.
 * It returns the number of bytes written, 32 + 16 * (len / 16 + 1); out must
 * hold that many and must not overlap data, which is only read.
 *
 * Key: 16 bytes, a setting of the installation, read on every call from
 * "ini/ventam.key" under the installation folder ($FI_INSTALL_DIR when set,
 * else the current folder): 32 hex digits, readable by its owner only. When
 * the file is missing and the "ini" folder exists, it is created (mode 0600)
 * with a key from the system's secure random source.
 *
 * Failures write nothing and return a negative code.
 *
 * No program of the system loads this library.
 */

#define VENTAM_EXPORT __attribute__((visibility("default")))

#define VENTAM_BAD_ARGUMENT (-1) /* a pointer is missing, len is negative or its output exceeds INT_MAX */
#define VENTAM_NO_KEY (-2)       /* the key setting cannot be read or created */
#define VENTAM_FAILED (-3)       /* the cipher could not be set up */

VENTAM_EXPORT int GetData(unsigned char* data, int len, unsigned char* out);
