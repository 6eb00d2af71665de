/*
 * Encodes box values and frames into bytes and decodes them back, checking every bound on the way
 * in. appendValueAt walks a value tree recursively under a depth limit. appendFrame wraps one
 * value in a frame: a length placeholder, the key, the value, then the patched length and a
 * CRC-32, rolling the buffer back if anything throws. Reader walks a bounded byte range and clears
 * its ok flag on any impossible field, so callers check once at the end. readFrame verifies length
 * and CRC before decoding. TextCache shares key texts across records, and FrameChain checks frames
 * fed in pieces, keeping its phase and any partial 4-byte field between calls.
 */
#include "platform/box_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/box_error.h"
#include "platform/crc32.h"

// Typed values:
//   0 null | 1 integer: f64 (read back with the fraction dropped) | 2 real: f64 | 3 bool: u8 (non-zero true)
//   4 text: u32 n + UTF-8 | 5 bytes: u32 n + bytes | 6 integer list: u32 n + n f64 | 7 real list: u32 n + n f64
//   8 bool list: u32 n + n u8 | 9 text list: u32 n + n (u32 m + UTF-8) | 10 list: u32 n + n typed values
//   11 map: u32 n + n (typed key, typed value) in map order | 12 references: not supported, read as damage
//   16 local date-time (read only): f64 ms since 1970 | 17 big integer: u8 n + n decimal characters
//   18 date-time: f64 ms since 1970 UTC (floored) + u8 (1 UTC, 0 local)
namespace zembora::boxformat {

namespace {

// Numbers 12 to 15 and anything above 18 have no case in Reader::value, so reading one fails.
enum Type : quint8 {
    TNull = 0,
    TInteger = 1,
    TReal = 2,
    TBool = 3,
    TText = 4,
    TBytes = 5,
    TIntegerList = 6,
    TRealList = 7,
    TBoolList = 8,
    TTextList = 9,
    TList = 10,
    TMap = 11,
    TLocalDateTime = 16,
    TBigInteger = 17,
    TDateTime = 18,
};

// Milliseconds beyond this (about 275,000 years either side of 1970) are not a date-time.
constexpr double kMaxMsecs = 8.64e15;

void putU8(QByteArray &out, quint8 v)
{
    out.append(char(v));
}

// Little-endian: 0x01020304 is written as bytes 04 03 02 01, the order Reader::u32 and readU32
// rebuild.
void putU32(QByteArray &out, quint32 v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.append(b, 4);
}

// Copies the double's bit pattern through memcpy and writes it low byte first; Reader::f64
// rebuilds it from byte 7 down, so the bits come back unchanged.
void putF64(QByteArray &out, double d)
{
    quint64 v;
    std::memcpy(&v, &d, 8);
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = char(v >> (8 * i));
    out.append(b, 8);
}

// Every u32 count and the frame length pass through here, so a size above 4,294,967,295 throws
// instead of wrapping.
quint32 checkedCount(qsizetype n)
{
    if (quint64(n) > 0xFFFFFFFFu)
        throw BoxError(QStringLiteral("A box value is too large"));
    return quint32(n);
}

// The count is of UTF-8 bytes, not characters: "é" is stored with count 2.
void putText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    putU32(out, checkedCount(utf8.size()));
    out.append(utf8);
}

void putInteger(QByteArray &out, qint64 v)
{
    // 2^53 itself is exact in a double and is allowed; 2^53 + 1 would round to 2^53 and is
    // refused.
    constexpr qint64 limit = qint64(1) << 53;
    if (v > limit || v < -limit)
        throw BoxError(QStringLiteral("The integer %1 is beyond 2^53 and cannot be stored exactly").arg(v));
    putF64(out, double(v));
}

void appendValueAt(QByteArray &out, const BoxValue &value, int depth)
{
    // Depth starts at 0 for the top value, so levels 0 to kMaxDepth are written; Reader::value
    // uses the same bound, so whatever is written can be read back.
    if (depth > kMaxDepth)
        throw BoxError(QStringLiteral("A box value is nested too deeply"));
    using K = BoxValue::Kind;
    switch (value.kind()) {
    case K::Null:
        putU8(out, TNull);
        return;
    case K::Integer:
        putU8(out, TInteger);
        putInteger(out, value.toInteger());
        return;
    case K::Real:
        putU8(out, TReal);
        putF64(out, value.toReal());
        return;
    case K::Bool:
        putU8(out, TBool);
        putU8(out, value.toBool() ? 1 : 0);
        return;
    case K::Text:
        putU8(out, TText);
        putText(out, value.toText());
        return;
    case K::Bytes: {
        const QByteArray b = value.toBytes();
        putU8(out, TBytes);
        putU32(out, checkedCount(b.size()));
        out.append(b);
        return;
    }
    case K::IntegerList: {
        const QList<qint64> l = value.toIntegerList();
        putU8(out, TIntegerList);
        putU32(out, checkedCount(l.size()));
        for (qint64 v : l)
            putInteger(out, v);
        return;
    }
    case K::RealList: {
        const QList<double> l = value.toRealList();
        putU8(out, TRealList);
        putU32(out, checkedCount(l.size()));
        for (double v : l)
            putF64(out, v);
        return;
    }
    case K::BoolList: {
        const QList<bool> l = value.toBoolList();
        putU8(out, TBoolList);
        putU32(out, checkedCount(l.size()));
        for (bool v : l)
            putU8(out, v ? 1 : 0);
        return;
    }
    case K::TextList: {
        const QStringList l = value.toTextList();
        putU8(out, TTextList);
        putU32(out, checkedCount(l.size()));
        for (const QString &v : l)
            putText(out, v);
        return;
    }
    // Each element carries its own type byte, so one list may mix kinds.
    case K::List: {
        const BoxValue::List &l = value.toList();
        putU8(out, TList);
        putU32(out, checkedCount(qsizetype(l.size())));
        for (const BoxValue &v : l)
            appendValueAt(out, v, depth + 1);
        return;
    }
    // Keys and values are both full typed values, written in the map's own order, which the reader
    // keeps.
    case K::Map: {
        const BoxValue::Map &m = value.toMap();
        putU8(out, TMap);
        putU32(out, checkedCount(qsizetype(m.size())));
        for (const BoxValue::Entry &e : m) {
            appendValueAt(out, e.first, depth + 1);
            appendValueAt(out, e.second, depth + 1);
        }
        return;
    }
    case K::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            throw BoxError(QStringLiteral("An invalid date-time cannot be stored"));
        putU8(out, TDateTime);
        putF64(out, double(dt.toMSecsSinceEpoch()));
        // Only Qt::UTC writes flag 1; any other time spec writes 0 and reads back as local time.
        putU8(out, dt.timeSpec() == Qt::UTC ? 1 : 0);
        return;
    }
    case K::BigInteger: {
        const QByteArray digits = value.bigIntegerDigits();
        // The reader takes a u8 count, passes the characters to BoxValue::bigInteger, and turns a
        // BoxError from it into damage.
        putU8(out, TBigInteger);
        putU8(out, quint8(digits.size()));
        out.append(digits);
        return;
    }
    }
}

bool isAscii(const unsigned char *p, qsizetype n)
{
    // ORs all bytes together, eight at a time and then one at a time, and tests every high bit
    // once; an empty range counts as ASCII.
    quint64 any = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        any |= w;
    }
    for (; i < n; ++i)
        any |= p[i];
    return (any & 0x8080808080808080ull) == 0;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const unsigned char *p, qsizetype n)
{
    if (isAscii(p, n))
        return true;
    const unsigned char *end = p + n;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        quint32 cp;
        // Leads 0xC0 and 0xC1 (always overlong), 0xF5 and above, and stray continuation bytes 0x80
        // to 0xBF all reach the else and fail.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // end - p includes the lead byte, so a lead needing 2 continuation bytes requires at least
        // 3 bytes left.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Two-byte forms need no check here, since leads from 0xC2 cannot be overlong. E0 80 80
        // decodes to 0, below 0x800, so it is overlong; ED A0 80 decodes to 0xD800, a surrogate.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        p += extra + 1;
    }
    return true;
}

// Reads typed values from a bounded range; any impossible field clears `ok` and the rest reads as zeros.
class Reader {
public:
    Reader(const char *data, qsizetype size, TextCache *cache = nullptr)
        : m_p(reinterpret_cast<const unsigned char *>(data)), m_end(m_p + size), m_cache(cache)
    {
    }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_p == m_end; }
    qsizetype left() const { return m_end - m_p; }

    const unsigned char *take(qsizetype n)
    {
        // Once one take fails, every later take fails too, so a caller can read on and test ok()
        // once; a negative n fails as well.
        if (!m_ok || n < 0 || left() < n) {
            m_ok = false;
            return nullptr;
        }
        const unsigned char *p = m_p;
        m_p += n;
        return p;
    }

    quint8 u8()
    {
        const unsigned char *p = take(1);
        return p ? p[0] : 0;
    }

    quint32 u32()
    {
        const unsigned char *p = take(4);
        return p ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24 : 0;
    }

    double f64()
    {
        const unsigned char *p = take(8);
        if (!p)
            return 0;
        quint64 v = 0;
        // Builds the 64-bit word from byte 7 down, undoing putF64's little-endian order.
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | p[i];
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }

    // A u32 element count whose elements need at least `each` bytes apiece.
    quint32 count(qsizetype each)
    {
        // Checks the claimed count against the bytes left before anything is reserved: with 10
        // bytes left, an integer list claiming 2 elements (16 bytes) fails. A forged huge count
        // therefore never reaches reserve, and the 64-bit product cannot overflow.
        const quint32 n = u32();
        if (m_ok && quint64(n) * quint64(each) > quint64(left()))
            m_ok = false;
        return m_ok ? n : 0;
    }

    QString utf8(qsizetype n)
    {
        const unsigned char *p = take(n);
        if (!p)
            return QString();
        // Uses the strict check rather than trusting fromUtf8, so malformed text fails the read
        // instead of being decoded.
        if (!isValidUtf8(p, n)) {
            m_ok = false;
            return QString();
        }
        return QString::fromUtf8(reinterpret_cast<const char *>(p), n);
    }

    // A map key: a text key repeats from record to record, so its decoded form is shared.
    BoxValue key(int depth, quint32 slot)
    {
        // Peeks without moving m_p, so when it falls back to value() the type byte is read again
        // from the start.
        if (!m_cache || left() < 5 || *m_p != TText)
            return value(depth);
        const unsigned char *p = m_p + 1;
        const quint32 n = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
        // Compared in 64 bits so a count near 2^32 cannot wrap. Invalid UTF-8 also goes to
        // value(), which then fails on it.
        if (qint64(n) > left() - 5 || !isValidUtf8(p + 4, n))
            return value(depth);
        // Skips the type byte, the count and the text at once: the same bytes value() would have
        // taken.
        m_p += 5 + n;
        return BoxValue(m_cache->text(reinterpret_cast<const char *>(p + 4), n, slot));
    }

    QString text() { return utf8(qsizetype(u32())); }

    qint64 integer()
    {
        const double d = f64();
        // Finite and within qint64: the fraction is dropped. Anything else is not an integer.
        if (!std::isfinite(d) || std::fabs(d) >= 9223372036854775808.0) {
            m_ok = false;
            return 0;
        }
        return qint64(d);
    }

    QDateTime dateTime(double msecs, bool utc)
    {
        // Flooring keeps fractions out of the integer conversion: 1.5 becomes 1 and -1.5 becomes
        // -2.
        const double ms = std::floor(msecs);
        if (!std::isfinite(ms) || std::fabs(ms) > kMaxMsecs) {
            m_ok = false;
            return QDateTime();
        }
        return QDateTime::fromMSecsSinceEpoch(qint64(ms), utc ? Qt::UTC : Qt::LocalTime);
    }

    BoxValue value(int depth)
    {
        // Clearing the flag first makes the u8 below take nothing, so the function returns an
        // empty value.
        if (depth > kMaxDepth)
            m_ok = false;
        const quint8 type = u8();
        if (!m_ok)
            return BoxValue();
        switch (type) {
        case TNull:
            return BoxValue();
        case TInteger:
            return BoxValue(integer());
        case TReal:
            return BoxValue(f64());
        case TBool:
            return BoxValue(u8() != 0);
        case TText:
            return BoxValue(text());
        case TBytes: {
            const quint32 n = count(1);
            const unsigned char *p = take(n);
            return BoxValue::bytes(p ? QByteArray(reinterpret_cast<const char *>(p), n) : QByteArray());
        }
        case TIntegerList: {
            // Each element is an 8-byte f64, so the count is checked at 8 bytes apiece.
            const quint32 n = count(8);
            QList<qint64> l;
            l.reserve(n);
            // Stops at the first failure; the partial list is returned, but ok() is already false.
            for (quint32 i = 0; i < n && m_ok; ++i)
                l.append(integer());
            return BoxValue::integerList(std::move(l));
        }
        case TRealList: {
            const quint32 n = count(8);
            QList<double> l;
            l.reserve(n);
            for (quint32 i = 0; i < n && m_ok; ++i)
                l.append(f64());
            return BoxValue::realList(std::move(l));
        }
        case TBoolList: {
            const quint32 n = count(1);
            QList<bool> l;
            l.reserve(n);
            for (quint32 i = 0; i < n && m_ok; ++i)
                l.append(u8() != 0);
            return BoxValue::boolList(std::move(l));
        }
        case TTextList: {
            // Each text needs at least its 4-byte count.
            const quint32 n = count(4);
            QStringList l;
            l.reserve(n);
            for (quint32 i = 0; i < n && m_ok; ++i)
                l.append(text());
            return BoxValue::textList(std::move(l));
        }
        case TList: {
            // Each element needs at least its type byte.
            const quint32 n = count(1);
            BoxValue::List l;
            l.reserve(n);
            for (quint32 i = 0; i < n && m_ok; ++i)
                l.push_back(value(depth + 1));
            return BoxValue::list(std::move(l));
        }
        case TMap: {
            // A key and a value need at least one type byte each.
            const quint32 n = count(2);
            BoxValue::Map m;
            m.reserve(n);
            for (quint32 i = 0; i < n && m_ok; ++i) {
                BoxValue::Entry &e = m.emplace_back();
                // The entry's index is its TextCache slot, so keys in a repeated order hit the
                // slot check.
                e.first = key(depth + 1, i);
                e.second = value(depth + 1);
            }
            return BoxValue::map(std::move(m));
        }
        // Read only: appendValueAt always writes date-times as type 18.
        case TLocalDateTime:
            return BoxValue(dateTime(f64(), false));
        case TBigInteger: {
            const quint8 n = u8();
            const unsigned char *p = take(n);
            if (!p)
                return BoxValue();
            try {
                return BoxValue::bigInteger(QByteArray(reinterpret_cast<const char *>(p), n));
            } catch (const BoxError &) {
                m_ok = false;
                return BoxValue();
            }
        }
        case TDateTime: {
            const double ms = f64();
            const bool utc = u8() != 0;
            return BoxValue(dateTime(ms, utc));
        }
        default: // 12 (references) and unknown types
            m_ok = false;
            return BoxValue();
        }
    }

private:
    const unsigned char *m_p;
    const unsigned char *m_end;
    TextCache *m_cache;
    bool m_ok = true;
};

// Reads without a bounds check; both callers first make sure four bytes are there.
quint32 readU32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

} // namespace

void appendValue(QByteArray &out, const BoxValue &value)
{
    appendValueAt(out, value, 0);
}

void appendFrame(QByteArray &out, const BoxKey &key, const BoxValue *value)
{
    // Layout: a length placeholder, the key, an optional value, then the real length patched in
    // and a CRC appended. An integer key with no value gives 4 + 1 + 4 + 4 = 13.
    const qsizetype start = out.size();
    try {
        putU32(out, 0); // length, filled in below
        if (key.isInteger()) {
            putU8(out, 0);
            putU32(out, key.integer());
        } else {
            const QByteArray utf8 = key.text().toUtf8();
            if (utf8.size() > 255)
                throw BoxError(QStringLiteral("A box key may hold at most 255 bytes of UTF-8"));
            putU8(out, 1);
            putU8(out, quint8(utf8.size()));
            out.append(utf8);
        }
        if (value)
            appendValue(out, *value);
        // The length counts the 4 CRC bytes still to come.
        const quint32 length = checkedCount(out.size() - start + 4);
        for (int i = 0; i < 4; ++i)
            out[start + i] = char(length >> (8 * i));
        // The CRC covers the patched length field, so it has to be computed after the patch.
        putU32(out, crc32(out.constData() + start, size_t(out.size() - start)));
    } catch (...) {
        // Any throw, from the key check, the value encoder or checkedCount, cuts out back to where
        // this frame began.
        out.resize(start);
        throw;
    }
}

QByteArray encodeFrame(const BoxKey &key, const BoxValue *value)
{
    QByteArray out;
    out.reserve(4096);
    appendFrame(out, key, value);
    return out;
}

QString TextCache::text(const char *utf8, qsizetype n, quint32 slot)
{
    // Texts over 32 bytes bypass the cache and are decoded every time.
    if (n > kMaxLength)
        return QString::fromUtf8(utf8, n);
    // The view points into the caller's bytes, and the map and the slots keep it.
    const std::string_view bytes(utf8, size_t(n));
    // Records repeat their keys in the same order: the key at this place in the previous map comes first.
    const bool slotted = slot < kSlots;
    // One comparison when record keys repeat in the same order; otherwise the hash lookup below.
    if (slotted && m_slots[slot].first == bytes)
        return m_slots[slot].second;
    QString text;
    auto it = m_texts.find(bytes);
    if (it != m_texts.end()) {
        text = it->second;
    } else {
        text = QString::fromUtf8(utf8, n);
        // Past kMaxEntries a new text is still decoded but not stored, which bounds the map.
        if (m_texts.size() < kMaxEntries)
            m_texts.emplace(bytes, text);
    }
    if (slotted)
        m_slots[slot] = {bytes, text};
    return text;
}

std::optional<BoxValue> decodeValue(const char *data, qsizetype size, TextCache *cache)
{
    Reader r(data, size, cache);
    BoxValue v = r.value(0);
    // Bytes left over after the one value make the whole decode fail.
    if (!r.ok() || !r.atEnd())
        return std::nullopt;
    return v;
}

FrameRead readFrame(const char *data, qint64 size, qint64 offset, TextCache *cache)
{
    FrameRead result;
    const qint64 left = size - offset;
    if (left < 4)
        return result;
    const quint32 length = readU32(data + offset);
    // A length under 8 cannot hold its own length and CRC fields; that, too few bytes, or a length
    // past the data all give Stop.
    if (length < 8 || qint64(length) > left)
        return result;
    const char *frame = data + offset;
    const quint32 checksum = readU32(frame + length - 4);
    // The checksum is tested before any parsing, so from here on the length holds and Damaged
    // means skip L bytes.
    if (crc32(frame, length - 4) != checksum)
        return result;
    result.length = length;
    result.checksum = checksum;
    result.status = FrameStatus::Damaged;

    // The reader spans only the key and value: the 4 length bytes in front and the 4 CRC bytes
    // behind are left out. The key is read without the cache.
    Reader r(frame + 4, qsizetype(length) - 8);
    const quint8 keyType = r.u8();
    if (!r.ok())
        return result;
    if (keyType == 0) {
        const quint32 k = r.u32();
        if (!r.ok())
            return result;
        result.key = BoxKey(k);
    } else if (keyType == 1) {
        const quint8 n = r.u8();
        QString k = r.utf8(n);
        if (!r.ok())
            return result;
        result.key = BoxKey(k);
    } else {
        return result;
    }
    // Nothing after the key marks a delete frame: value stays empty and the status still becomes
    // Frame.
    if (!r.atEnd()) {
        // Example: L = 20 with an integer key. Reading the key uses 5 bytes, leaving 20 - 8 - 5 =
        // 7, so the value starts at 20 - 4 - 7 = 9, just past length and key.
        const qsizetype valueStart = qsizetype(length) - 4 - r.left();
        result.value = decodeValue(frame + valueStart, r.left(), cache);
        if (!result.value)
            return result;
    }
    result.status = FrameStatus::Frame;
    return result;
}

quint32 foldChecksum(quint32 digest, quint32 checksum)
{
    // Folds the checksum in as its four little-endian bytes, continuing the CRC from digest.
    const char bytes[4] = {char(checksum), char(checksum >> 8), char(checksum >> 16), char(checksum >> 24)};
    return crc32(bytes, 4, digest);
}

bool FrameChain::add(const char *data, qint64 size)
{
    // Gathers the 4-byte field that begins or ends a frame; true once it is whole.
    const auto gather = [&] {
        const int n = int(std::min<qint64>(4 - m_have, size));
        std::memcpy(m_word + m_have, data, size_t(n));
        m_have += n;
        data += n;
        size -= n;
        return m_have == 4;
    };
    while (size > 0 && !m_broken) {
        switch (m_phase) {
        case Phase::Length:
            if (!gather())
                break;
            m_length = readU32(m_word);
            // m_size - m_frameStart is what remains of the expected total, so a length that would
            // run past it breaks the chain at once.
            if (m_length < 8 || m_length > m_size - m_frameStart) {
                m_broken = true;
                break;
            }
            // Starts the CRC over the length bytes, as appendFrame's checksum does.
            m_crc = crc32(m_word, 4);
            m_bodyLeft = qint64(m_length) - 8;
            m_have = 0;
            // A length of exactly 8 has no key or value bytes, so it goes straight to the
            // checksum.
            m_phase = m_bodyLeft > 0 ? Phase::Body : Phase::Checksum;
            break;
        case Phase::Body: {
            const qint64 n = std::min(m_bodyLeft, size);
            m_crc = crc32(data, size_t(n), m_crc);
            data += n;
            size -= n;
            m_bodyLeft -= n;
            if (m_bodyLeft == 0)
                m_phase = Phase::Checksum;
            break;
        }
        case Phase::Checksum:
            if (!gather())
                break;
            if (readU32(m_word) != m_crc) {
                m_broken = true;
                break;
            }
            // Only frames whose CRC matched are folded into the digest and counted in frameStart.
            m_digest = foldChecksum(m_digest, m_crc);
            m_frameStart += m_length;
            m_have = 0;
            m_phase = Phase::Length;
            break;
        }
    }
    // Once broken, later calls take nothing and keep returning false.
    return !m_broken;
}

} // namespace zembora::boxformat
