#pragma once

#include <QByteArray>

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/box_value.h"

// The byte layout of box data files. No header; a sequence of frames, integers little-endian:
//   u32 length L (the whole frame, at least 8) | key type (0 integer, 1 text) | key (u32, or u8 n + n UTF-8
//   bytes) | typed value (absent: the frame deletes the key) | u32 CRC-32 of the first L - 4 bytes.
// A typed value is one type byte and its payload (types 0-11, 16, 17 and 18; see box_frame.cpp).
namespace zembora::boxformat {

// Nesting deeper than this is neither written nor read (a read treats it as damage).
constexpr int kMaxDepth = 256;

// Appends one typed value. Throws BoxError when the value cannot be written exactly (nested too deeply,
// an integer beyond 2^53, an invalid date-time).
void appendValue(QByteArray &out, const BoxValue &value);

// One frame that sets `key` to `*value`, or deletes `key` when `value` is null. Throws BoxError when the
// key or the value cannot be written.
QByteArray encodeFrame(const BoxKey &key, const BoxValue *value);
// The same frame appended to `out`; on a throw `out` is as before.
void appendFrame(QByteArray &out, const BoxKey &key, const BoxValue *value);

// Shares one decoded QString among equal short map keys while one file is read, so a box of records holds
// each key text once. It refers into the bytes being read: it must not outlive them.
class TextCache {
public:
    // The text of `n` bytes of valid UTF-8 at `utf8`, the key of entry `slot` of its map.
    QString text(const char *utf8, qsizetype n, quint32 slot);

private:
    static constexpr qsizetype kMaxLength = 32;
    static constexpr size_t kMaxEntries = 16384;
    static constexpr quint32 kSlots = 32;
    std::unordered_map<std::string_view, QString> m_texts;
    std::array<std::pair<std::string_view, QString>, kSlots> m_slots;
};

// Decodes one typed value that fills exactly `size` bytes; nothing when the bytes are not one.
std::optional<BoxValue> decodeValue(const char *data, qsizetype size, TextCache *cache = nullptr);

enum class FrameStatus {
    Frame,   // a whole, valid frame
    Stop,    // no frame here: too few bytes, an impossible length or a wrong checksum
    Damaged, // length and checksum are right, but the key or the value is impossible: skip L bytes
};

struct FrameRead {
    FrameStatus status = FrameStatus::Stop;
    quint32 length = 0;
    quint32 checksum = 0; // the frame's stored CRC-32, unless Stop
    BoxKey key;
    std::optional<BoxValue> value; // absent: the frame deletes the key
};

// Reads the frame at `offset` of the `size` bytes at `data`.
FrameRead readFrame(const char *data, qint64 size, qint64 offset, TextCache *cache = nullptr);

// The digest of a chain of frames: the CRC-32 of their stored checksums in file order, each folded in as
// it is read. Two chains of whole frames with equal digests hold the same bytes (but for a CRC collision).
// A CRC-32 of the bytes themselves would not tell: over whole frames, each ending in its own CRC, it depends
// on the frames' lengths alone.
quint32 foldChecksum(quint32 digest, quint32 checksum);

// Follows frames laid back to back from offset 0, given in pieces of any size: checks each frame's length
// and checksum and folds its checksum into the digest. Once a frame is not whole it takes nothing more.
class FrameChain {
public:
    // The frames are to fill exactly `size` bytes.
    explicit FrameChain(qint64 size) : m_size(size) {}

    // False once the bytes taken are not whole frames within `size`.
    bool add(const char *data, qint64 size);
    // The bytes taken were whole frames that fill `size` exactly.
    bool complete() const { return !m_broken && m_phase == Phase::Length && m_have == 0 && m_frameStart == m_size; }
    quint32 digest() const { return m_digest; }
    // Where the first frame that is not whole begins (the end of the last whole one).
    qint64 frameStart() const { return m_frameStart; }

private:
    enum class Phase { Length, Body, Checksum };
    qint64 m_size;
    qint64 m_frameStart = 0;
    Phase m_phase = Phase::Length;
    char m_word[4] = {};
    int m_have = 0;          // bytes of m_word gathered
    quint32 m_length = 0;    // of the current frame
    qint64 m_bodyLeft = 0;   // bytes between its length field and its checksum still to come
    quint32 m_crc = 0;       // of the current frame so far
    quint32 m_digest = 0;
    bool m_broken = false;
};

} // namespace zembora::boxformat
