/*
 * Tests the signed-in route table and the shared navigation state, and all of them rely on the
 * route table that initTestCase installs into the Router singleton once. NavigationController is
 * checked on how it normalises a route and which role branch it expands. Router::match is checked
 * on locations and on the pattern and id it yields, and every sidebar menu entry of each user type
 * must resolve to a page. Placeholder pages built from the table must show a card with the
 * expected title, and the table must hold the expected number of distinct patterns.
 */
#include <QSignalSpy>
#include <QTest>

#include "controllers/navigation_controller.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "routes/app_pages.h"
#include "test_support.h"
#include "widgets/coming_soon_card.h"
#include "widgets/side_bar.h"

using namespace zembora;

// The route table of the signed-in pages and the shared navigation state.
class TestNavigation : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so every later slot matches against this one table; reset
    // first so no routes installed earlier remain in the singleton.
    void initTestCase()
    {
        Router::instance().reset();
        Router::instance().install(AppPages::routes());
    }

    void setActiveRouteNormalisesAndExpandsTheRoleSection_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("no leading, one trailing slash") << "manager/staff/" << "/manager/staff" << "/manager";
        QTest::newRow("empty") << "" << "/" << "";
        QTest::newRow("root") << "/" << "/" << "";
        // The expanded branch follows a text prefix, not a path segment: "/managerial" starts with
        // "/manager", so "/manager" is expanded.
        QTest::newRow("text prefix") << "/managerial" << "/managerial" << "/manager";
        // Only one trailing slash is dropped: "/farmer/financials//" becomes
        // "/farmer/financials/", and the branch is still "/farmer".
        QTest::newRow("only one trailing slash dropped") << "/farmer/financials//" << "/farmer/financials/" << "/farmer";
        QTest::newRow("no role section") << "/login" << "/login" << "";
        // Matching is case-sensitive: "/Manager" expands no branch, and the active route keeps its
        // capital.
        QTest::newRow("capitals") << "/Manager/dashboard" << "/Manager/dashboard" << "";
    }

    void setActiveRouteNormalisesAndExpandsTheRoleSection()
    {
        QFETCH(QString, route);
        QFETCH(QString, active);
        QFETCH(QString, expanded);
        NavigationController nav;
        // A branch is expanded first so each row shows that setActiveRoute replaces it, down to
        // the empty string when the route has no role section.
        nav.setExpandedSidebarBranch(QStringLiteral("/supplier/orders"));
        nav.setActiveRoute(route);
        QCOMPARE(nav.activeRoute(), active);
        QCOMPARE(nav.expandedSidebarBranch(), expanded);
    }

    void sameRouteNotifiesNobodyButResetsAHandExpandedBranch()
    {
        NavigationController nav;
        nav.setActiveRoute(QStringLiteral("/manager/finance/loans"));
        nav.setExpandedSidebarBranch(QStringLiteral("/manager/logistics"));
        QSignalSpy routeSpy(&nav, &NavigationController::activeRouteChanged);
        // With the trailing slash dropped this is the route already active, so no change signal is
        // sent, yet the expanded branch still returns from "/manager/logistics" to "/manager".
        nav.setActiveRoute(QStringLiteral("/manager/finance/loans/"));
        QCOMPARE(routeSpy.count(), 0);
        QCOMPARE(nav.expandedSidebarBranch(), QStringLiteral("/manager"));
        nav.toggleSidebar();
        QVERIFY(nav.isSidebarCollapsed());
        nav.toggleSidebar();
        QVERIFY(!nav.isSidebarCollapsed());
    }

    void locationsResolveToTheirPages_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("pattern"); // empty: no role page
        QTest::addColumn<QString>("id");
        QTest::newRow("details with trailing slash") << "/manager/farmers/7/" << "/manager/farmers/:id" << "7";
        QTest::newRow("list with trailing slash") << "/manager/farmers/" << "/manager/farmers" << "";
        QTest::newRow("section sub-page") << "/manager/finance/loans" << "/manager/finance" << "";
        QTest::newRow("section details") << "/manager/logistics/riders/12" << "/manager/logistics" << "";
        QTest::newRow("farmer section") << "/farmer/financials/payments" << "/farmer/financials" << "";
        QTest::newRow("capital M") << "/Manager/dashboard" << "" << "";
        QTest::newRow("login is not declared") << "/login" << "" << "";
        QTest::newRow("root") << "/" << "" << "";
    }

    void locationsResolveToTheirPages()
    {
        QFETCH(QString, location);
        QFETCH(QString, pattern);
        QFETCH(QString, id);
        const auto m = Router::instance().match(location);
        // A failed match compares as an empty string, which the rows use for "no role page".
        QCOMPARE(m ? m->pattern : QString(), pattern);
        // The id is checked only on a match; rows without ":id" expect the empty string that
        // value() returns for a missing key.
        if (m)
            QCOMPARE(m->params.value(QStringLiteral("id")), id);
    }

    void everyMenuEntryOpensAPage()
    {
        for (const char *type : {"super_admin", "manager", "staff", "rider", "farmer", "supplier"}) {
            QList<MenuEntry> entries = SideBar::getMenuItems(QString::fromLatin1(type));
            QVERIFY(!entries.isEmpty());
            // Breadth-first walk: each entry taken from the front adds its children to the back,
            // so entries at every depth are matched, and QVERIFY2 names the route that fails.
            while (!entries.isEmpty()) {
                const MenuEntry e = entries.takeFirst();
                entries += e.children;
                QVERIFY2(Router::instance().match(e.route), qPrintable(e.route));
            }
        }
    }

    void placeholderPagesShowTheirCard_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        const QList<QPair<const char *, const char *>> rows = {
            {"/admin/dashboard", "ADMIN DASHBOARD"},
            {"/admin/dairies", "ADMIN DAIRIES"},
            {"/admin/system-logs", "ADMIN SYSTEM LOGS"},
            {"/staff/dashboard", "STAFF DASHBOARD"},
            {"/staff/farmers", "STAFF FARMERS"},
            {"/staff/finance", "STAFF FINANCE"},
            {"/staff/inventory", "STAFF INVENTORY"},
            {"/staff/reports", "STAFF REPORTS"},
            {"/rider/route", "RIDER ROUTE"},
        };
        // Each row is named after its location, so a failing page is easy to identify.
        for (const auto &[location, title] : rows)
            QTest::newRow(location) << QString::fromLatin1(location) << QString::fromLatin1(title);
    }

    void placeholderPagesShowTheirCard()
    {
        QFETCH(QString, location);
        QFETCH(QString, title);
        RouteScope scope;
        std::unique_ptr<QWidget> page(RouterOutlet::buildFromTable(location));
        // A section page holds its sub-page's card.
        auto *card = qobject_cast<ComingSoonCard *>(page.get());
        if (!card && page)
            card = page->findChild<ComingSoonCard *>();
        QVERIFY(card);
        QCOMPARE(card->title(), title);
    }

    void theTableHoldsTwentyEightDistinctChildren()
    {
        QSet<QString> patterns;
        // The set collapses duplicate patterns, so two routes with the same pattern count once and
        // lower the total below 28.
        for (const RouteDef &route : AppPages::routes())
            patterns.insert(route.pattern);
        QCOMPARE(patterns.size(), 28);
    }
};

ZEMBORA_TEST_MAIN(TestNavigation)
#include "test_navigation.moc"
