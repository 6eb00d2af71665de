// Opening damaged boxes: cut tails, bad checksums, stale or lone compaction files, impossible frames.
// Nothing is lost: every byte cut away or skipped is first kept in a flushed side file.
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "box_test_support.h"
#include "platform/box_io.h"
#include "platform/box_store.h"
#include "platform/crc32.h"
#include "test_support.h"

using namespace zembora;
using namespace zembora::test;

namespace {

// Tests opening damaged box files and checks that damage is cut or compacted away only after it
// has been copied to a flushed side file. init() hooks box I/O: a sync observer records the role
// of every flush in g_roles, and a write fault makes side-file writes fail with ENOSPC while
// g_diskFull is set. opening() is driven by opening_data(): it writes the data and compaction
// files, opens the box, then checks its entries, the final data bytes, the side files and the
// order of flushes. The other two tests cover a full disk and repeated recoveries within the same
// second.
QByteArray fa()
{
    return frameBytes("a", 1);
}
QByteArray fb()
{
    return frameBytes("b", QStringLiteral("two"));
}
QByteArray fc()
{
    return frameBytes("c", 3.0);
}

// A frame with a right length and checksum whose value has type 12, which has no payload layout.
QByteArray referenceFrame()
{
    // The checksum is computed over the bytes before it and appended low byte first, so only the
    // value type makes the frame unreadable.
    QByteArray out = hexBytes("10000000 01 01 7A 0C 00000000");
    const quint32 crc = crc32(out.constData(), size_t(out.size()));
    for (int i = 0; i < 4; ++i)
        out.append(char(crc >> (8 * i)));
    return out;
}

QByteArray flipped(QByteArray bytes, int at)
{
    // The parameter is a copy, so the caller's bytes stay intact; XOR with 0x40 toggles one bit.
    // The rows flip byte 8 for a bad checksum and byte 2 for an impossible length.
    bytes[at] = char(bytes[at] ^ 0x40);
    return bytes;
}

// Guards g_roles between the sync observer callback and the checks at the end of opening().
std::mutex g_rolesMutex;
QList<boxio::FileRole> g_roles;
std::atomic<bool> g_diskFull{false}; // side files cannot be written (ENOSPC)

} // namespace

using Entries = QList<QPair<QString, BoxValue>>;
// Needed so that QTest::addColumn<Entries> and QFETCH can carry the expected entries.
Q_DECLARE_METATYPE(Entries)

class TestBoxRecovery : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Valid only between init() and cleanup(), which create and reset m_dir.
    QString path(const QString &file) const { return m_dir->path() + QLatin1Char('/') + file; }

    void expectSideFileLines(int count)
    {
        // One ignored warning for each side file expected. The optional -N suffix matches the name
        // given when a side file for that second already exists.
        for (int i = 0; i < count; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kept \\d+ damaged bytes of box \"r\" in .*/r\\.box\\.damaged-\\d{14}(-\\d+)?$")));
    }

private slots:
    void init()
    {
        // init() runs before every data row, so each row starts in an empty folder with an empty
        // flush log.
        m_dir = std::make_unique<QTemporaryDir>(homePath() + QStringLiteral("/recovery-XXXXXX"));
        g_roles.clear();
        boxio::setSyncObserver([](boxio::FileRole role, const QString &) {
            std::lock_guard lock(g_rolesMutex);
            g_roles.append(role);
        });
        g_diskFull = false;
        // Returning nullopt lets every write proceed; only side-file writes fail, and only while
        // g_diskFull is set.
        boxio::setWriteFault([](boxio::FileRole role, qint64) -> std::optional<boxio::WriteFailure> {
            if (role == boxio::FileRole::Side && g_diskFull)
                return boxio::WriteFailure(0, ENOSPC);
            return std::nullopt;
        });
    }

    void cleanup()
    {
        // Clears the hooks so the lambdas that refer to these globals do not outlive the test.
        boxio::setSyncObserver({});
        boxio::setWriteFault({});
        m_dir.reset();
    }

    void opening_data()
    {
        // A null QByteArray means the file is not written at all, which differs from an empty
        // file.
        QTest::addColumn<QByteArray>("data");       // data file; absent when null
        QTest::addColumn<QByteArray>("compaction"); // compaction file; absent when null
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QByteArray>("dataAfter");
        QTest::addColumn<QList<QByteArray>>("sides");
        QTest::addColumn<QStringList>("lines");
        const Entries a{{"a", 1}};
        const Entries ab{{"a", 1}, {"b", QStringLiteral("two")}};
        const QString recovering = QStringLiteral("Recovering corrupted box.");
        const QString restoring = QStringLiteral("Restoring compacted file.");

        // The 10 bytes of a torn third frame are moved to one side file, and the data file is cut
        // back to the two whole frames.
        QTest::newRow("cut tail") << fa() + fb() + fc().left(10) << QByteArray() << ab << fa() + fb()
                                  << QList<QByteArray>{fc().left(10)} << QStringList{recovering};
        QTest::newRow("three stray bytes") << fa() + fb() + QByteArray("xyz") << QByteArray() << ab << fa() + fb()
                                           << QList<QByteArray>{"xyz"} << QStringList{recovering};
        QTest::newRow("bad checksum mid-file") << fa() + flipped(fb(), 8) + fc() << QByteArray() << a << fa()
                                               << QList<QByteArray>{flipped(fb(), 8) + fc()} << QStringList{recovering};
        QTest::newRow("impossible length mid-file") << fa() + flipped(fb(), 2) + fc() << QByteArray() << a << fa()
                                                    << QList<QByteArray>{flipped(fb(), 2) + fc()} << QStringList{recovering};
        // When the data file exists, the compaction file is dropped unread: only "a" is kept, with
        // no log line and no side file.
        QTest::newRow("data and compaction file") << fa() << fb() << a << fa() << QList<QByteArray>{} << QStringList{};
        QTest::newRow("only the compaction file") << QByteArray() << fa() + fb() << ab << fa() + fb()
                                                  << QList<QByteArray>{} << QStringList{restoring};
        // The compaction file is restored first, then its torn tail is recovered, so the two info
        // lines come in that order.
        QTest::newRow("only a compaction file with a cut tail")
            << QByteArray() << fa() + fb().left(5) << a << fa() << QList<QByteArray>{fb().left(5)}
            << QStringList{restoring, recovering};
        // The frame is skipped but the frames after it are still read, so "c" survives and a
        // compaction rewrites the file as fa + fc.
        QTest::newRow("impossible value type behind a good checksum")
            << fa() + referenceFrame() + fc() << QByteArray() << Entries{{"a", 1}, {"c", 3.0}} << fa() + fc()
            << QList<QByteArray>{referenceFrame()} << QStringList{recovering};
        // Two separate damages give two side files, in file order: the impossible frame, then the
        // torn tail.
        QTest::newRow("impossible frame and a cut tail")
            << fa() + referenceFrame() + fb() + fc().left(7) << QByteArray() << ab << fa() + fb()
            << QList<QByteArray>{referenceFrame(), fc().left(7)} << QStringList{recovering};
        QTest::newRow("removals and replacements") << fa() + deleteFrameBytes("a") + fb() + frameBytes("a", 5)
                                                   << QByteArray() << Entries{{"a", 5}, {"b", QStringLiteral("two")}}
                                                   << fa() + deleteFrameBytes("a") + fb() + frameBytes("a", 5)
                                                   << QList<QByteArray>{} << QStringList{};
    }

    void opening()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, compaction);
        QFETCH(Entries, entries);
        QFETCH(QByteArray, dataAfter);
        QFETCH(QList<QByteArray>, sides);
        QFETCH(QStringList, lines);
        if (!data.isNull())
            QVERIFY(writeBytes(path("r.box"), data));
        if (!compaction.isNull())
            QVERIFY(writeBytes(path("r.boxc"), compaction));
        // The expected messages are registered before opening; a message that never arrives fails
        // the test.
        for (const QString &line : lines)
            QTest::ignoreMessage(QtInfoMsg, qPrintable(line));
        expectSideFileLines(int(sides.size()));

        BoxStore store(m_dir->path());
        Box *box = store.openBox(QStringLiteral("r"));
        QCOMPARE(box->length(), entries.size());
        for (const auto &[key, value] : entries)
            QCOMPARE(box->get(key), value);
        // Skipped frames leave the data file with a compaction that follows the opening.
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(box->path()).toHex(' '), dataAfter.toHex(' '), 30000);
        QVERIFY(!QFileInfo::exists(path("r.boxc")));

        const QStringList names = sideFiles(m_dir->path(), QStringLiteral("r.box"));
        QCOMPARE(names.size(), sides.size());
        // Relies on sideFiles listing names in the same order as the sides column.
        for (qsizetype i = 0; i < sides.size(); ++i)
            QCOMPARE(readBytes(path(names[i])), sides[i]);

        // The side files and their folder are flushed before the data file is cut.
        std::lock_guard lock(g_rolesMutex);
        // Checked only when both a side flush and a data flush happened; rows without damage skip
        // it.
        const qsizetype lastSide = g_roles.lastIndexOf(boxio::FileRole::Side);
        const qsizetype firstData = g_roles.indexOf(boxio::FileRole::Data);
        if (lastSide >= 0 && firstData >= 0) {
            QVERIFY(lastSide < firstData);
            QVERIFY(g_roles.mid(lastSide, firstData - lastSide).contains(boxio::FileRole::Folder));
        }
    }

    // The damaged part cannot be kept (a full disk): the box still opens, every frame before the damage
    // readable and the file untouched; it takes no write until a later attempt has kept the part, at the
    // next start or at the next write.
    void fullDiskKeepsTheDamageInPlace_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QByteArray>("side");
        // The torn tail is cut, while the impossible frame leaves a hole that compaction closes;
        // either way "d" is appended afterwards.
        QTest::addColumn<QByteArray>("dataAfter"); // once "d" is put with room on the disk
        const QByteArray fd = frameBytes("d", 4);
        QTest::newRow("torn tail") << fa() + fb() + fc().left(10) << Entries{{"a", 1}, {"b", QStringLiteral("two")}}
                                   << fc().left(10) << fa() + fb() + fd;
        QTest::newRow("impossible frame inside") << fa() + referenceFrame() + fc() << Entries{{"a", 1}, {"c", 3.0}}
                                                 << referenceFrame() << fa() + fc() + fd;
    }

    void fullDiskKeepsTheDamageInPlace()
    {
        QFETCH(QByteArray, data);
        QFETCH(Entries, entries);
        QFETCH(QByteArray, side);
        QFETCH(QByteArray, dataAfter);
        QVERIFY(writeBytes(path("r.box"), data));
        const QRegularExpression notKept(QStringLiteral(
            "^Could not keep the damaged part of box \"r\" in .*/r\\.box\\.damaged-\\d{14}: No space left on device\\. "));
        // Opens the box on the full disk: the entries before the damage, the file as it was, no side file.
        const auto open = [&](BoxStore &store) {
            QTest::ignoreMessage(QtInfoMsg, "Recovering corrupted box.");
            QTest::ignoreMessage(QtWarningMsg, notKept);
            Box *box = store.openBox(QStringLiteral("r"));
            // QCOMPARE and QVERIFY return from the enclosing function, so they sit in a void inner
            // lambda and the outer lambda can still return the box. Callers then check
            // currentTestFailed().
            [&] {
                QCOMPARE(box->length(), entries.size());
                for (const auto &[key, value] : entries)
                    QCOMPARE(box->get(key), value);
                QCOMPARE(readBytes(path("r.box")), data);
                QVERIFY(sideFiles(m_dir->path(), QStringLiteral("r.box")).isEmpty());
            }();
            return box;
        };

        g_diskFull = true;
        {
            BoxStore store(m_dir->path());
            Box *box = open(store);
            if (QTest::currentTestFailed())
                return;
            // The refused put tries again to keep the damaged part, so the same warning comes once
            // more.
            QTest::ignoreMessage(QtWarningMsg, notKept);
            auto refused = track(box->put(QStringLiteral("d"), 4));
            QTRY_VERIFY_WITH_TIMEOUT(refused->done, 30000);
            QCOMPARE(refused->error, QStringLiteral("Could not write box \"r\": its damaged part could not be kept "
                                                    "aside because the disk is full"));
            // The refused put leaves neither memory nor the file changed.
            QVERIFY(!box->containsKey(QStringLiteral("d")));
            QCOMPARE(readBytes(path("r.box")), data);
        }

        // The next start, still on a full disk, opens as well; with room again the next put keeps the part,
        // cuts or compacts it away and lands.
        {
            BoxStore store(m_dir->path());
            Box *box = open(store);
            if (QTest::currentTestFailed())
                return;
            g_diskFull = false;
            // With room on the disk, this put keeps the damage: exactly one side-file line is
            // expected.
            expectSideFileLines(1);
            auto put = track(box->put(QStringLiteral("d"), 4));
            QTRY_VERIFY_WITH_TIMEOUT(put->done, 30000);
            QVERIFY2(put->error.isEmpty(), qPrintable(put->error));
            QCOMPARE(readBytes(path("r.box")).toHex(' '), dataAfter.toHex(' '));
        }
        // The two full-disk openings left no side files; only the successful put made one.
        const QStringList names = sideFiles(m_dir->path(), QStringLiteral("r.box"));
        QCOMPARE(names.size(), 1);
        QCOMPARE(readBytes(path(names.first())), side);

        BoxStore store(m_dir->path());
        Box *box = store.openBox(QStringLiteral("r"));
        QCOMPARE(box->length(), entries.size() + 1);
        QCOMPARE(box->get(QStringLiteral("d")), BoxValue(4));
    }

    // Still writable after a recovery, and a second recovery in the same second keeps its own side file.
    void recoveriesKeepEverySideFile()
    {
        // Side-file names are pre-made for this second and the next four, so any recovery within
        // that span clashes and needs a name of its own.
        const QString base = path("r.box.damaged-");
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = 0; s < 5; ++s)
            QVERIFY(writeBytes(base + now.addSecs(s).toString(QStringLiteral("yyyyMMddHHmmss")), "older"));

        // "first" is a stray tail behind one good frame, and it becomes the first recovery's side
        // file.
        QVERIFY(writeBytes(path("r.box"), fa() + QByteArray("first")));
        QTest::ignoreMessage(QtInfoMsg, "Recovering corrupted box.");
        expectSideFileLines(1);
        {
            BoxStore store(m_dir->path());
            Box *box = store.openBox(QStringLiteral("r"));
            // The put checks that a recovered box still accepts writes; the file then ends as fa +
            // fb, with the tail cut.
            auto put = track(box->put(QStringLiteral("b"), QStringLiteral("two")));
            QTRY_VERIFY_WITH_TIMEOUT(put->done, 30000);
            QVERIFY(put->error.isEmpty());
        }
        QCOMPARE(readBytes(path("r.box")), fa() + fb());
        QFile file(path("r.box"));
        // Appending "second" damages the tail again, which sets off a second recovery.
        QVERIFY(file.open(QIODevice::Append));
        file.write("second");
        file.close();
        QTest::ignoreMessage(QtInfoMsg, "Recovering corrupted box.");
        expectSideFileLines(1);
        {
            BoxStore store(m_dir->path());
            QCOMPARE(store.openBox(QStringLiteral("r"))->length(), 2);
        }

        // Side files are counted by their content: the five pre-made ones stay intact, and each
        // recovery adds exactly one file of its own.
        QMap<QByteArray, int> contents;
        for (const QString &name : sideFiles(m_dir->path(), QStringLiteral("r.box")))
            contents[readBytes(path(name))] += 1;
        QCOMPARE(contents.value("older"), 5);
        QCOMPARE(contents.value("first"), 1);
        QCOMPARE(contents.value("second"), 1);
        QCOMPARE(contents.size(), 3);
    }
};

ZEMBORA_TEST_MAIN(TestBoxRecovery)
#include "test_box_recovery.moc"
