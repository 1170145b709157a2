#pragma once
/*
 * Mordax: the text cipher library (libMordax.so). C exports, plain names.
 *
 * The cipher is two-key triple DES in ECB mode in the library's own bit
 * convention (crypto::DesVariant::TextCipher); what DesEn wrote only
 * DesDe reads back. Texts are byte strings ended by a zero byte (GBK for
 * Chinese text); the library only sees bytes.
 *
 * Every export that writes text takes the size of the caller's buffer in
 * bytes (terminating zero included) as its last argument and refuses output
 * that does not fit. The callers' room of 1024 bytes holds the cipher text of
 * up to 504 bytes of text (63 blocks).
 *
 * Key: 16 bytes (K1 = bytes 1-8, K2 = bytes 9-16), a setting of the
 * installation, read afresh on every call from the file "ini/mordax.key"
 * under the installation folder: $FI_INSTALL_DIR when set, else the current
 * folder. The file holds 32 hex digits and must be readable by its owner only
 * (mode 0600 or narrower); a file open to group or others, a link, a FIFO
 * or anything else but a regular file is refused without waiting on it. When
 * the file is missing and the "ini" folder exists, the library creates it
 * (mode 0600) with the installation default 3a7c19e85b2f46d0c1e9877a04f35b62.
 * Changing the key makes texts stored under the old key unreadable.
 *
 * No exception ever leaves an export: a failure the library did not foresee
 * (memory exhausted, say by a room claimed far larger than it is) answers the
 * export's failure result (DesEn/DesDe MORDAX_NO_ROOM, ReadBinaryFile and
 * Asc2Str -1, GetUSBFile 0) with out emptied. The library keeps no state
 * between calls, so calls from several threads need no lock.
 */
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MORDAX_EXPORT __attribute__((visibility("default")))

/* Result codes of DesEn and DesDe. */
#define MORDAX_OK 0
#define MORDAX_NO_ROOM (-1) /* a pointer is missing or the output does not fit */
#define MORDAX_NOT_HEX (-2) /* DesDe: a character is not 0-9, a-f or A-F */
#define MORDAX_NO_KEY (-3)  /* the key setting cannot be read or created */

/* Enciphers the bytes of str (zero bytes complete the last 8-byte block) and
 * writes the cipher text as lower-case hex, 16 digits per block, then a zero
 * byte. Needs 2 * (n rounded up to 8) + 1 bytes of out. An empty text gives an
 * empty result. On any failure out receives an empty text (when outSize > 0). */
MORDAX_EXPORT int DesEn(const char* str, char* out, size_t outSize);

/* Deciphers hex text (either case) written by DesEn and writes the bytes up
 * to the first zero byte, then a zero byte. An odd last digit becomes the low
 * half of one byte more, outside the deciphered blocks. Non-hex input is
 * refused. On any failure out receives an empty text (when outSize > 0). */
MORDAX_EXPORT int DesDe(const char* str, char* out, size_t outSize);

/* Every byte of the file as two lower-case hex digits, then a zero byte.
 * Only regular files are read (a FIFO or device is not waited on).
 * 0 done; -1 the file cannot be opened for reading (out untouched);
 * -2 out missing or too small for 2 * size + 1 bytes (out emptied). */
MORDAX_EXPORT int ReadBinaryFile(const char* path, char* out, size_t outSize);

/* Looks for the marker file of `kind` (0 "SBSY.BIN", 1 "MXSY.BIN",
 * 2 "RJYSY.BIN", 3 "FPSYSY.BIN") at the root of each fixed disk, in the order
 * of the system's mount table, and writes the first such root (its mount
 * point followed by "/"). Fixed disks are mounts of local block devices that
 * the kernel does not flag removable; CD/DVD, loop, RAM and network file
 * systems are never looked at. 1 found; 0 not found or kind above 3 (out
 * untouched); -1 found but out is missing or too small (out emptied). */
MORDAX_EXPORT int GetUSBFile(unsigned int kind, char* out, size_t outSize);

/* The bytes that the hex digits spell, then a zero byte; needs
 * (m + 1) / 2 + 1 bytes. Characters other than 0-9 and a-f count their code
 * minus 55, as the callers have always relied on; an odd last digit becomes a
 * byte with high half 0. 0 done; -1 out missing or too small (out emptied). */
MORDAX_EXPORT int Asc2Str(const char* hex, char* out, size_t outSize);

/* The value of the hex digits modulo 2^32 (only the last eight count);
 * other characters count their code minus 55 as a signed byte. */
MORDAX_EXPORT int BHex2Int(const char* hex);

#ifdef __cplusplus
}
#endif
