/*
 * Computes the CRC-32 declared in the header sixteen bytes at a time, using sixteen lookup tables
 * built at compile time, then handles the remaining bytes one at a time. The register is inverted
 * on entry and on exit, so passing an earlier result as `crc` continues the checksum over more
 * data.
 */
#include "platform/crc32.h"

#include <array>

namespace zembora {

namespace {

constexpr int kSlices = 16;

// Slicing by sixteen: table s gives the CRC of a byte followed by s zero bytes. Built at compile time.
constexpr std::array<std::array<quint32, 256>, kSlices> makeTables()
{
    // Table 0 is the usual bytewise table: eight reflected shifts with the polynomial per byte
    // value.
    std::array<std::array<quint32, 256>, kSlices> t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (quint32 i = 0; i < 256; ++i)
        for (int s = 1; s < kSlices; ++s)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr auto kTables = makeTables();

inline quint32 load32(const unsigned char *p)
{
    // A little-endian load, independent of host byte order and alignment, which matches the
    // reflected bit order.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

} // namespace

quint32 crc32(const void *data, std::size_t size, quint32 crc)
{
    const auto *p = static_cast<const unsigned char *>(data);
    const auto &t = kTables;
    quint32 c = ~crc;
    while (size >= 16) {
        // Only the first word carries the running CRC. The first byte, with the most bytes after
        // it, uses table 15.
        const quint32 a = c ^ load32(p);
        const quint32 b = load32(p + 4);
        const quint32 d = load32(p + 8);
        const quint32 e = load32(p + 12);
        c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24]
            ^ t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24]
            ^ t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^ t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24]
            ^ t[3][e & 0xFF] ^ t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^ t[0][e >> 24];
        p += 16;
        size -= 16;
    }
    while (size--)
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

} // namespace zembora
