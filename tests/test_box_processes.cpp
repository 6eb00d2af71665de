// Boxes across processes: a writer killed at random moments loses no completed write, and a box held by
// another process cannot be opened (nor its files touched).
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <map>
#include <thread>

#include "box_test_support.h"
#include "box_writer/crash_ops.h"
#include "platform/box_store.h"
#include "test_support.h"

using namespace zembora;
using namespace zembora::test;

namespace {

using Model = std::map<QString, BoxValue>;

void apply(Model &model, int i)
{
    const CrashOp op = crashOp(i);
    if (op.removes)
        model.erase(op.key);
    else
        model[op.key] = op.value;
}

Model contents(Box *box)
{
    Model m;
    for (const BoxKey &key : box->keys())
        m[key.text()] = *box->get(key);
    return m;
}

QString describe(const Model &m)
{
    QStringList parts;
    for (const auto &[k, v] : m)
        parts << k + QLatin1Char('=') + v.value(u"i").debugText();
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestBoxProcesses : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLosesNoCompletedWrite()
    {
        QTemporaryDir dir(homePath() + QStringLiteral("/crash-XXXXXX"));
        Model model; // the box as of every operation before `next`
        int next = 0;
        int killsWithWritesInFlight = 0;
        int killsInCompaction = 0;
        for (int round = 0; round < 25; ++round) {
            QProcess writer;
            // Every other writer lingers in its compactions, so that some kills land in one.
            QStringList arguments{QStringLiteral("write"), dir.path(), QString::number(next)};
            if (round % 2)
                arguments << QStringLiteral("slow");
            writer.start(QStringLiteral(ZEMBORA_BOX_WRITER), arguments);
            QVERIFY(writer.waitForStarted(30000));
            // Kill it a random moment after its first completed write or, for a lingering writer, soon after
            // a compaction has begun.
            QTRY_VERIFY_WITH_TIMEOUT(writer.canReadLine() || writer.state() == QProcess::NotRunning, 30000);
            if (round % 2) {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
                while (!QFileInfo::exists(dir.filePath(QStringLiteral("crash.boxc")))
                       && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(10000)));
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(40000)));
            }
            writer.kill();
            QVERIFY(writer.waitForFinished(30000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            // Every operation the writer saw complete is applied; the one after it may be too.
            int last = next - 1;
            for (const QByteArray &line : writer.readAllStandardOutput().split('\n'))
                if (!line.isEmpty())
                    last = line.toInt();
            QVERIFY2(last >= next, writer.readAllStandardError().constData());
            for (int i = next; i <= last; ++i)
                apply(model, i);
            Model withNext = model;
            apply(withNext, last + 1);

            if (QFileInfo::exists(dir.filePath(QStringLiteral("crash.boxc"))))
                ++killsInCompaction;
            BoxStore store(dir.path());
            Box *box = nullptr;
            try {
                box = store.openBox(QStringLiteral("crash"));
            } catch (const std::exception &e) {
                QFAIL(e.what());
            }
            const Model found = contents(box);
            if (found == withNext && found != model) {
                model = withNext;
                next = last + 2;
                ++killsWithWritesInFlight;
            } else {
                QVERIFY2(found == model, qPrintable(QStringLiteral("round %1, last completed %2\nexpected %3\nfound    %4")
                                                        .arg(round)
                                                        .arg(last)
                                                        .arg(describe(model), describe(found))));
                next = last + 1;
            }
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("crash.boxc"))));
        }
        qInfo("%d operations in 25 rounds; %d kills after a write reached the file but before it was reported, "
              "%d during a compaction",
              next, killsWithWritesInFlight, killsInCompaction);
    }

    void boxHeldByAnotherProcessIsLocked()
    {
        QTemporaryDir dir(homePath() + QStringLiteral("/lock-XXXXXX"));
        const QString data = dir.filePath(QStringLiteral("held.box"));
        const QString compaction = dir.filePath(QStringLiteral("held.boxc"));
        QProcess holder;
        holder.start(QStringLiteral(ZEMBORA_BOX_WRITER), {QStringLiteral("hold"), dir.path(), QStringLiteral("Held")});
        QVERIFY(holder.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(holder.canReadLine(), 30000);
        QCOMPARE(holder.readLine(), QByteArray("ready\n"));

        // A compaction file beside the data file, as the holder would leave it mid-compaction: a second
        // opener must fail on the lock before deleting or renaming anything.
        QVERIFY(writeBytes(compaction, frameBytes("k", 1)));
        const QByteArray dataBefore = readBytes(data);
        {
            BoxStore store(dir.path());
            QVERIFY_THROWS_EXCEPTION(BoxLockedError, store.openBox(QStringLiteral("held")));
        }
        QCOMPARE(readBytes(compaction), frameBytes("k", 1));
        QVERIFY(QFileInfo::exists(data));
        QCOMPARE(readBytes(data), dataBefore);

        holder.kill();
        QVERIFY(holder.waitForFinished(30000));
        BoxStore store(dir.path());
        QVERIFY(store.openBox(QStringLiteral("held")));
        QVERIFY(!QFileInfo::exists(compaction));
    }
};

ZEMBORA_TEST_MAIN(TestBoxProcesses)
#include "test_box_processes.moc"
