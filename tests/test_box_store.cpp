// Boxes in use: reads, ordered writes, durability, failures undone, compaction, locking, start-up.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <utility>

#include "box_crash_states.h"
#include "box_test_support.h"
#include "platform/box_io.h"
#include "platform/box_store.h"
#include "services/local_storage_service.h"
#include "test_support.h"

using namespace zembora;
using namespace zembora::test;

namespace {

// Every flush the store makes, in order (recorded on the writer thread).
struct FlushLog {
    std::mutex mutex;
    QList<boxio::FileRole> roles;
    bool compactionFileMissingAtFlush = false; // a compaction file flushed after its rename
    QHash<QString, qint64> flushedSize;        // per data file, its size at its last flush
    // When set, the writer waits in its next data-file flush until `release` is released, after releasing
    // `held`: the writes that come meanwhile wait together.
    bool holdNext = false;
    QSemaphore held, release;

    void add(boxio::FileRole role, const QString &path)
    {
        bool hold = false;
        {
            std::lock_guard lock(mutex);
            roles.append(role);
            if (role == boxio::FileRole::Compaction && !QFileInfo::exists(path))
                compactionFileMissingAtFlush = true;
            if (role == boxio::FileRole::Data) {
                flushedSize[path] = QFileInfo(path).size();
                hold = std::exchange(holdNext, false);
            }
        }
        if (hold) {
            held.release();
            release.acquire();
        }
    }
    qint64 flushed(const QString &path)
    {
        std::lock_guard lock(mutex);
        return flushedSize.value(path, -1);
    }
    void holdNextDataFlush()
    {
        std::lock_guard lock(mutex);
        holdNext = true;
    }
    QList<boxio::FileRole> snapshot()
    {
        std::lock_guard lock(mutex);
        return roles;
    }
    int count(boxio::FileRole role)
    {
        std::lock_guard lock(mutex);
        return int(roles.count(role));
    }
};

FlushLog *g_flushes = nullptr;

BoxValue record(int i)
{
    return BoxValue::map({{QStringLiteral("farmer_id"), i},
                          {QStringLiteral("litres"), 10.5 + i},
                          {QStringLiteral("temperature"), BoxValue()},
                          {QStringLiteral("uuid"), QStringLiteral("uuid-%1").arg(i)}});
}

QString keyOf(int i)
{
    return QStringLiteral("k%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Puts and notes, when the put resumes, how many data-file flushes had happened and on which thread.
struct PutTrace {
    bool done = false;
    QString error;
    int dataFlushesAtCompletion = -1;
    bool resumedOnMainThread = false;
    bool frameFlushedAtCompletion = false; // the data file had been flushed past the put's frame
};

QCoro::Task<void> tracedPut(Box *box, BoxKey key, BoxValue value, std::shared_ptr<PutTrace> trace)
{
    try {
        co_await box->put(key, std::move(value));
    } catch (const std::exception &e) {
        trace->error = QString::fromUtf8(e.what());
    }
    trace->dataFlushesAtCompletion = g_flushes->count(boxio::FileRole::Data);
    if (const auto frame = box->frameOf(key))
        trace->frameFlushedAtCompletion = g_flushes->flushed(box->path()) >= frame->offset + frame->length;
    trace->resumedOnMainThread = QThread::currentThread() == qApp->thread();
    trace->done = true;
}

// Puts one after the other, each once the one before has completed, and notes the point of the recorded
// file events at which each was acknowledged.
struct Acknowledged {
    QString key;
    BoxValue value;
    int point = 0;
    int put = -1; // its index in the puts; -1 for what the files held before
};
struct PutRun {
    QList<Acknowledged> acknowledged;
    QStringList refusals;
    bool done = false;
};

// Puts puts[from] up to puts[to - 1].
QCoro::Task<void> putInTurn(Box *box, QList<QPair<QString, BoxValue>> puts, int from, int to, CrashStates *crash,
                            std::shared_ptr<PutRun> run)
{
    for (int i = from; i < to; ++i) {
        try {
            co_await box->put(puts[i].first, puts[i].second);
            run->acknowledged.append({puts[i].first, puts[i].second, crash->point(), i});
        } catch (const BoxError &e) {
            run->refusals.append(e.message());
        }
    }
    run->done = true;
}

using Entries = QList<QPair<QString, BoxValue>>;

// The box as of the writes acknowledged by `point`.
QMap<QString, BoxValue> acknowledgedBy(const QList<Acknowledged> &acknowledged, int point)
{
    QMap<QString, BoxValue> out;
    for (const Acknowledged &a : acknowledged)
        if (a.point <= point)
            out.insert(a.key, a.value);
    return out;
}

QMap<QString, BoxValue> contentsOf(Box *box)
{
    QMap<QString, BoxValue> out;
    for (const BoxKey &key : box->keys())
        out.insert(key.text(), *box->get(key));
    return out;
}

} // namespace

Q_DECLARE_METATYPE(boxio::FileRole)

class TestBoxStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    FlushLog m_flushes;

    QString folder() const { return m_dir->path(); }

    // Waits for every outcome and checks that each succeeded.
    static void waitAll(const QList<std::shared_ptr<TaskOutcome>> &outcomes)
    {
        for (const auto &o : outcomes) {
            QTRY_VERIFY_WITH_TIMEOUT(o->done, 60000);
            QVERIFY2(o->error.isEmpty(), qPrintable(o->error));
        }
    }

    // Opens every state a power cut may have left (recording stops) and answers the first cut that loses a
    // write acknowledged before it, or the damaged bytes, else empty. A put after the last acknowledged one
    // may have landed as well.
    QString firstLoss(CrashStates &crash, const QList<QPair<QString, BoxValue>> &puts,
                      const QList<Acknowledged> &acknowledged, const QByteArray &damaged = QByteArray())
    {
        const int eventCount = crash.point();
        const QList<CrashStates::State> states = crash.states();
        int cuts = 0, losing = 0;
        QString first;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        for (qsizetype n = 0; n < states.size(); ++n) {
            const CrashStates::State &state = states[n];
            const QString place = folder() + QStringLiteral("/state-%1").arg(n);
            QDir().mkpath(place);
            for (auto it = state.files.cbegin(); it != state.files.cend(); ++it)
                writeBytes(place + QLatin1Char('/') + it.key(), it.value());
            QMap<QString, BoxValue> found;
            try {
                BoxStore store(place);
                found = contentsOf(store.openBox(QStringLiteral("f")));
            } catch (const BoxError &e) {
                found.insert(QStringLiteral("(not opened)"), e.message());
            }
            QDir(place).removeRecursively();
            // Damaged bytes are in the data file or in a side file.
            bool damageKept = damaged.isEmpty() || state.files.value(QStringLiteral("f.box")).contains(damaged);
            for (auto it = state.files.cbegin(); !damageKept && it != state.files.cend(); ++it)
                damageKept = it.key().startsWith(QStringLiteral("f.box.damaged-")) && it.value() == damaged;

            for (const int point : state.points) {
                ++cuts;
                int next = 0;
                for (const Acknowledged &a : acknowledged)
                    if (a.point <= point)
                        next = std::max(next, a.put + 1);
                QString loss = damageKept ? QString() : QStringLiteral("the damaged bytes");
                const QMap<QString, BoxValue> expected = acknowledgedBy(acknowledged, point);
                for (auto it = expected.cbegin(); loss.isEmpty() && it != expected.cend(); ++it) {
                    bool kept = found.value(it.key()) == it.value();
                    for (qsizetype later = next; !kept && later < puts.size(); ++later)
                        kept = puts[later].first == it.key() && found.value(it.key()) == puts[later].second;
                    if (!kept)
                        loss = it.key();
                }
                if (!loss.isEmpty() && losing++ == 0)
                    first = QStringLiteral("a cut after event %1 of %2 loses %3").arg(point).arg(eventCount).arg(loss);
            }
        }
        qInstallMessageHandler(previous);
        qInfo("%d of %d crash states lose an acknowledged write", losing, cuts);
        return first;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(homePath() + QStringLiteral("/boxes-XXXXXX"));
        QVERIFY(m_dir->isValid());
        m_flushes.roles.clear();
        m_flushes.compactionFileMissingAtFlush = false;
        m_flushes.flushedSize.clear();
        m_flushes.holdNext = false;
        g_flushes = &m_flushes;
        boxio::setSyncObserver([](boxio::FileRole role, const QString &path) { g_flushes->add(role, path); });
    }

    void cleanup()
    {
        boxio::setSyncObserver({});
        boxio::setWriteFault({});
        boxio::setSyncFault({});
        boxio::setFileObserver({});
        boxio::setTruncateFault({});
        boxio::setSteadyClock({});
        boxio::setFreeSpace(std::nullopt);
        m_dir.reset();
    }

    void readsAnswerAtOnceInKeyOrderAndSurviveReopening()
    {
        const BoxValue everyKind = BoxValue::map({
            {QStringLiteral("int"), 7},
            {QStringLiteral("real"), 7.0},
            {QStringLiteral("null"), BoxValue()},
            {QStringLiteral("bool"), false},
            {QStringLiteral("text"), QStringLiteral("Njoroge ☕")},
            {QStringLiteral("bytes"), BoxValue::bytes(QByteArray("\0\xFF", 2))},
            {QStringLiteral("ints"), BoxValue::integerList({1, 2})},
            {QStringLiteral("reals"), BoxValue::realList({1.0, 2.5})},
            {QStringLiteral("bools"), BoxValue::boolList({true})},
            {QStringLiteral("texts"), BoxValue::textList({QStringLiteral("x")})},
            {QStringLiteral("list"), BoxValue::list({BoxValue::map({{QStringLiteral("id"), 1}}), BoxValue()})},
            {QStringLiteral("when"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10), Qt::UTC)},
            {QStringLiteral("local"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10), Qt::LocalTime)},
            {QStringLiteral("big"), BoxValue::bigInteger("123456789012345678901234567890")},
        });
        {
            BoxStore store(folder());
            Box *box = store.openBox(QStringLiteral("values"));
            QList<std::shared_ptr<TaskOutcome>> outcomes;
            outcomes << track(box->put(QStringLiteral("zeta"), 1)) << track(box->put(QStringLiteral("alpha"), everyKind))
                     << track(box->put(5u, QStringLiteral("five"))) << track(box->put(QStringLiteral("Beta"), 2))
                     << track(box->put(QStringLiteral("zeta"), 3)) << track(box->remove(QStringLiteral("Beta")));
            // Reads see the writes before they reach the file.
            QCOMPARE(box->get(QStringLiteral("zeta")), BoxValue(3));
            QVERIFY(!box->containsKey(QStringLiteral("Beta")));
            waitAll(outcomes);
            QCOMPARE(box->keys(), QList<BoxKey>({5u, QStringLiteral("alpha"), QStringLiteral("zeta")}));
            QCOMPARE(box->values().last(), BoxValue(3));
            QCOMPARE(box->length(), 3);
            QCOMPARE(box->supersededCount(), 2); // "zeta" replaced, "Beta" removed
            // Removing a key that is not there writes nothing.
            const qint64 length = box->fileLength();
            auto absent = track(box->remove(QStringLiteral("nothing")));
            QVERIFY(absent->done && absent->error.isEmpty());
            QCOMPARE(box->fileLength(), length);
            QCOMPARE(QFileInfo(box->path()).size(), length);
        }
        BoxStore store(folder());
        Box *box = store.openBox(QStringLiteral("values"));
        QCOMPARE(box->keys(), QList<BoxKey>({5u, QStringLiteral("alpha"), QStringLiteral("zeta")}));
        const BoxValue back = *box->get(QStringLiteral("alpha"));
        QVERIFY2(back == everyKind, qPrintable(back.debugText()));
        QCOMPARE(back.value(u"int").kind(), BoxValue::Kind::Integer);
        QCOMPARE(back.value(u"real").kind(), BoxValue::Kind::Real);
        QCOMPARE(box->get(5u), BoxValue(QStringLiteral("five")));
        QCOMPARE(box->supersededCount(), 2);
    }

    void namesAreLowerCasedAndOpenedOncePerStore()
    {
        BoxStore store(folder());
        Box *box = store.openBox(QStringLiteral("Offline_Collections"));
        QCOMPARE(store.openBox(QStringLiteral("OFFLINE_collections")), box);
        QCOMPARE(box->path(), folder() + QStringLiteral("/offline_collections.box"));
        QVERIFY(QFileInfo::exists(folder() + QStringLiteral("/offline_collections.lock")));
        // Another store (as another process would) cannot take the lock, and says so at once.
        BoxStore other(folder());
        QVERIFY_THROWS_EXCEPTION(BoxLockedError, other.openBox(QStringLiteral("offline_collections")));
        QVERIFY(other.openBox(QStringLiteral("lookups")));
        QVERIFY_THROWS_EXCEPTION(BoxError, store.openBox(QStringLiteral("../escape")));
    }

    void putCompletesOnlyOnceItsFrameIsFlushed()
    {
        BoxStore store(folder());
        Box *box = store.openBox(QStringLiteral("durable"));
        for (int i = 0; i < 5; ++i) {
            const int before = m_flushes.count(boxio::FileRole::Data);
            auto trace = std::make_shared<PutTrace>();
            tracedPut(box, keyOf(i), record(i), trace);
            QTRY_VERIFY_WITH_TIMEOUT(trace->done, 30000);
            QVERIFY2(trace->error.isEmpty(), qPrintable(trace->error));
            QVERIFY(trace->resumedOnMainThread);
            QCOMPARE(trace->dataFlushesAtCompletion, before + 1);
        }
        QCOMPARE(QFileInfo(box->path()).size(), box->fileLength());
    }

    void queuedWritesAreDrainedAtShutdown()
    {
        {
            BoxStore store(folder());
            Box *box = store.openBox(QStringLiteral("drain"));
            for (int i = 0; i < 50; ++i)
                box->put(keyOf(i), record(i)); // not awaited
            store.shutdown();
            auto late = track(box->put(QStringLiteral("late"), 1));
            QVERIFY(late->done && !late->error.isEmpty());
            QVERIFY(!box->containsKey(QStringLiteral("late")));
        }
        BoxStore store(folder());
        Box *box = store.openBox(QStringLiteral("drain"));
        QCOMPARE(box->length(), 50);
        QCOMPARE(box->get(keyOf(49)), record(49));
    }

    void failedAppendLeavesMemoryAndFileAsBefore()
    {
        BoxStore store(folder());
        Box *box = store.openBox(QStringLiteral("faults"));
        waitAll({track(box->put(QStringLiteral("a"), 1))});
        const QByteArray before = readBytes(box->path());

        // The next data write stops after 5 bytes with an I/O error.
        std::atomic<int> failures{1};
        boxio::setWriteFault([&failures](boxio::FileRole role, qint64) -> std::optional<qint64> {
            if (role == boxio::FileRole::Data && failures.fetch_sub(1) > 0)
                return 5;
            return std::nullopt;
        });
        auto failed = track(box->put(QStringLiteral("a"), 2));
        auto queued = track(box->put(QStringLiteral("a"), 3)); // behind the failing one, same key
        auto added = track(box->put(QStringLiteral("b"), 1));
        QTRY_VERIFY_WITH_TIMEOUT(failed->done && queued->done && added->done, 30000);
        QVERIFY(failed->error.contains(QStringLiteral("Could not write box \"faults\"")));
        QVERIFY(queued->error.isEmpty() && added->error.isEmpty());
        QCOMPARE(box->get(QStringLiteral("a")), BoxValue(3));
        // The partial bytes were cut off: the file is the old one plus the two good frames.
        QCOMPARE(readBytes(box->path()), before + frameBytes("a", 3) + frameBytes("b", 1));

        // A failing put of a new key, and a failing remove, leave nothing behind.
        failures = 2;
        auto newKey = track(box->put(QStringLiteral("c"), 1));
        auto removal = track(box->remove(QStringLiteral("b")));
        QTRY_VERIFY_WITH_TIMEOUT(newKey->done && removal->done, 30000);
        QVERIFY(!newKey->error.isEmpty() && !removal->error.isEmpty());
        QVERIFY(!box->containsKey(QStringLiteral("c")));
        QCOMPARE(box->get(QStringLiteral("b")), BoxValue(1));
        QCOMPARE(readBytes(box->path()), before + frameBytes("a", 3) + frameBytes("b", 1));
        QCOMPARE(box->supersededCount(), 1);
    }

    // Writes that wait while the writer is busy go to each file with one write and one flush; each completes
    // only once a flush has covered its frame, and all of them, in call order, are there after reopening.
    void waitingWritesShareOneFlushAndSurviveReopening()
    {
        QMap<QString, BoxValue> expectedFirst, expectedSecond;
        {
            BoxStore store(folder());
            Box *first = store.openBox(QStringLiteral("first"));
            Box *second = store.openBox(QStringLiteral("second"));
            m_flushes.holdNextDataFlush();
            auto blocker = std::make_shared<PutTrace>();
            tracedPut(first, QStringLiteral("blocker"), 0, blocker);
            QVERIFY(m_flushes.held.tryAcquire(1, 30000));

            QList<std::shared_ptr<PutTrace>> traces;
            for (int i = 0; i < 40; ++i) {
                Box *box = i % 4 == 3 ? second : first;
                traces << std::make_shared<PutTrace>();
                tracedPut(box, keyOf(i), record(i), traces.last());
            }
            QList<std::shared_ptr<TaskOutcome>> outcomes;
            outcomes << track(first->put(keyOf(0), QStringLiteral("again"))) << track(first->remove(keyOf(1)))
                     << track(second->remove(keyOf(3))) << track(second->put(keyOf(3), QStringLiteral("back")));
            const int flushesBefore = m_flushes.count(boxio::FileRole::Data);
            m_flushes.release.release();

            QTRY_VERIFY_WITH_TIMEOUT(blocker->done, 30000);
            waitAll(outcomes);
            for (const auto &trace : std::as_const(traces)) {
                QTRY_VERIFY_WITH_TIMEOUT(trace->done, 30000);
                QVERIFY2(trace->error.isEmpty(), qPrintable(trace->error));
                QVERIFY(trace->resumedOnMainThread);
            }
            // Keys 0, 1 and 3 were written again in the same batch; every other frame was flushed first.
            for (int i = 4; i < 40; ++i)
                QVERIFY2(traces[i]->frameFlushedAtCompletion, qPrintable(keyOf(i)));
            QCOMPARE(m_flushes.count(boxio::FileRole::Data), flushesBefore + 2); // one per box
            QCOMPARE(first->get(keyOf(0)), BoxValue(QStringLiteral("again")));
            QVERIFY(!first->containsKey(keyOf(1)));
            QCOMPARE(second->get(keyOf(3)), BoxValue(QStringLiteral("back")));
            QCOMPARE(QFileInfo(first->path()).size(), first->fileLength());
            for (Box *box : {first, second}) {
                QMap<QString, BoxValue> &expected = box == first ? expectedFirst : expectedSecond;
                for (const BoxKey &key : box->keys())
                    expected.insert(key.text(), *box->get(key));
            }
            QCOMPARE(expectedFirst.size(), 30); // 30 puts and the blocker, less the removed key
            QCOMPARE(expectedSecond.size(), 10);
        }
        BoxStore store(folder());
        for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
            const QMap<QString, BoxValue> &expected = name == QLatin1String("first") ? expectedFirst : expectedSecond;
            Box *box = store.openBox(name);
            QCOMPARE(box->length(), expected.size());
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                QCOMPARE(*box->get(it.key()), it.value());
        }
    }

    // A failed write of waiting writes fails the first of them only, as one write after the other would.
    void failedBatchFailsItsFirstWriteOnly()
    {
        BoxStore store(folder());
        Box *box = store.openBox(QStringLiteral("batch"));
        m_flushes.holdNextDataFlush();
        auto blocker = track(box->put(QStringLiteral("a"), 1));
        QVERIFY(m_flushes.held.tryAcquire(1, 30000));
        auto failed = track(box->put(QStringLiteral("a"), 2));
        auto queued = track(box->put(QStringLiteral("a"), 3));
        auto added = track(box->put(QStringLiteral("b"), 1));
        std::atomic<int> failures{1};
        boxio::setWriteFault([&failures](boxio::FileRole role, qint64) -> std::optional<qint64> {
            if (role == boxio::FileRole::Data && failures.fetch_sub(1) > 0)
                return 5;
            return std::nullopt;
        });
        m_flushes.release.release();
        waitAll({blocker});
        QTRY_VERIFY_WITH_TIMEOUT(failed->done && queued->done && added->done, 30000);
        QVERIFY(failed->error.contains(QStringLiteral("Could not write box \"batch\"")));
        QVERIFY(queued->error.isEmpty() && added->error.isEmpty());
        QCOMPARE(box->get(QStringLiteral("a")), BoxValue(3));
        QCOMPARE(readBytes(box->path()), frameBytes("a", 1) + frameBytes("a", 3) + frameBytes("b", 1));
    }

    void compactionRule_data()
    {
        QTest::addColumn<int>("live");
        QTest::addColumn<int>("superseded");
        QTest::addColumn<bool>("compacts");
        QTest::newRow("61 superseded, 400 live (0.1525)") << 400 << 61 << true;
        QTest::newRow("60 superseded, 400 live") << 400 << 60 << false;
        QTest::newRow("61 superseded, no live key left") << 0 << 61 << true;
        QTest::newRow("61 superseded, 407 live (0.1499)") << 407 << 61 << false;
    }

    void compactionRule()
    {
        QFETCH(int, live);
        QFETCH(int, superseded);
        QFETCH(bool, compacts);
        QMap<QString, BoxValue> expected;
        {
            BoxStore store(folder());
            Box *box = store.openBox(QStringLiteral("compact"));
            QList<std::shared_ptr<TaskOutcome>> outcomes;
            for (int i = 0; i < live; ++i)
                outcomes << track(box->put(keyOf(i), record(i)));
            // Replace keys scattered over the file; with no live key left, put one key again and again and
            // remove it at last.
            if (live == 0) {
                for (int n = 0; n < superseded; ++n)
                    outcomes << track(box->put(QStringLiteral("x"), n));
                outcomes << track(box->remove(QStringLiteral("x")));
            }
            for (int n = 0; live > 0 && n < superseded; ++n)
                outcomes << track(box->put(keyOf((n * 37) % live), record(1000 + n)));
            waitAll(outcomes);
            QCOMPARE(box->supersededCount(), compacts ? 0 : superseded);
            QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("/compact.boxc")));
            const QByteArray file = readBytes(box->path());
            QCOMPARE(qint64(file.size()), box->fileLength());
            if (compacts) {
                // The copy was flushed under its own name, then renamed and the folder flushed.
                const auto flushes = m_flushes.snapshot();
                const qsizetype c = flushes.lastIndexOf(boxio::FileRole::Compaction);
                QVERIFY(c >= 0 && c + 1 < flushes.size() && flushes[c + 1] == boxio::FileRole::Folder);
                QVERIFY(!m_flushes.compactionFileMissingAtFlush);
                // The new file holds exactly the live frames, each at its recorded offset, back to back.
                qint64 total = 0;
                for (const BoxKey &key : box->keys()) {
                    const BoxFrameRef ref = *box->frameOf(key);
                    const auto read = boxformat::readFrame(file.constData(), file.size(), ref.offset);
                    QCOMPARE(read.status, boxformat::FrameStatus::Frame);
                    QCOMPARE(qint64(read.length), ref.length);
                    QCOMPARE(read.key, key);
                    QCOMPARE(*read.value, *box->get(key));
                    total += ref.length;
                }
                QCOMPARE(total, qint64(file.size()));
            }
            for (const BoxKey &key : box->keys())
                expected.insert(key.text(), *box->get(key));
        }
        BoxStore store(folder());
        Box *box = store.openBox(QStringLiteral("compact"));
        QCOMPARE(box->length(), expected.size());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(*box->get(it.key()), it.value());
        QCOMPARE(box->supersededCount(), compacts ? 0 : superseded);
    }

    void failedCompactionDoesNotFailThePut()
    {
        boxio::setWriteFault([](boxio::FileRole role, qint64) -> std::optional<qint64> {
            return role == boxio::FileRole::Compaction ? std::optional<qint64>(100) : std::nullopt;
        });
        QList<BoxValue> values;
        {
        BoxStore store(folder());
        Box *box = store.openBox(QStringLiteral("stuck"));
        QList<std::shared_ptr<TaskOutcome>> outcomes;
        for (int i = 0; i < 10; ++i)
            outcomes << track(box->put(keyOf(i), record(i)));
        for (int n = 0; n < 60; ++n)
            outcomes << track(box->put(keyOf(n % 10), record(n)));
        waitAll(outcomes);
        const BoxFrameRef before = *box->frameOf(keyOf(3));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Compaction of box \"stuck\" failed: ")));
        auto trigger = track(box->put(keyOf(0), QStringLiteral("61st")));
        QTRY_VERIFY_WITH_TIMEOUT(trigger->done, 30000);
        QVERIFY2(trigger->error.isEmpty(), qPrintable(trigger->error));
        QVERIFY(box->compactionBlocked());
        QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("/stuck.boxc")));
        QCOMPARE(box->supersededCount(), 61);
        QCOMPARE(box->frameOf(keyOf(3))->offset, before.offset);
        QCOMPARE(QFileInfo(box->path()).size(), box->fileLength());

        // Still writable; no further compaction is tried in this run.
        waitAll({track(box->put(keyOf(1), QStringLiteral("after")))});
        QCOMPARE(box->supersededCount(), 62);
        values = box->values();
        }
        boxio::setWriteFault({});
        BoxStore again(folder());
        QCOMPARE(again.openBox(QStringLiteral("stuck"))->values(), values);
    }

    // A flush of the folder that fails may drop the changes it covered for good, while a later one succeeds.
    // Whatever fails, no state a power cut may leave loses an acknowledged write.
    void failedFolderFlushLosesNoAcknowledgedWrite_data()
    {
        QTest::addColumn<boxio::FileRole>("after"); // folder flushes that follow a flush of this kind fail
        QTest::addColumn<int>("folderFailures");
        QTest::addColumn<int>("copyFailures");      // writes that fail once a folder flush has failed
        QTest::addColumn<QByteArray>("data");       // the data file before opening; absent when null
        QTest::addColumn<QByteArray>("compaction"); // the compaction file before opening; absent when null
        QTest::addColumn<Entries>("entries");       // what these files hold
        QTest::addColumn<int>("openFailures");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QByteArray>("damaged"); // bytes that must stay in the data file or a side file
        QTest::addColumn<int>("restart");        // puts before the store is closed and a new one takes the rest
        const QByteArray ab = frameBytes("a", 1) + frameBytes("b", QStringLiteral("two"));
        const Entries abEntries{{"a", 1}, {"b", QStringLiteral("two")}};
        const int none = -1;
        const int afterCompaction = 71; // the 71st put sets off the compaction
        QTest::newRow("compaction's folder flush fails once")
            << boxio::FileRole::Compaction << 1 << 0 << QByteArray() << QByteArray() << Entries{} << 0 << 0 << QByteArray() << none;
        QTest::newRow("and the next folder flush fails too")
            << boxio::FileRole::Compaction << 2 << 0 << QByteArray() << QByteArray() << Entries{} << 0 << 1 << QByteArray() << none;
        QTest::newRow("then a restart")
            << boxio::FileRole::Compaction << 1 << 0 << QByteArray() << QByteArray() << Entries{} << 0 << 0 << QByteArray()
            << afterCompaction;
        QTest::newRow("then a restart whose copy's folder flush fails")
            << boxio::FileRole::Compaction << 2 << 0 << QByteArray() << QByteArray() << Entries{} << 0 << 1 << QByteArray()
            << afterCompaction;
        QTest::newRow("then a restart whose rewrite cannot be written")
            << boxio::FileRole::Compaction << 1 << 1 << QByteArray() << QByteArray() << Entries{} << 0 << 1 << QByteArray()
            << afterCompaction;
        QTest::newRow("creation's folder flush fails")
            << boxio::FileRole::Folder << 1 << 0 << QByteArray() << QByteArray() << Entries{} << 1 << 0 << QByteArray() << none;
        QTest::newRow("restoring a compaction file, the folder flush fails")
            << boxio::FileRole::Folder << 1 << 0 << QByteArray() << ab << abEntries << 1 << 0 << QByteArray() << none;
        QTest::newRow("a damaged tail's side file, its folder flush fails")
            << boxio::FileRole::Side << 1 << 0 << ab + QByteArray("torn") << QByteArray() << abEntries << 0 << 0
            << QByteArray("torn") << none;
    }

    void failedFolderFlushLosesNoAcknowledgedWrite()
    {
        QFETCH(boxio::FileRole, after);
        QFETCH(int, folderFailures);
        QFETCH(int, copyFailures);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, compaction);
        QFETCH(Entries, entries);
        QFETCH(int, openFailures);
        QFETCH(int, refusals);
        QFETCH(QByteArray, damaged);
        QFETCH(int, restart);

        const QString boxes = folder() + QStringLiteral("/boxes");
        QVERIFY(QDir().mkpath(boxes));
        if (!data.isNull())
            QVERIFY(writeBytes(boxes + QStringLiteral("/f.box"), data));
        if (!compaction.isNull())
            QVERIFY(writeBytes(boxes + QStringLiteral("/f.boxc"), compaction));

        // Folder flushes fail once armed, until `folderFailures` have failed; a flush of the kind `after` arms
        // them (FileRole::Folder: from the start).
        struct Faults {
            std::mutex mutex;
            bool armed = false;
            int folderFailures = 0;
            int copyFailures = 0;
            bool failedOnce = false;
        };
        auto faults = std::make_shared<Faults>();
        faults->armed = after == boxio::FileRole::Folder;
        faults->folderFailures = folderFailures;
        faults->copyFailures = copyFailures;
        boxio::setSyncFault([faults, after](boxio::FileRole role, const QString &) -> std::optional<int> {
            std::lock_guard lock(faults->mutex);
            if (role == after)
                faults->armed = true;
            if (role != boxio::FileRole::Folder || !faults->armed || faults->folderFailures == 0)
                return std::nullopt;
            --faults->folderFailures;
            faults->failedOnce = true;
            return EIO;
        });
        boxio::setWriteFault([faults](boxio::FileRole role, qint64) -> std::optional<boxio::WriteFailure> {
            std::lock_guard lock(faults->mutex);
            if (role == boxio::FileRole::Side || !faults->failedOnce || faults->copyFailures == 0)
                return std::nullopt;
            --faults->copyFailures;
            return boxio::WriteFailure(0, EIO);
        });
        // A second passes between any two readings: a failed rewrite is tried again at the next write.
        auto seconds = std::make_shared<std::atomic<qint64>>(0);
        boxio::setSteadyClock([seconds] { return seconds->fetch_add(1000); });

        // Ten records, each written again until a compaction comes, then ten more.
        QList<QPair<QString, BoxValue>> puts;
        for (int i = 0; i < 10; ++i)
            puts.append({keyOf(i), record(i)});
        for (int n = 0; n < 61; ++n)
            puts.append({keyOf(n % 10), record(100 + n)});
        for (int i = 10; i < 20; ++i)
            puts.append({keyOf(i), record(i)});

        CrashStates crash(boxes);
        auto run = std::make_shared<PutRun>();
        for (const auto &[key, value] : entries)
            run->acknowledged.append({key, value, 0});
        {
            int failedOpenings = 0;
            std::unique_ptr<BoxStore> store;
            Box *box = nullptr;
            while (!box && failedOpenings <= openFailures) {
                store = std::make_unique<BoxStore>(boxes); // as the next start would
                try {
                    box = store->openBox(QStringLiteral("f"));
                } catch (const BoxError &) {
                    ++failedOpenings;
                }
            }
            QVERIFY(box);
            QCOMPARE(failedOpenings, openFailures);
            if (restart >= 0) {
                // The program ends and starts again.
                putInTurn(box, puts, 0, restart, &crash, run);
                QTRY_VERIFY_WITH_TIMEOUT(run->done, 60000);
                QVERIFY(faults->failedOnce);
                run->done = false;
                store = std::make_unique<BoxStore>(boxes);
                box = store->openBox(QStringLiteral("f"));
            }
            putInTurn(box, puts, std::max(restart, 0), int(puts.size()), &crash, run);
            QTRY_VERIFY_WITH_TIMEOUT(run->done, 60000);
            // A refused write is undone in memory too.
            QCOMPARE(contentsOf(box), acknowledgedBy(run->acknowledged, INT_MAX));
            QVERIFY(box->supersededCount() < 61); // the compaction went through
        }
        boxio::setSyncFault({});
        boxio::setWriteFault({});
        {
            BoxStore store(boxes);
            QCOMPARE(contentsOf(store.openBox(QStringLiteral("f"))), acknowledgedBy(run->acknowledged, INT_MAX));
        }

        // Every state a power cut may leave holds every write acknowledged before the cut.
        const std::vector<boxio::FileEvent> events = crash.events();
        const QString loss = firstLoss(crash, puts, run->acknowledged, damaged);
        QVERIFY2(loss.isEmpty(), qPrintable(loss));

        // Writes are refused, with the box's usual error, while the new copy cannot be made durable.
        QCOMPARE(run->refusals.size(), refusals);
        for (const QString &refusal : std::as_const(run->refusals))
            QVERIFY2(refusal.startsWith(QStringLiteral("Could not write box \"f\": ")), qPrintable(refusal));

        // After a failed folder flush that followed a rename, nothing new reaches the data file (bytes written
        // over the same bytes aside) before it has been renamed again and that rename flushed.
        if (after == boxio::FileRole::Compaction) {
            using Kind = boxio::FileEvent::Kind;
            int copy = -1; // the descriptor of the compaction file until its rename
            bool unflushed = false, renamed = false, sawFailure = false;
            QHash<QString, QByteArray> contents; // per path, as written
            QHash<int, QString> paths;           // per open descriptor
            for (const boxio::FileEvent &e : events) {
                QByteArray &file = contents[paths.value(e.fd)];
                const bool sameBytes = e.kind == Kind::Write && file.mid(qsizetype(e.offset), e.bytes.size()) == e.bytes;
                if (e.kind == Kind::Open) {
                    paths[e.fd] = e.path;
                    if (e.flags & O_TRUNC)
                        contents[e.path].clear();
                } else if (e.kind == Kind::Write) {
                    if (file.size() < e.offset + e.bytes.size())
                        file.resize(qsizetype(e.offset) + e.bytes.size());
                    file.replace(qsizetype(e.offset), e.bytes.size(), e.bytes);
                } else if (e.kind == Kind::Truncate) {
                    file.resize(qsizetype(e.offset));
                } else if (e.kind == Kind::Rename) {
                    contents[e.target] = contents.take(e.path);
                    for (QString &path : paths)
                        if (path == e.path)
                            path = e.target;
                }
                if (e.kind == Kind::Open && e.path.endsWith(QStringLiteral(".boxc")))
                    copy = e.fd;
                if (e.kind == Kind::Rename) {
                    copy = -1;
                    renamed = true;
                }
                if (e.kind == Kind::SyncFolder) {
                    if (!e.ok) {
                        sawFailure = unflushed = true;
                        renamed = false;
                    } else if (renamed) {
                        unflushed = false;
                    }
                }
                if (e.kind == Kind::Write && e.fd != copy && !sameBytes)
                    QVERIFY2(!unflushed, "a write reached the data file while its rename was not flushed");
            }
            QVERIFY(sawFailure);
        }
    }

    // While folder flushes keep failing each write is refused, without a new copy of the box for each.
    void refusedWritesDoNotCopyTheBoxEachTime_data()
    {
        QTest::addColumn<bool>("restart"); // the failures begin in a new run, else after a compaction
        QTest::newRow("after a compaction") << false;
        QTest::newRow("after a restart") << true;
    }
    void refusedWritesDoNotCopyTheBoxEachTime()
    {
        QFETCH(bool, restart);
        struct Faults {
            std::atomic<bool> failing{false};
            std::atomic<int> copies{0};
        };
        auto faults = std::make_shared<Faults>();
        boxio::setSyncFault([faults](boxio::FileRole role, const QString &) -> std::optional<int> {
            if (role == boxio::FileRole::Compaction)
                faults->failing = true;
            return role == boxio::FileRole::Folder && faults->failing ? std::optional<int>(EIO) : std::nullopt;
        });
        boxio::setFileObserver([faults](const boxio::FileEvent &e) {
            if (e.kind == boxio::FileEvent::Kind::Open && e.path.endsWith(QStringLiteral(".boxc")))
                faults->copies.fetch_add(1);
        });
        auto store = std::make_unique<BoxStore>(folder());
        Box *box = store->openBox(QStringLiteral("failing"));
        QList<std::shared_ptr<TaskOutcome>> outcomes;
        for (int i = 0; i < 10; ++i)
            outcomes << track(box->put(keyOf(i), record(i)));
        if (!restart) {
            // Written again until a compaction comes: its folder flush fails, and every one after it.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Compaction of box \"failing\" failed: ")));
            for (int n = 0; n < 61; ++n)
                outcomes << track(box->put(keyOf(n % 10), record(100 + n)));
        }
        waitAll(outcomes);
        if (restart) {
            store = std::make_unique<BoxStore>(folder());
            box = store->openBox(QStringLiteral("failing"));
            QVERIFY(!faults->failing);
            faults->failing = true;
        } else {
            QVERIFY(faults->failing);
        }
        faults->copies = 0;
        const QMap<QString, BoxValue> before = contentsOf(box);

        constexpr int kRefused = 20;
        for (int i = 0; i < kRefused; ++i) {
            auto refused = track(box->put(keyOf(20 + i), record(20 + i)));
            QTRY_VERIFY_WITH_TIMEOUT(refused->done, 30000);
            QVERIFY2(refused->error.startsWith(QStringLiteral("Could not write box \"failing\": ")), qPrintable(refused->error));
        }
        QVERIFY(faults->failing);
        QCOMPARE(faults->copies.load(), 0);
        QCOMPARE(contentsOf(box), before);

        // Once the folder flushes again, the next write goes through and lasts.
        faults->failing = false;
        boxio::setSyncFault({});
        waitAll({track(box->put(keyOf(99), record(99)))});
        const QMap<QString, BoxValue> after = contentsOf(box);
        QCOMPARE(after.size(), before.size() + 1);
        store.reset();
        BoxStore again(folder());
        QCOMPARE(contentsOf(again.openBox(QStringLiteral("failing"))), after);
    }

    // An append whose flush failed and whose cut failed too leaves its frame in the file as the system sees it,
    // not on the disk. The next run reads it as part of the box; no write acknowledged after it may be lost,
    // also on a disk without room for a second copy of the box.
    void framesAnEarlierRunFailedToFlushReachTheDisk_data()
    {
        QTest::addColumn<qint64>("freeSpace"); // in the next run; -1: the real disk
        QTest::newRow("room on the disk") << qint64(-1);
        QTest::newRow("no room for a copy") << qint64(600);
    }
    void framesAnEarlierRunFailedToFlushReachTheDisk()
    {
        QFETCH(qint64, freeSpace);
        const QString boxes = folder() + QStringLiteral("/boxes");
        QVERIFY(QDir().mkpath(boxes));
        QList<QPair<QString, BoxValue>> puts;
        for (int i = 0; i < 15; ++i)
            puts.append({keyOf(i), record(i)});

        CrashStates crash(boxes);
        auto run = std::make_shared<PutRun>();
        {
            BoxStore store(boxes);
            Box *box = store.openBox(QStringLiteral("f"));
            putInTurn(box, puts, 0, 10, &crash, run);
            QTRY_VERIFY_WITH_TIMEOUT(run->done, 60000);
            // The next append's flush fails, and every cut of it until the run ends.
            auto flushFails = std::make_shared<std::atomic<bool>>(true);
            boxio::setSyncFault([flushFails](boxio::FileRole role, const QString &) -> std::optional<int> {
                return role == boxio::FileRole::Data && flushFails->exchange(false) ? std::optional<int>(EIO) : std::nullopt;
            });
            boxio::setTruncateFault([](boxio::FileRole, const QString &) { return std::optional<int>(EIO); });
            run->done = false;
            putInTurn(box, puts, 10, 11, &crash, run);
            QTRY_VERIFY_WITH_TIMEOUT(run->done, 60000);
            QCOMPARE(run->refusals.size(), 1);
            QVERIFY(QFileInfo(box->path()).size() > box->fileLength());
        }
        boxio::setSyncFault({});
        boxio::setTruncateFault({});
        if (freeSpace >= 0)
            boxio::setFreeSpace(freeSpace);
        {
            BoxStore store(boxes);
            Box *box = store.openBox(QStringLiteral("f"));
            run->done = false;
            putInTurn(box, puts, 11, int(puts.size()), &crash, run);
            QTRY_VERIFY_WITH_TIMEOUT(run->done, 60000);
            QCOMPARE(run->refusals, QStringList(run->refusals.first()));
        }
        boxio::setFreeSpace(std::nullopt);
        const QString loss = firstLoss(crash, puts, run->acknowledged);
        QVERIFY2(loss.isEmpty(), qPrintable(loss));
    }

    // A box of some thousand records, reopened on a disk with room for a few small records only: they are
    // taken, and kept.
    void smallWritesFitOnANearlyFullDisk()
    {
        constexpr int kRecords = 2000;
        {
            BoxStore store(folder());
            Box *box = store.openBox(QStringLiteral("full"));
            QList<std::shared_ptr<TaskOutcome>> outcomes;
            for (int i = 0; i < kRecords; ++i)
                outcomes << track(box->put(keyOf(i), record(i)));
            waitAll(outcomes);
            QVERIFY(box->fileLength() > 100000);
        }
        boxio::setFreeSpace(16 * 1024);
        {
            BoxStore store(folder());
            Box *box = store.openBox(QStringLiteral("full"));
            for (int i = 0; i < 10; ++i)
                waitAll({track(box->put(QStringLiteral("small%1").arg(i), record(kRecords + i)))});
        }
        boxio::setFreeSpace(std::nullopt);
        BoxStore store(folder());
        Box *box = store.openBox(QStringLiteral("full"));
        QCOMPARE(box->length(), kRecords + 10);
        QCOMPARE(box->get(keyOf(0)), record(0));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(box->get(QStringLiteral("small%1").arg(i)), record(kRecords + i));
    }

    // A failing rewrite of an earlier run's file is tried again at most once a second: the writes meanwhile
    // are refused with its error, which says what failed.
    void failedRewriteIsRetriedAtMostOnceASecond()
    {
        {
            BoxStore store(folder());
            Box *box = store.openBox(QStringLiteral("retry"));
            waitAll({track(box->put(QStringLiteral("a"), 1))});
        }
        auto now = std::make_shared<std::atomic<qint64>>(0);
        auto attempts = std::make_shared<std::atomic<int>>(0);
        boxio::setSteadyClock([now] { return now->load(); });
        boxio::setWriteFault([attempts](boxio::FileRole, qint64) -> std::optional<boxio::WriteFailure> {
            attempts->fetch_add(1);
            return boxio::WriteFailure(0, EIO);
        });
        auto store = std::make_unique<BoxStore>(folder());
        Box *box = store->openBox(QStringLiteral("retry"));
        // Each step: the time passed before it, and the attempts made by then.
        const QList<QPair<int, int>> steps{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},
                                           {999, 1}, {1, 2}, {500, 2}, {500, 3}};
        for (const auto &[passed, expected] : steps) {
            *now += passed;
            auto refused = track(box->put(QStringLiteral("b"), 2));
            QTRY_VERIFY_WITH_TIMEOUT(refused->done, 30000);
            QVERIFY2(refused->error.startsWith(QStringLiteral("Could not write box \"retry\": could not rewrite ")),
                     qPrintable(refused->error));
            QVERIFY2(!refused->error.contains(QStringLiteral("compact")), qPrintable(refused->error));
            QCOMPARE(attempts->load(), expected);
        }
        boxio::setWriteFault({});
        *now += 1000;
        waitAll({track(box->put(QStringLiteral("b"), 2))});
        store.reset();
        BoxStore again(folder());
        QCOMPARE(again.openBox(QStringLiteral("retry"))->get(QStringLiteral("b")), BoxValue(2));
    }

    // The first write of a run writes the file's bytes over themselves and flushes them, which may come hours
    // after the opening: when the file no longer holds the frames read then (the page cache dropped an earlier
    // run's unflushed frames meanwhile), the write is refused, and every later one, naming the change, and
    // the file stays as it is. Memory keeps what was read; a new opening finds what the file holds.
    void aFileChangedSinceOpeningRefusesItsWrites_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("acrossTheBuffer"); // the frame spans the rewrite's 64,000-byte reads
        QTest::addColumn<bool>("named");           // the refusal names the frame's offset
        QTest::newRow("a frame zeroed") << "zero" << false << true;
        QTest::newRow("a frame across the read buffer zeroed") << "zero" << true << true;
        QTest::newRow("one bit of a frame flipped") << "flip" << false << true;
        QTest::newRow("a frame replaced by another whole one") << "replace" << true << false;
    }
    void aFileChangedSinceOpeningRefusesItsWrites()
    {
        QFETCH(QString, change);
        QFETCH(bool, acrossTheBuffer);
        QFETCH(bool, named);
        constexpr int kRecords = 2000;
        {
            BoxStore store(folder());
            Box *box = store.openBox(QStringLiteral("changed"));
            QList<std::shared_ptr<TaskOutcome>> outcomes;
            for (int i = 0; i < kRecords; ++i)
                outcomes << track(box->put(keyOf(i), record(i)));
            waitAll(outcomes);
            QVERIFY(box->fileLength() > 2 * 64000);
        }

        auto store = std::make_unique<BoxStore>(folder());
        Box *box = store->openBox(QStringLiteral("changed"));
        int changed = kRecords / 2;
        if (acrossTheBuffer) {
            for (changed = 0; changed < kRecords; ++changed) {
                const BoxFrameRef frame = *box->frameOf(keyOf(changed));
                if (frame.offset < 64000 && frame.offset + frame.length > 64000)
                    break;
            }
            QVERIFY(changed < kRecords);
        }
        const BoxFrameRef frame = *box->frameOf(keyOf(changed));
        QByteArray bytes = readBytes(box->path());
        BoxValue replacement = record(changed);
        if (change == QLatin1String("zero")) {
            bytes.replace(frame.offset, frame.length, QByteArray(frame.length, '\0'));
        } else if (change == QLatin1String("flip")) {
            bytes[frame.offset + frame.length / 2] = char(bytes[frame.offset + frame.length / 2] ^ 0x10);
        } else {
            // The same key, litres of the same encoded length: a whole frame whose checksum is right.
            replacement = BoxValue::map({{QStringLiteral("farmer_id"), changed},
                                         {QStringLiteral("litres"), 99.25 + changed},
                                         {QStringLiteral("temperature"), BoxValue()},
                                         {QStringLiteral("uuid"), QStringLiteral("uuid-%1").arg(changed)}});
            const QByteArray other = frameBytes(keyOf(changed), replacement);
            QCOMPARE(other.size(), frame.length);
            QVERIFY(other != bytes.mid(frame.offset, frame.length));
            bytes.replace(frame.offset, frame.length, other);
        }
        // Written through a handle of its own, as the page cache would show it.
        {
            QFile file(box->path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(frame.offset));
            QCOMPARE(file.write(bytes.mid(frame.offset, frame.length)), frame.length);
        }
        QCOMPARE(readBytes(box->path()), bytes);

        const QString refusal = QStringLiteral("Could not write box \"changed\": %1 no longer holds the bytes read when "
                                               "the box was opened (%2); the box takes no more writes until it is opened again")
                                    .arg(box->path(),
                                         named ? QStringLiteral("the frame at byte %1 differs").arg(frame.offset)
                                               : QStringLiteral("one of its frames differs"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Box \"changed\": .* no longer holds the bytes read")));
        for (int attempt = 0; attempt < 3; ++attempt) {
            auto refused = track(box->put(QStringLiteral("new%1").arg(attempt), record(kRecords + attempt)));
            QTRY_VERIFY_WITH_TIMEOUT(refused->done, 30000);
            QCOMPARE(refused->error, refusal);
        }
        // A compaction would copy the changed bytes as the frames read: it is refused as well.
        auto compaction = track(box->compact());
        QTRY_VERIFY_WITH_TIMEOUT(compaction->done, 30000);
        QVERIFY2(compaction->error.startsWith(QStringLiteral("Could not compact box: ")), qPrintable(compaction->error));
        QCOMPARE(box->length(), kRecords);
        for (int i = 0; i < kRecords; ++i)
            QCOMPARE(box->get(keyOf(i)), record(i));
        QCOMPARE(readBytes(box->path()), bytes);
        QCOMPARE(box->fileLength(), qint64(bytes.size()));

        // The next opening finds what the file holds: a damaged frame and what follows it are kept aside.
        store.reset();
        if (change != QLatin1String("replace"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kept \\d+ damaged bytes of box \"changed\"")));
        BoxStore again(folder());
        Box *reopened = again.openBox(QStringLiteral("changed"));
        const int kept = change == QLatin1String("replace") ? kRecords : changed;
        QCOMPARE(reopened->length(), kept);
        for (int i = 0; i < kept; ++i)
            QCOMPARE(reopened->get(keyOf(i)), i == changed ? replacement : record(i));
        if (change != QLatin1String("replace")) {
            const QStringList side = sideFiles(folder(), QStringLiteral("changed.box"));
            QCOMPARE(side.size(), 1);
            QCOMPARE(readBytes(folder() + QLatin1Char('/') + side.first()), bytes.mid(frame.offset));
        }
    }

    void compactionOfAShortenedFileFailsAndKeepsIt()
    {
        BoxStore store(folder());
        Box *box = store.openBox(QStringLiteral("short"));
        waitAll({track(box->put(QStringLiteral("a"), 1)), track(box->put(QStringLiteral("b"), 2))});
        QVERIFY(QFile::resize(box->path(), box->fileLength() - 3)); // cut behind the box's back
        const QByteArray before = readBytes(box->path());
        auto compaction = track(box->compact());
        QTRY_VERIFY_WITH_TIMEOUT(compaction->done, 30000);
        QCOMPARE(compaction->error, QStringLiteral("Could not compact box: Unexpected EOF."));
        QCOMPARE(readBytes(box->path()), before);
        QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("/short.boxc")));
        QVERIFY(box->compactionBlocked());
    }

    void startUpOpensBothBoxesInTheDocumentsFolder()
    {
        const QString documents = homePath() + QStringLiteral("/Documents");
        QCOMPARE(BoxStore::documentsFolder(), documents);
        QVERIFY(!QFileInfo::exists(documents + QStringLiteral("/offline_collections.box")));
        LocalStorageService::init();
        QVERIFY(LocalStorageService::offlineCollectionsBox());
        QCOMPARE(LocalStorageService::offlineCollectionsBox()->path(), documents + QStringLiteral("/offline_collections.box"));
        QCOMPARE(LocalStorageService::lookupsBox()->path(), documents + QStringLiteral("/lookups.box"));
        QVERIFY(QFileInfo::exists(documents + QStringLiteral("/offline_collections.box")));
        QVERIFY(QFileInfo::exists(documents + QStringLiteral("/lookups.box")));
        QVERIFY(QFileInfo::exists(documents + QStringLiteral("/lookups.lock")));
        Box *first = LocalStorageService::offlineCollectionsBox();
        LocalStorageService::init();
        QCOMPARE(LocalStorageService::offlineCollectionsBox(), first);
    }
};

ZEMBORA_TEST_MAIN(TestBoxStore)
#include "test_box_store.moc"
