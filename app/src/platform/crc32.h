#pragma once

#include <QtGlobal>

#include <cstddef>

namespace zembora {

// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, initial value and result inverted), as zlib.
// `crc` continues an earlier result.
quint32 crc32(const void *data, std::size_t size, quint32 crc = 0);

} // namespace zembora
