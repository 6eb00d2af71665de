// Replay of queued collections to the development backend (in-process, loopback): the sync service's
// pass over N queued manager records against a minimal client that posts the same bodies in the same
// order on one QNetworkAccessManager, with one fdatasync of a small record per answer. Rounds alternate
// between the two; reports the medians and their ratio.
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "platform/box_store.h"
#include "services/local_storage_service.h"
#include "services/sync_service.h"
#include "support/bench_backend.h"
#include "utils/ordered_json.h"

using namespace zembora;

namespace {

// Set once in main's setup lambda; minimalClient reads the manager's token and the server's base
// URL from it.
bench::Backend *g_backend = nullptr;
const QString kPath = QStringLiteral("/api/staff/manager/collections");

// Only the uuid depends on i, padded to 12 digits (i = 7 gives
// "00000000-0000-4000-8000-000000000007"), so each record has its own box key and the N records
// differ only there.
OrderedJsonObject record(int i)
{
    return OrderedJsonObject{{QStringLiteral("farmer_id"), 1},
                             {QStringLiteral("route_id"), 1},
                             {QStringLiteral("rider_id"), 2},
                             {QStringLiteral("collection_date"), QStringLiteral("2026-12-01")},
                             {QStringLiteral("session"), QStringLiteral("morning")},
                             {QStringLiteral("litres"), 12.5},
                             {QStringLiteral("temperature"), 4.5},
                             {QStringLiteral("density"), QJsonValue(QJsonValue::Null)},
                             {QStringLiteral("farmer_name"), QStringLiteral("Wanjiru Kariuki")},
                             {QStringLiteral("route_name"), QStringLiteral("Kiambu North")},
                             {QStringLiteral("collection_center_name"), QStringLiteral("Kiambu Centre A")},
                             {QStringLiteral("status"), QStringLiteral("pending")},
                             {QStringLiteral("uuid"), QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'))},
                             {QStringLiteral("recorded_at"), QStringLiteral("2026-12-01T08:15:30.123")}};
}

// Each put is awaited before the next, so the records enter the box in order 0 … count-1. The flag
// is shared so it stays alive as long as the coroutine holds it.
QCoro::Task<void> putAll(Box *box, int count, std::shared_ptr<bool> done)
{
    for (int i = 0; i < count; ++i) {
        const OrderedJsonObject r = record(i);
        co_await box->put(BoxKey(r.value(QStringLiteral("uuid")).toString()), r.toBoxValue());
    }
    *done = true;
}

void fillQueue(int count)
{
    auto done = std::make_shared<bool>(false);
    // The task is not awaited here; the pump below drives it until putAll sets the flag.
    putAll(LocalStorageService::offlineCollectionsBox(), count, done);
    bench::pumpUntil([done] { return *done; });
}

// The sync service's pass over `count` queued records; seconds.
double replay(SyncService *sync, int count)
{
    // The queue is filled before the timer starts, so only the sync pass is timed.
    fillQueue(count);
    Box *queue = LocalStorageService::offlineCollectionsBox();
    bool finished = false;
    // Connected before the pass starts so a syncFinished emitted during the call is still caught;
    // disconnected below so the lambda's reference to this frame's `finished` is not left behind
    // for the next round.
    QMetaObject::Connection c = QObject::connect(sync, &SyncService::syncFinished, [&] { finished = true; });
    QElapsedTimer t;
    t.start();
    sync->syncOfflineCollections();
    bench::pumpUntil([&] { return finished; });
    const double s = double(t.nsecsElapsed()) / 1e9;
    QObject::disconnect(c);
    // Records left over mean the pass did not post them all; the time is still returned.
    if (!queue->isEmpty())
        qWarning("replay left %d records", queue->length());
    return s;
}

// A minimal client: the same bodies posted in order, one fdatasync per answer; seconds.
double minimalClient(QNetworkAccessManager &nam, int count, const QString &file)
{
    // Bodies are serialized before the timer starts, so the timed loop holds only the requests and
    // the disk writes.
    std::vector<QByteArray> bodies;
    for (int i = 0; i < count; ++i)
        bodies.push_back(record(i).toJsonText());
    // Opened for appending, so every answer adds 40 more bytes to the same file before its
    // fdatasync.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const QByteArray stamp(40, 'x');
    const QByteArray token = g_backend->managerToken();
    QElapsedTimer t;
    t.start();
    // One request at a time: the nested loop waits for each reply before the next post, keeping
    // the record order.
    for (const QByteArray &body : bodies) {
        QNetworkRequest request(QUrl(g_backend->server().baseUrl() + kPath));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = nam.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->readAll();
        reply->deleteLater();
        // The write and fdatasync come after the reply has been read, so each answer waits for its
        // record to reach the disk.
        if (::write(fd, stamp.constData(), size_t(stamp.size())) < 0 || ::fdatasync(fd) != 0)
            qWarning("write failed");
    }
    const double s = double(t.nsecsElapsed()) / 1e9;
    ::close(fd);
    return s;
}

void Replay(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto *sync = Registry::instance().find<SyncService>();
    QNetworkAccessManager nam;
    QTemporaryDir dir;
    std::vector<double> ours, reference;
    int round = 0;
    for (auto _ : state) {
        double a = 0, b = 0;
        // The order alternates each round (round 0 runs the sync pass first, round 1 the minimal
        // client first), so warm-up and order effects fall on both sides alike.
        if (round++ % 2 == 0) {
            a = replay(sync, count);
            b = minimalClient(nam, count, dir.filePath(QStringLiteral("reference.log")));
        } else {
            b = minimalClient(nam, count, dir.filePath(QStringLiteral("reference.log")));
            a = replay(sync, count);
        }
        ours.push_back(a);
        reference.push_back(b);
        // The manual iteration time is the sync pass alone; the minimal client appears only in the
        // counters.
        state.SetIterationTime(a);
    }
    const double replayed = bench::percentile(ours, 0.5);
    const double minimal = bench::percentile(reference, 0.5);
    state.counters["replay_s"] = replayed;
    state.counters["minimal_client_s"] = minimal;
    // Zero when the reference median is zero; e.g. 1.2 s against 0.8 s gives 1.5.
    state.counters["replay_vs_minimal"] = minimal > 0 ? replayed / minimal : 0.0;
}
// Six iterations give three rounds in each order.
BENCHMARK(Replay)->Arg(1000)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        // Offline until the sync service and the session exist: the first pass then finds nothing.
        auto backend = std::make_shared<bench::Backend>(false);
        g_backend = backend.get();
        LocalStorageService::init();
        // Signed in before the sync service is made, so the service starts with a session.
        backend->signInManager();
        auto *sync = Registry::instance().put(std::make_unique<SyncService>());
        backend->checker().setOnline(true);
        // Waits until the service is online and its first pass is over, so no measured replay
        // overlaps it.
        bench::pumpUntil([sync] { return sync->isOnline() && !sync->isSyncing(); });
        return backend;
    });
}
