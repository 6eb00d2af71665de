// The pages with figures or charts when a load fails, against the development backend: a failed first load
// shows the failed state with "Retry" and no figure, on every such page, and a later successful load shows
// the figures; a failed reload keeps the figures shown, and a failed range change puts the pill back on
// the range of the figures shown.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <functional>

#include "controllers/dashboard_load.h"
#include "controllers/manager/manager_operations_controller.h"
#include "offline_road.h"
#include "screens/farmer/farmer_dashboard_screen.h"
#include "screens/farmer/farmer_lists.h"
#include "screens/manager/dashboard/manager_dashboard_screen.h"
#include "screens/manager/farmers/manager_farmer_details_screen.h"
#include "screens/manager/operations/manager_reports_screen.h"
#include "screens/manager/pricing/manager_pricing_screen.h"
#include "screens/rider/rider_dashboard_screen.h"
#include "screens/supplier/supplier_dashboard_screen.h"
#include "widgets/dashboard/range_pill.h"
#include "task_outcome.h"
#include "widgets/animated_counter.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/text_label.h"

using namespace zembora;
using test::findNamed;
using test::OfflineRoad;

namespace {

// A signed-in role: user type, account id used to sign in, dashboard path given the fault, and a
// factory making a fresh screen each call.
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
    // An unknown type falls back to the first role, the manager.
    return roles().first();
}

// Its message is the text the failed state must show.
const QByteArray kRefusal = R"({"success":false,"message":"Database unavailable"})";

// A page that shows figures or charts: who opens it, what it loads and the failed states it shows when
// those loads fail (each with its "Retry").
struct FiguresPage {
    const char *name;
    const char *user;
    qint64 account;
    QStringList paths;
    std::function<QWidget *()> screen;
    // Names of the failed states the page must show; the pricing page has two because it makes two
    // loads.
    QStringList failedStates{QStringLiteral("failedState")};
};

ManagerOperationsController *operationsController()
{
    Registry &registry = Registry::instance();
    if (!registry.isRegistered<ManagerOperationsController>())
        registry.lazyPut<ManagerOperationsController>([] { return std::make_unique<ManagerOperationsController>(); });
    return registry.find<ManagerOperationsController>();
}

const QList<FiguresPage> &figuresPages()
{
    static const QList<FiguresPage> list{
        {"manager dashboard", "manager", 1, {"/api/staff/manager/dashboard"}, [] { return new ManagerDashboardScreen(); }},
        {"rider dashboard", "rider", 3, {"/api/staff/rider/dashboard"}, [] { return new RiderDashboardScreen(); }},
        {"farmer dashboard", "farmer", 4, {"/api/farmer/dashboard"}, [] { return new FarmerDashboardScreen(); }},
        {"supplier dashboard", "supplier", 5, {"/api/supplier/dashboard"}, [] { return new SupplierDashboardScreen(); }},
        {"reports", "manager", 1, {"/api/staff/manager/collections/analytics"},
         [] {
             operationsController();
             return new ManagerReportsScreen();
         }},
        {"farmer details chart", "manager", 1, {"/api/staff/manager/farmers/12"},
         [] { return new ManagerFarmerDetailsScreen(QStringLiteral("12")); }},
        {"farmer deliveries", "farmer", 4, {"/api/farmer/deliveries"}, [] { return new FarmerDeliveriesScreen(); }},
        {"milk pricing", "manager", 1, {"/api/staff/manager/milk-prices/current", "/api/staff/manager/milk-prices"},
         [] { return new ManagerPricingScreen(); }, {"failedState", "currentPriceFailed"}},
    };
    return list;
}

// A text that reads as an answer of nothing: a zero figure, an amount of 0, "No data", "not found".
bool readsAsNothing(const QString &text)
{
    // "KSh 0.00" and "0 L" match, "10" does not.
    static const QRegularExpression zero(QStringLiteral(R"(^(KSh|KES)?\s*0(\.0+)?\s*(L|Litres|litres)?$)"));
    return zero.match(text.trimmed()).hasMatch() || text.contains(QLatin1String("No data"))
           || text.contains(QLatin1String("not found"), Qt::CaseInsensitive) || text.startsWith(QLatin1String("No "));
}

// The texts on screen that read as an answer of nothing.
QStringList shownNothing(QWidget *root)
{
    QStringList out;
    for (TextLabel *label : root->findChildren<TextLabel *>())
        if (label->isVisible() && readsAsNothing(label->plainText()))
            out.append(label->objectName() + QLatin1Char('=') + label->plainText());
    // Every visible counter is listed whatever its target, so a failed page must show no counter
    // at all.
    for (AnimatedCounter *counter : root->findChildren<AnimatedCounter *>())
        if (counter->isVisible())
            out.append(counter->objectName() + QLatin1Char('=') + QString::number(counter->target()));
    return out;
}

// The figures' values that are on screen ("...Value"), by name and shown text.
QStringList shownFigures(QWidget *root)
{
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // Only widgets whose name ends in Value count, and only while visible.
        if (!name.endsWith(QLatin1String("Value")) || !w->isVisible())
            continue;
        auto *text = qobject_cast<TextLabel *>(w);
        auto *counter = qobject_cast<AnimatedCounter *>(w);
        // A widget that is neither type is listed with empty text.
        out.append(name + QLatin1Char('=') + (text ? text->plainText() : counter ? QString::number(counter->target()) : QString()));
    }
    // Sorted so comparisons do not depend on child order.
    out.sort();
    return out;
}

} // namespace

class TestDashboardFailure : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;
    // Owns the window the screens are parented to.
    std::unique_ptr<test::DialogWindow> win;
    std::unique_ptr<RouteScope> scope;

    void signIn(const Role &r)
    {
        road->signIn(QLatin1String(r.type), r.account);
        // Waits for sync to finish so its requests do not mix with the screen's.
        QTRY_VERIFY_WITH_TIMEOUT(!road->sync->isSyncing(), 10000);
    }

    QWidget *open(const Role &r, int width)
    {
        win->window->resize(width, 900);
        // A new screen per call, parented to the window, so resetting the window destroys it.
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
        // Each case starts online with sync idle, and the route scope is created only after that.
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
        scope = std::make_unique<RouteScope>();
    }
    void cleanup()
    {
        // The window goes first, taking its screens with it, before the route scope and the
        // backend road they use.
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
        // ofOthers must not exceed queued; the first ofOthers records are saved for account 1.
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
        // With queued 3 and ofOthers 1, record 0 is saved for account 1 and records 1 and 2 for
        // the rider, giving the note "(1 for another account)".
        for (int i = 0; i < queued; ++i) {
            const OrderedJsonObject record = OfflineRoad::riderRecord(QStringLiteral("9b2f0c1e-0000-4000-8000-00000000000%1").arg(i));
            auto saved = test::start(i < ofOthers ? road->sync->saveOfflineCollection(record, qint64(1))
                                                  : road->sync->saveOfflineCollection(record));
            QTRY_VERIFY(saved->done);
            QVERIFY(!saved->error);
        }
        // The dashboard path answers 500 with the refusal body, once, so the next load succeeds.
        road->server().setFault(QLatin1String(r.path), {devserver::Fault::Status, 500, kRefusal, 0, 1});

        QWidget *screen = open(r, width);
        QTRY_VERIFY_WITH_TIMEOUT(!win->resultTitle().isEmpty(), 20000);
        // The failed state stays hidden until the dialog is dismissed.
        QVERIFY(!showsFailure(screen)); // the skeleton stays under the dialog
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(showsFailure(screen), 10000);
        QVERIFY(!showsPage(screen));
        QCOMPARE(shownFigures(screen), QStringList());
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("failedText"))->plainText(), QStringLiteral("Database unavailable"));
        auto *retry = findNamed<QAbstractButton>(failedState(screen), QStringLiteral("retryButton"));
        QVERIFY(retry && retry->isVisible());
        auto *shownNote = findNamed<TextLabel>(screen, QStringLiteral("failedNote"));
        // A missing or hidden note reads as empty and must then match an empty expected note.
        QCOMPARE(shownNote && shownNote->isVisible() ? shownNote->plainText() : QString(), note);

        if (byRetry) {
            QTest::mouseClick(retry, Qt::LeftButton);
        } else {
            // Going offline and back online makes the screen load again without Retry.
            road->checker.setOnline(false);
            road->checker.setOnline(true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(showsPage(screen), 20000);
        QVERIFY(!showsFailure(screen));
        QTRY_VERIFY_WITH_TIMEOUT(!shownFigures(screen).isEmpty(), 10000);
        // Exactly two GETs: the failed first load and the successful one.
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
        // Calling refresh on the scroll area stands for a pull.
        findNamed<RefreshScrollArea>(screen, QStringLiteral("dashboardPage"))->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!win->resultTitle().isEmpty(), 20000);
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(win->resultTitle().isEmpty(), 10000);
        // A short wait so a late change to the figures would still be seen.
        QTest::qWait(200);
        QVERIFY(showsPage(screen));
        QVERIFY(!showsFailure(screen));
        QCOMPARE(shownFigures(screen), before);
    }

    // Every page with figures or charts, its loads answered 500 from the first: once its dialogs are
    // closed it shows its failed states, each with "Retry", and nothing that reads as an answer (no figure
    // of 0, no "No data", no "not found"); "Retry" with the server mended shows the page without them.
    void everyPageWithFiguresShowsItsFailure_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("width");
        // One row per page and width, named by both.
        for (int i = 0; i < figuresPages().size(); ++i)
            for (int width : {1280, 400})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(figuresPages()[i].name)).arg(width)))
                    << i << width;
    }
    void everyPageWithFiguresShowsItsFailure()
    {
        QFETCH(int, page);
        QFETCH(int, width);
        const FiguresPage &p = figuresPages()[page];
        road->signIn(QLatin1String(p.user), p.account);
        QTRY_VERIFY_WITH_TIMEOUT(!road->sync->isSyncing(), 10000);
        for (const QString &path : p.paths)
            road->server().setFault(path, {devserver::Fault::Status, 500, kRefusal, 0, 1});

        win->window->resize(width, 900);
        QWidget *screen = p.screen();
        screen->setParent(win->window.get());
        screen->resize(width, 900);
        screen->show();
        const auto failedStates = [&] {
            QList<QWidget *> out;
            for (const QString &name : p.failedStates) {
                QWidget *failed = findNamed<QWidget>(screen, name);
                if (failed && failed->isVisible())
                    out.append(failed);
            }
            return out;
        };
        // Each failed load's dialog is closed as it comes.
        QTRY_VERIFY_WITH_TIMEOUT((win->pressOk(), failedStates().size() == p.failedStates.size() && !win->host->isDialogOpen()),
                                 20000);
        QCOMPARE(shownNothing(screen), QStringList());
        QList<QAbstractButton *> retries;
        for (QWidget *failed : failedStates()) {
            QAbstractButton *retry = nullptr;
            for (QAbstractButton *b : failed->findChildren<QAbstractButton *>())
                if (b->objectName().endsWith(QLatin1String("etryButton")) && b->isVisible())
                    retry = b;
            QVERIFY2(retry, qPrintable(failed->objectName()));
            retries.append(retry);
        }

        for (QAbstractButton *retry : retries)
            if (retry->isVisible())
                QTest::mouseClick(retry, Qt::LeftButton);
        // Every path must have been asked at least twice: the failed load and the retry.
        for (const QString &path : p.paths)
            QTRY_VERIFY_WITH_TIMEOUT(road->server().requests(QStringLiteral("GET"), path).size() >= 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(failedStates().isEmpty(), 20000);
        // Waiting and checking again shows the failed states do not come back.
        QTest::qWait(300);
        QVERIFY(failedStates().isEmpty());
        QVERIFY(!win->host->isDialogOpen());
    }

    // A range chosen while the load fails: after its dialog the pill names the range of the figures shown
    // again, over the same figures, on every range pill and on the reports' period.
    void aFailedRangeChangeKeepsTheRangeShown_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("key");
        QTest::newRow("manager collections") << "manager" << "collectionRangePill" << "weekly";
        QTest::newRow("manager finance") << "manager" << "financeRangePill" << "weekly";
        QTest::newRow("manager activities") << "manager" << "activitiesRangePill" << "7d";
        QTest::newRow("rider collections") << "rider" << "collectionRangePill" << "7d";
        QTest::newRow("rider activities") << "rider" << "activitiesRangePill" << "7d";
        QTest::newRow("farmer collections") << "farmer" << "collectionRangePill" << "weekly";
        QTest::newRow("farmer finance") << "farmer" << "financeRangePill" << "weekly";
        QTest::newRow("farmer activities") << "farmer" << "activitiesRangePill" << "7d";
        QTest::newRow("supplier orders") << "supplier" << "ordersRangePill" << "weekly";
        QTest::newRow("supplier activities") << "supplier" << "activitiesRangePill" << "7d";
        QTest::newRow("reports period") << "reports" << "periodSelector" << "All Time";
    }
    void aFailedRangeChangeKeepsTheRangeShown()
    {
        QFETCH(QString, type);
        QFETCH(QString, pill);
        QFETCH(QString, key);
        // Rows name a role or "reports"; a role maps to its dashboard page.
        const QString pageName = type == QLatin1String("reports") ? type : type + QStringLiteral(" dashboard");
        const FiguresPage *found = nullptr;
        for (const FiguresPage &candidate : figuresPages())
            if (QLatin1String(candidate.name) == pageName)
                found = &candidate;
        QVERIFY(found);
        const FiguresPage &p = *found;
        road->signIn(QLatin1String(p.user), p.account);
        QTRY_VERIFY_WITH_TIMEOUT(!road->sync->isSyncing(), 10000);
        win->window->resize(1280, 900);
        QWidget *screen = p.screen();
        screen->setParent(win->window.get());
        screen->resize(1280, 900);
        screen->show();
        auto *chip = findNamed<RangePill>(screen, pill);
        QVERIFY(chip);
        QTRY_VERIFY_WITH_TIMEOUT(!shownFigures(screen).isEmpty() && chip->isVisible(), 20000);
        QTest::qWait(100); // the figures' counters settle on their targets
        const QString shownRange = chip->label();
        const QStringList figures = shownFigures(screen);
        // The request count before the change, used to show the failed choice sends exactly one
        // request.
        const qsizetype sent = road->server().requests(QStringLiteral("GET"), p.paths.first()).size();

        road->server().setFault(p.paths.first(), {devserver::Fault::Status, 500, kRefusal, 0, 1});
        chip->openMenu();
        QTRY_VERIFY(chip->menu() && chip->menu()->isVisible());
        QAction *choice = chip->menu()->findChild<QAction *>(QStringLiteral("range_") + key);
        QVERIFY(choice);
        const QString chosenLabel = choice->text();
        // The choice must differ from the shown range, or a kept label would prove nothing.
        QVERIFY(chosenLabel != shownRange);
        choice->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!win->resultTitle().isEmpty(), 20000);
        QCOMPARE(road->server().requests(QStringLiteral("GET"), p.paths.first()).size(), sent + 1);
        // Even while the dialog is open, the pill still names the range of the figures shown.
        QCOMPARE(chip->label(), shownRange);
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(!win->host->isDialogOpen(), 10000);
        QTest::qWait(200);
        QCOMPARE(chip->label(), shownRange);
        QCOMPARE(shownFigures(screen), figures);
        // No further request is made after the dialog closes.
        QCOMPARE(road->server().requests(QStringLiteral("GET"), p.paths.first()).size(), sent + 1);

        // The same choice again, now answered, loads and names its range.
        chip->openMenu();
        QTRY_VERIFY(chip->menu() && chip->menu()->isVisible());
        chip->menu()->findChild<QAction *>(QStringLiteral("range_") + key)->trigger();
        // The fault was used up, so the same choice now loads and the pill takes its label.
        QTRY_COMPARE_WITH_TIMEOUT(chip->label(), chosenLabel, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(road->server().requests(QStringLiteral("GET"), p.paths.first()).size(), sent + 2, 20000);
        QTest::qWait(200);
        QCOMPARE(chip->label(), chosenLabel);
    }
};

ZEMBORA_TEST_MAIN(TestDashboardFailure)
#include "test_dashboard_failure.moc"
