// The box file format byte by byte: frames, typed values, checksums, key order.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "box_test_support.h"
#include "platform/box_error.h"
#include "platform/crc32.h"
#include "test_support.h"

using namespace zembora;
using zembora::test::hexBytes;

// Lets BoxValue be carried in QTest data columns.
Q_DECLARE_METATYPE(zembora::BoxValue)

namespace {

// A frame around `body` (key and value bytes) with its length and a right checksum.
QByteArray framed(const QByteArray &body)
{
    // The body is wrapped in a four-byte little-endian length that counts the whole frame (body
    // plus 8 for the length and checksum), then a little-endian CRC-32. A 3-byte body, for
    // example, gives length 11.
    QByteArray out;
    const quint32 length = quint32(body.size() + 8);
    for (int i = 0; i < 4; ++i)
        out.append(char(length >> (8 * i)));
    out.append(body);
    // The checksum covers the length bytes as well as the body, so a damaged length is caught too.
    const quint32 crc = crc32(out.constData(), size_t(out.size()));
    for (int i = 0; i < 4; ++i)
        out.append(char(crc >> (8 * i)));
    return out;
}

QDateTime utcSample()
{
    // A fixed UTC instant with milliseconds. The date-time rows check millisecond precision with
    // it, and the local row converts this same instant.
    return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
}

} // namespace

class TestBoxFormat : public QObject {
    Q_OBJECT
private slots:
    // The optional third argument continues from an earlier checksum. The 1000-byte case splits
    // unevenly at 3, and empty input yields 0.
    void checksumIsZlibCrc32()
    {
        QCOMPARE(crc32("123456789", 9), 0xCBF43926u);
        QCOMPARE(crc32("", 0), 0u);
        // Continuing a checksum equals checksumming the whole.
        QCOMPARE(crc32("6789", 4, crc32("12345", 5)), 0xCBF43926u);
        const QByteArray big(1000, 'x');
        QCOMPARE(crc32(big.constData(), 1000), crc32(big.constData() + 3, 997, crc32(big.constData(), 3)));
    }

    void framesAreByteExact()
    {
        const BoxValue seven(7);
        QCOMPARE(boxformat::encodeFrame(BoxKey("a"), &seven),
                 hexBytes("14000000 01 01 61 01 0000000000001C40 23CD733D"));
        // A null value pointer writes a removal: the key with no value bytes at all, so 4 + 3 + 4
        // = 11 bytes.
        const QByteArray removal = boxformat::encodeFrame(BoxKey("a"), nullptr);
        QCOMPARE(removal.size(), 11);
        QCOMPARE(removal, hexBytes("0B000000 01 01 61 3C8107BD"));
        // A present null value differs from a removal because it still writes a value-type byte.
        // The integer key's bytes are written low byte first.
        BoxValue none;
        QCOMPARE(boxformat::encodeFrame(BoxKey(quint32(0x01020304)), &none), hexBytes("0E000000 00 04030201 00 C4B4E900"));
    }

    void valueTypes_data()
    {
        // Each row is checked both ways. Encoding must give exactly these bytes, and decoding them
        // must give back an equal value of the same kind.
        QTest::addColumn<BoxValue>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        using K = BoxValue::Kind;
        QTest::newRow("null") << BoxValue() << hexBytes("00") << int(K::Null);
        // Integer 7 and real 7.0 share the same eight bytes and differ only in the type byte, so
        // the kind must survive the round trip.
        QTest::newRow("integer 7") << BoxValue(7) << hexBytes("01 0000000000001C40") << int(K::Integer);
        QTest::newRow("real 7.0") << BoxValue(7.0) << hexBytes("02 0000000000001C40") << int(K::Real);
        QTest::newRow("real 7.5") << BoxValue(7.5) << hexBytes("02 0000000000001E40") << int(K::Real);
        QTest::newRow("bool") << BoxValue(true) << hexBytes("03 01") << int(K::Bool);
        // Text is a four-byte count followed by its UTF-8 bytes, so "hé" takes three bytes.
        QTest::newRow("text") << BoxValue(QStringLiteral("hé")) << hexBytes("04 03000000 68C3A9") << int(K::Text);
        QTest::newRow("bytes") << BoxValue::bytes(QByteArray("\x01\x02\xFF", 3)) << hexBytes("05 03000000 0102FF")
                               << int(K::Bytes);
        QTest::newRow("integer list") << BoxValue::integerList({1, -2})
                                      << hexBytes("06 02000000 000000000000F03F 00000000000000C0") << int(K::IntegerList);
        QTest::newRow("real list") << BoxValue::realList({0.5}) << hexBytes("07 01000000 000000000000E03F")
                                   << int(K::RealList);
        QTest::newRow("bool list") << BoxValue::boolList({true, false}) << hexBytes("08 02000000 0100")
                                   << int(K::BoolList);
        // An empty string in a text list still writes its zero count.
        QTest::newRow("text list") << BoxValue::textList({QStringLiteral("a"), QString()})
                                   << hexBytes("09 02000000 01000000 61 00000000") << int(K::TextList);
        QTest::newRow("list keeps 7 and 7.0 apart")
            << BoxValue::list({BoxValue(7), BoxValue(7.0), BoxValue()})
            << hexBytes("0A 03000000 01 0000000000001C40 02 0000000000001C40 00") << int(K::List);
        // Map entries keep insertion order, b before a, rather than being sorted. Each key is
        // written as a typed value like any other.
        QTest::newRow("map keeps its order") << BoxValue::map({{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}})
                                             << hexBytes("0B 02000000 04 01000000 62 01 000000000000F03F"
                                                         " 04 01000000 61 01 0000000000000040")
                                             << int(K::Map);
        QTest::newRow("nested map")
            << BoxValue::map({{QStringLiteral("k"), BoxValue::map({{QStringLiteral("n"), BoxValue::list({1})}})}})
            << hexBytes("0B 01000000 04 01000000 6B 0B 01000000 04 01000000 6E 0A 01000000 01 000000000000F03F")
            << int(K::Map);
        QTest::newRow("map with integer key") << BoxValue::map({{BoxValue(3), BoxValue(QStringLiteral("x"))}})
                                              << hexBytes("0B 01000000 01 0000000000000840 04 01000000 78")
                                              << int(K::Map);
        // The UTC and local forms of one instant write the same number and differ only in the
        // final zone byte.
        QTest::newRow("date-time utc") << BoxValue(utcSample()) << hexBytes("12 00E0B20D82CC7842 01")
                                       << int(K::DateTime);
        QTest::newRow("date-time local") << BoxValue(utcSample().toLocalTime()) << hexBytes("12 00E0B20D82CC7842 00")
                                         << int(K::DateTime);
        // A big integer is kept as its decimal text behind a one-byte length.
        QTest::newRow("big integer") << BoxValue::bigInteger("-123456789012345678901234567890")
                                     << (hexBytes("11 1F") + QByteArray("-123456789012345678901234567890"))
                                     << int(K::BigInteger);
    }

    void valueTypes()
    {
        QFETCH(BoxValue, value);
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QByteArray encoded;
        boxformat::appendValue(encoded, value);
        // Comparing hex with spaces keeps a mismatch readable in the failure output.
        QCOMPARE(encoded.toHex(' '), bytes.toHex(' '));
        const std::optional<BoxValue> decoded = boxformat::decodeValue(bytes.constData(), bytes.size());
        QVERIFY(decoded);
        QCOMPARE(int(decoded->kind()), kind);
        QVERIFY2(*decoded == value, qPrintable(decoded->debugText() + QStringLiteral(" vs ") + value.debugText()));
    }

    // Forms this program never writes but reads.
    void decodesReadOnlyForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<BoxValue>("value");
        QTest::newRow("date-time without zone reads as local")
            << hexBytes("10 00E0B20D82CC7842") << BoxValue(utcSample().toLocalTime());
        QTest::newRow("integer drops its fraction") << hexBytes("01 9A99999999991F40") /* 7.9 */ << BoxValue(7);
        QTest::newRow("any non-zero byte is true") << hexBytes("03 02") << BoxValue(true);
        // The fraction of a millisecond is dropped rather than rounded, giving back the sample's
        // 678.
        QTest::newRow("date-time floors fractional milliseconds")
            << hexBytes("12 66E6B20D82CC7842 01") /* 1704164645678.4 */ << BoxValue(utcSample());
    }

    void decodesReadOnlyForms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(BoxValue, value);
        const std::optional<BoxValue> decoded = boxformat::decodeValue(bytes.constData(), bytes.size());
        QVERIFY(decoded);
        QVERIFY2(*decoded == value, qPrintable(decoded->debugText()));
    }

    void impossibleValues_data()
    {
        // Every row must fail to decode as a whole. They cover unsupported or unknown types,
        // counts running past the input, malformed UTF-8, non-numbers in integer bytes,
        // non-decimal big integers, trailing bytes and empty input.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("references (type 12)") << hexBytes("0C 00000000");
        QTest::newRow("unknown type") << hexBytes("0D");
        QTest::newRow("text longer than the frame") << hexBytes("04 05000000 6162");
        QTest::newRow("list count beyond the frame") << hexBytes("0A FFFFFFFF 00");
        QTest::newRow("invalid UTF-8") << hexBytes("04 02000000 C328");
        QTest::newRow("overlong UTF-8") << hexBytes("04 02000000 C0AF");
        QTest::newRow("UTF-16 surrogate in UTF-8") << hexBytes("04 03000000 EDA080");
        QTest::newRow("integer not a number") << hexBytes("01 000000000000F87F");
        QTest::newRow("big integer not decimal") << hexBytes("11 02 3178");
        QTest::newRow("bytes after the value") << hexBytes("03 01 00");
        QTest::newRow("nothing") << QByteArray();
        // 300 one-element lists nested inside each other around a null, which the decoder must
        // refuse.
        QByteArray deep;
        for (int i = 0; i < 300; ++i)
            deep += hexBytes("0A 01000000");
        QTest::newRow("nested too deeply") << (deep + hexBytes("00"));
    }

    void impossibleValues()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!boxformat::decodeValue(bytes.constData(), bytes.size()));
    }

    void frameReading_data()
    {
        // Stop means no frame can be taken at this offset: too few bytes, a length under 8 or a
        // bad checksum, with length 0. Damaged means the frame is whole and its checksum holds but
        // its key or value cannot be read; its length is still reported.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("length");
        using S = boxformat::FrameStatus;
        const QByteArray good = hexBytes("14000000 01 01 61 01 0000000000001C40 23CD733D");
        QTest::newRow("whole frame") << good << int(S::Frame) << 20;
        QTest::newRow("fewer than 4 bytes") << good.left(3) << int(S::Stop) << 0;
        // 19 of 20 bytes gives Stop rather than Damaged, because the frame's bytes are not all
        // there.
        QTest::newRow("cut short") << good.left(19) << int(S::Stop) << 0;
        QTest::newRow("length below 8") << hexBytes("07000000 000000") << int(S::Stop) << 0;
        QByteArray flipped = good;
        // Flipping a bit after the length leaves the length readable but breaks the checksum,
        // which also gives Stop.
        flipped[9] = char(flipped[9] ^ 0x10);
        QTest::newRow("wrong checksum") << flipped << int(S::Stop) << 0;
        // framed() supplies a matching checksum, so these rows reach key and value parsing. Body
        // sizes 3, 0, 3, 8 and 5 give lengths 11, 8, 11, 16 and 13.
        QTest::newRow("key type 2") << framed(hexBytes("02 01 61")) << int(S::Damaged) << 11;
        QTest::newRow("no key") << framed(QByteArray()) << int(S::Damaged) << 8;
        QTest::newRow("text key longer than the frame") << framed(hexBytes("01 05 61")) << int(S::Damaged) << 11;
        QTest::newRow("value type 12") << framed(hexBytes("01 01 61 0C 00000000")) << int(S::Damaged) << 16;
        // A body holding only an integer key is a valid removal of that key.
        QTest::newRow("integer key deletes") << framed(hexBytes("00 07000000")) << int(S::Frame) << 13;
    }

    void frameReading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(int, length);
        // Two leading bytes make readFrame start at offset 2, checking that it honours the offset.
        const QByteArray file = hexBytes("AABB") + bytes; // read at offset 2
        const boxformat::FrameRead read = boxformat::readFrame(file.constData(), file.size(), 2);
        QCOMPARE(int(read.status), status);
        QCOMPARE(int(read.length), length);
    }

    // A chain of frames given in pieces of any size is checked frame by frame and gives the digest the
    // reader folds from the same frames; a chain cut, run on, or with one frame replaced by another whole
    // one is told apart, though a CRC-32 of the replaced chain's bytes is the same.
    void frameChains_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("sameDigest");
        // Clean and replaced chains are fed in pieces from one byte up to more than the whole
        // chain, so piece boundaries land at many points inside frames.
        for (const int piece : {1, 3, 7, 4096}) {
            QTest::addRow("as read, pieces of %d", piece) << "none" << piece << true << true;
            QTest::addRow("a frame replaced, pieces of %d", piece) << "replace" << piece << true << false;
        }
        QTest::newRow("cut inside a frame") << "cut" << 5 << false << false;
        QTest::newRow("running on past the end") << "run on" << 5 << false << false;
        QTest::newRow("a bit flipped") << "flip" << 5 << false << false;
        QTest::newRow("empty") << "empty" << 5 << true << true;
    }
    void frameChains()
    {
        QFETCH(QString, change);
        QFETCH(int, piece);
        QFETCH(bool, complete);
        QFETCH(bool, sameDigest);
        QByteArray bytes;
        if (change != QLatin1String("empty")) {
            // Five removal frames and one value frame are built. The digest a reader would keep is
            // then folded from each frame's checksum in order.
            for (int i = 0; i < 5; ++i)
                bytes += boxformat::encodeFrame(BoxKey(QStringLiteral("k%1").arg(i)), nullptr);
            const BoxValue value(QStringLiteral("a text value of some length"));
            bytes += boxformat::encodeFrame(BoxKey(7u), &value);
        }
        quint32 read = 0;
        for (qint64 offset = 0; offset < bytes.size();) {
            const boxformat::FrameRead frame = boxformat::readFrame(bytes.constData(), bytes.size(), offset);
            QCOMPARE(frame.status, boxformat::FrameStatus::Frame);
            read = boxformat::foldChecksum(read, frame.checksum);
            offset += frame.length;
        }
        // size is taken before any change, so the chain expects the original length. A cut leaves
        // it short and a run-on goes past it.
        const qint64 size = bytes.size();
        if (change == QLatin1String("replace")) {
            // The last frame, for one of the same length whose value differs in one letter.
            const BoxValue other(QStringLiteral("a text value of some lengtX"));
            // The replacement has the same total length, so only the digest can tell it from the
            // original.
            const QByteArray replaced = bytes.left(bytes.size() - boxformat::encodeFrame(BoxKey(7u), &other).size())
                                        + boxformat::encodeFrame(BoxKey(7u), &other);
            QCOMPARE(replaced.size(), bytes.size());
            QVERIFY(replaced != bytes);
            // Whole frames each end in their own CRC-32: a CRC-32 over them depends on their lengths alone.
            QCOMPARE(crc32(replaced.constData(), size_t(replaced.size())), crc32(bytes.constData(), size_t(bytes.size())));
            bytes = replaced;
        } else if (change == QLatin1String("cut")) {
            bytes.chop(3);
        } else if (change == QLatin1String("run on")) {
            bytes += boxformat::encodeFrame(BoxKey(8u), nullptr);
        } else if (change == QLatin1String("flip")) {
            // One bit flipped in an early frame breaks that frame's checksum.
            bytes[20] = char(bytes[20] ^ 1);
        }

        // The chain is given the expected total size up front, then the bytes in pieces, with the
        // last piece shortened to what remains.
        boxformat::FrameChain chain(size);
        for (qint64 at = 0; at < bytes.size(); at += piece)
            chain.add(bytes.constData() + at, std::min<qint64>(piece, bytes.size() - at));
        QCOMPARE(chain.complete(), complete);
        // The digest is compared only when the chain completed. An empty chain completes with the
        // digest that reading nothing leaves, 0.
        QCOMPARE(chain.complete() && chain.digest() == read, sameDigest);
    }

    void keysSortIntegersFirstThenTextByUtf16()
    {
        // Integer keys sort before all text and by value, so 2 comes before 10. Text sorts by
        // UTF-16 code units, so B comes before a.
        std::vector<BoxKey> keys{BoxKey("b"), BoxKey(10), BoxKey(QStringLiteral("\U0001F600")), BoxKey("a"),
                                 BoxKey(2), BoxKey(QStringLiteral("\uFFFF")), BoxKey("B")};
        std::sort(keys.begin(), keys.end());
        QStringList order;
        for (const BoxKey &k : keys)
            order << (k.isInteger() ? QStringLiteral("#") : QString()) + k.toString();
        // U+1F600 is the surrogate pair D83D DE00, below U+FFFF in code units.
        QCOMPARE(order, QStringList({"#2", "#10", "B", "a", "b", QStringLiteral("\U0001F600"), QStringLiteral("\uFFFF")}));
    }

    void refusesWhatItCannotWriteExactly()
    {
        BoxValue v(1);
        // A 256-character text key is refused while 255 fits. That frame is 4 length, 2 key
        // header, 255 key, 9 value and 4 checksum bytes.
        QVERIFY_THROWS_EXCEPTION(BoxError, boxformat::encodeFrame(BoxKey(QString(256, QLatin1Char('k'))), &v));
        QCOMPARE(boxformat::encodeFrame(BoxKey(QString(255, QLatin1Char('k'))), &v).size(), 4 + 2 + 255 + 9 + 4);
        // An integer too large for the eight-byte form to hold exactly is refused. So are an
        // invalid date-time, a non-decimal big integer and a negative key, each with BoxError.
        BoxValue huge(qint64(9007199254740993));
        QVERIFY_THROWS_EXCEPTION(BoxError, boxformat::encodeFrame(BoxKey("a"), &huge));
        BoxValue invalid{QDateTime()};
        QVERIFY_THROWS_EXCEPTION(BoxError, boxformat::encodeFrame(BoxKey("a"), &invalid));
        QVERIFY_THROWS_EXCEPTION(BoxError, BoxValue::bigInteger("12a"));
        QVERIFY_THROWS_EXCEPTION(BoxError, BoxKey(-1));
    }

    void jsonConversions()
    {
        // JSON numbers without a fraction become Integer, 7.5 stays Real, null stays Null and
        // arrays become lists of mixed values. Converting back gives the same object.
        const QJsonDocument doc = QJsonDocument::fromJson(
            R"({"farmer_id": 12, "litres": 7.5, "temperature": null, "ok": true, "name": "Amina", "tags": [1, "x"]})");
        const BoxValue v = BoxValue::fromJson(doc.object());
        QCOMPARE(v.kind(), BoxValue::Kind::Map);
        QCOMPARE(v.value(u"farmer_id").kind(), BoxValue::Kind::Integer);
        QCOMPARE(v.value(u"litres"), BoxValue(7.5));
        QCOMPARE(v.value(u"temperature").kind(), BoxValue::Kind::Null);
        QCOMPARE(v.value(u"tags"), BoxValue::list({1, "x"}));
        QCOMPARE(v.toJson().toObject(), doc.object());
    }
};

ZEMBORA_TEST_MAIN(TestBoxFormat)
#include "test_box_format.moc"
