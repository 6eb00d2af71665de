// Replay of queued collections to the development backend (in-process, loopback): the sync service's
// pass over N queued manager records against a minimal client that posts the same bodies in the same
// order on one QNetworkAccessManager, with one fdatasync of a small record per answer. Rounds alternate
// between the two; reports the medians and their ratio.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "controllers/auth_controller.h"
#include "dev_server.h"
#include "models/user.h"
#include "platform/box_store.h"
#include "platform/connectivity_checker.h"
#include "platform/registry.h"
#include "services/local_storage_service.h"
#include "services/sync_service.h"
#include "utils/ordered_json.h"

using namespace zembora;

namespace {

devserver::DevServer *g_server = nullptr;
QByteArray g_token;
const QString kPath = QStringLiteral("/api/staff/manager/collections");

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

template <class Done>
void pumpUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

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
    putAll(LocalStorageService::offlineCollectionsBox(), count, done);
    pumpUntil([done] { return *done; });
}

// The sync service's pass over `count` queued records; seconds.
double replay(SyncService *sync, int count)
{
    fillQueue(count);
    Box *queue = LocalStorageService::offlineCollectionsBox();
    bool finished = false;
    QMetaObject::Connection c = QObject::connect(sync, &SyncService::syncFinished, [&] { finished = true; });
    QElapsedTimer t;
    t.start();
    sync->syncOfflineCollections();
    pumpUntil([&] { return finished; });
    const double s = double(t.nsecsElapsed()) / 1e9;
    QObject::disconnect(c);
    if (!queue->isEmpty())
        qWarning("replay left %d records", queue->length());
    return s;
}

// A minimal client: the same bodies posted in order, one fdatasync per answer; seconds.
double minimalClient(QNetworkAccessManager &nam, int count, const QString &file)
{
    std::vector<QByteArray> bodies;
    for (int i = 0; i < count; ++i)
        bodies.push_back(record(i).toJsonText());
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const QByteArray stamp(40, 'x');
    QElapsedTimer t;
    t.start();
    for (const QByteArray &body : bodies) {
        QNetworkRequest request(QUrl(g_server->baseUrl() + kPath));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("Authorization", "Bearer " + g_token);
        QNetworkReply *reply = nam.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->readAll();
        reply->deleteLater();
        if (::write(fd, stamp.constData(), size_t(stamp.size())) < 0 || ::fdatasync(fd) != 0)
            qWarning("write failed");
    }
    const double s = double(t.nsecsElapsed()) / 1e9;
    ::close(fd);
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Replay(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto *sync = Registry::instance().find<SyncService>();
    QNetworkAccessManager nam;
    QTemporaryDir dir;
    std::vector<double> ours, reference;
    for (auto _ : state) {
        const double a = replay(sync, count);
        const double b = minimalClient(nam, count, dir.filePath(QStringLiteral("reference.log")));
        ours.push_back(a);
        reference.push_back(b);
        state.SetIterationTime(a);
    }
    state.counters["replay_s"] = median(ours);
    state.counters["minimal_client_s"] = median(reference);
    state.counters["replay_vs_minimal"] = median(ours) / median(reference);
}
BENCHMARK(Replay)->Arg(1000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + QStringLiteral("/Documents")).toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brantoc"));
    QCoreApplication::setApplicationName(QStringLiteral("Zembora"));
    ManualConnectivityChecker checker(false);
    ConnectivityChecker::setInstance(&checker);
    devserver::DevServer server;
    server.start(0);
    g_server = &server;
    qputenv("ZEMBORA_API_BASE_URL", server.baseUrl().toUtf8());
    LocalStorageService::init();
    g_token = server.makeToken(QJsonObject{{QStringLiteral("sub"), 1},
                                           {QStringLiteral("user_type"), QStringLiteral("manager")},
                                           {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 36000}});
    Registry &r = Registry::instance();
    auto *auth = r.put(std::make_unique<AuthController>());
    User user;
    user.id = 1;
    user.name = QStringLiteral("Grace Manager");
    user.userType = QStringLiteral("manager");
    auth->setSession(user, QString::fromLatin1(g_token));
    auto *sync = r.put(std::make_unique<SyncService>());
    // Online without a queue: the first pass finds nothing; the bench starts its own passes.
    checker.setOnline(true);
    pumpUntil([sync] { return sync->isOnline() && !sync->isSyncing(); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    r.clear();
    ConnectivityChecker::setInstance(nullptr);
    return 0;
}
