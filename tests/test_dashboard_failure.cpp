// The four role dashboards when a load fails, against the development backend: a failed first load shows
// the failed state with "Retry" and no figure, and a later successful load shows the figures; a failed
// reload keeps the figures shown.
#include <QAbstractButton>
#include <QTest>

#include <functional>

#include "controllers/dashboard_load.h"
#include "offline_road.h"
#include "screens/farmer/farmer_dashboard_screen.h"
#include "screens/manager/dashboard/manager_dashboard_screen.h"
#include "screens/rider/rider_dashboard_screen.h"
#include "screens/supplier/supplier_dashboard_screen.h"
#include "task_outcome.h"
#include "widgets/animated_counter.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/text_label.h"

using namespace zembora;
using test::findNamed;
using test::OfflineRoad;

namespace {

struct Role {
    const char *type;
    qint64 account;
    const char *path;
    std::function<QWidget *()> screen;
};

const QList<Role> &roles()
{
    static const QList<Role> list{
        {"manager", 1, "/api/staff/manager/dashboard", [] { return new ManagerDashboardScreen(); }},
        {"rider", 3, "/api/staff/rider/dashboard", [] { return new RiderDashboardScreen(); }},
        {"farmer", 4, "/api/farmer/dashboard", [] { return new FarmerDashboardScreen(); }},
        {"supplier", 5, "/api/supplier/dashboard", [] { return new SupplierDashboardScreen(); }},
    };
    return list;
}

const Role &role(const QString &type)
{
    for (const Role &r : roles())
        if (QLatin1String(r.type) == type)
            return r;
    return roles().first();
}

const QByteArray kRefusal = R"({"success":false,"message":"Database unavailable"})";

// The figure cards' values that are on screen ("stat...Value"), by name and shown text.
QStringList shownFigures(QWidget *root)
{
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (!name.startsWith(QLatin1String("stat")) || !name.endsWith(QLatin1String("Value")) || !w->isVisible())
            continue;
        auto *text = qobject_cast<TextLabel *>(w);
        auto *counter = qobject_cast<AnimatedCounter *>(w);
        out.append(name + QLatin1Char('=') + (text ? text->plainText() : counter ? QString::number(counter->target()) : QString()));
    }
    out.sort();
    return out;
}

} // namespace

class TestDashboardFailure : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;
    std::unique_ptr<test::DialogWindow> win;
    std::unique_ptr<RouteScope> scope;

    void signIn(const Role &r)
    {
        road->signIn(QLatin1String(r.type), r.account);
        QTRY_VERIFY_WITH_TIMEOUT(!road->sync->isSyncing(), 10000);
    }

    QWidget *open(const Role &r, int width)
    {
        win->window->resize(width, 900);
        QWidget *screen = r.screen();
        screen->setParent(win->window.get());
        screen->resize(width, 900);
        screen->show();
        return screen;
    }

    QWidget *failedState(QWidget *screen) { return findNamed<QWidget>(screen, QStringLiteral("failedState")); }
    bool showsFailure(QWidget *screen)
    {
        QWidget *failed = failedState(screen);
        return failed && failed->isVisible();
    }
    bool showsPage(QWidget *screen)
    {
        QWidget *page = findNamed<QWidget>(screen, QStringLiteral("dashboardPage"));
        return page && page->isVisible();
    }

private slots:
    void init()
    {
        road = std::make_unique<OfflineRoad>();
        win = std::make_unique<test::DialogWindow>();
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
        scope = std::make_unique<RouteScope>();
    }
    void cleanup()
    {
        win.reset();
        scope.reset();
        road.reset();
    }

    // The first load fails: after the error dialog the page shows the failed state (its short text,
    // "Retry") and no figure; a later load that succeeds, by "Retry" or because the server is reachable
    // again, shows the figures. The rider's note counts the collections waiting on this device, and those
    // of them that wait for another account.
    void aFailedFirstLoadShowsNoFigures_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("byRetry");
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("ofOthers"); // of them recorded by the manager
        QTest::addColumn<QString>("note");
        QTest::newRow("manager 1280") << "manager" << 1280 << true << 0 << 0 << QString();
        QTest::newRow("manager 400, server back") << "manager" << 400 << false << 0 << 0 << QString();
        QTest::newRow("rider 1280, queue") << "rider" << 1280 << true << 2 << 0
                                           << "2 collections recorded offline are waiting to be sent.";
        QTest::newRow("rider 400, server back") << "rider" << 400 << false << 1 << 0
                                                << "1 collection recorded offline is waiting to be sent.";
        QTest::newRow("rider 1280, another account's") << "rider" << 1280 << true << 3 << 1
                                                       << "3 collections recorded offline are waiting to be sent (1 for another account).";
        QTest::newRow("farmer") << "farmer" << 1280 << true << 0 << 0 << QString();
        QTest::newRow("supplier") << "supplier" << 1280 << true << 0 << 0 << QString();
    }
    void aFailedFirstLoadShowsNoFigures()
    {
        QFETCH(QString, type);
        QFETCH(int, width);
        QFETCH(bool, byRetry);
        QFETCH(int, queued);
        QFETCH(int, ofOthers);
        QFETCH(QString, note);
        const Role &r = role(type);
        signIn(r);
        for (int i = 0; i < queued; ++i) {
            const OrderedJsonObject record = OfflineRoad::riderRecord(QStringLiteral("9b2f0c1e-0000-4000-8000-00000000000%1").arg(i));
            auto saved = test::start(i < ofOthers ? road->sync->saveOfflineCollection(record, qint64(1))
                                                  : road->sync->saveOfflineCollection(record));
            QTRY_VERIFY(saved->done);
            QVERIFY(!saved->error);
        }
        road->server().setFault(QLatin1String(r.path), {devserver::Fault::Status, 500, kRefusal, 0, 1});

        QWidget *screen = open(r, width);
        QTRY_VERIFY_WITH_TIMEOUT(!win->resultTitle().isEmpty(), 20000);
        QVERIFY(!showsFailure(screen)); // the skeleton stays under the dialog
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(showsFailure(screen), 10000);
        QVERIFY(!showsPage(screen));
        QCOMPARE(shownFigures(screen), QStringList());
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("failedText"))->plainText(), QStringLiteral("Database unavailable"));
        auto *retry = findNamed<QAbstractButton>(failedState(screen), QStringLiteral("retryButton"));
        QVERIFY(retry && retry->isVisible());
        auto *shownNote = findNamed<TextLabel>(screen, QStringLiteral("failedNote"));
        QCOMPARE(shownNote && shownNote->isVisible() ? shownNote->plainText() : QString(), note);

        if (byRetry) {
            QTest::mouseClick(retry, Qt::LeftButton);
        } else {
            road->checker.setOnline(false);
            road->checker.setOnline(true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(showsPage(screen), 20000);
        QVERIFY(!showsFailure(screen));
        QTRY_VERIFY_WITH_TIMEOUT(!shownFigures(screen).isEmpty(), 10000);
        QCOMPARE(road->server().requests(QStringLiteral("GET"), QLatin1String(r.path)).size(), 2);
        QVERIFY(win->resultTitle().isEmpty());
    }

    // After a successful load a failed reload (a pull) shows its dialog and leaves the figures as they were.
    void aFailedReloadKeepsTheFigures_data()
    {
        QTest::addColumn<QString>("type");
        for (const Role &r : roles())
            QTest::newRow(r.type) << QString::fromLatin1(r.type);
    }
    void aFailedReloadKeepsTheFigures()
    {
        QFETCH(QString, type);
        const Role &r = role(type);
        signIn(r);
        QWidget *screen = open(r, 1280);
        QTRY_VERIFY_WITH_TIMEOUT(showsPage(screen) && !shownFigures(screen).isEmpty(), 20000);
        const QStringList before = shownFigures(screen);

        road->server().setFault(QLatin1String(r.path), {devserver::Fault::Status, 500, kRefusal, 0, 1});
        findNamed<RefreshScrollArea>(screen, QStringLiteral("dashboardPage"))->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!win->resultTitle().isEmpty(), 20000);
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(win->resultTitle().isEmpty(), 10000);
        QTest::qWait(200);
        QVERIFY(showsPage(screen));
        QVERIFY(!showsFailure(screen));
        QCOMPARE(shownFigures(screen), before);
    }
};

ZEMBORA_TEST_MAIN(TestDashboardFailure)
#include "test_dashboard_failure.moc"
