/*
 * Qt Test suite that builds a SideBar inside a real, exposed window and checks it against the
 * shared controllers. Before each test, init gives the Registry fresh AuthController and
 * NavigationController objects and loads the Router with AppPages routes. Each test then calls
 * open(), which signs in a user and sets the active route before the bar exists, so the bar starts
 * from that state. The tests cover menu entries and badge per user type, selection and open
 * branches, collapsing, mobile widths, taps that navigate, and hover indices, reading results back
 * from the bar and from the controllers.
 */
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "routes/app_pages.h"
#include "test_support.h"
#include "widgets/side_bar.h"

using namespace zembora;
using zembora::test::findNamed;

namespace {

// A null string means nobody is signed in. An empty but non-null string still gives a user, one
// whose type is empty, which the "empty type" row depends on.
std::optional<User> userOfType(const QString &type)
{
    if (type.isNull())
        return std::nullopt;
    User u;
    u.id = 1;
    u.name = QStringLiteral("Test User");
    u.userType = type;
    return u;
}

// Keeps the bar's item order. With topLevelOnly, only depth-0 items count, so a branch's children
// never appear in the joined menu string.
QStringList labels(const QList<SideBarItem *> &items, bool topLevelOnly)
{
    QStringList out;
    for (SideBarItem *i : items)
        if (!topLevelOnly || i->depth() == 0)
            out << i->label();
    return out;
}

} // namespace

// Each test works on one window per run. cleanup destroys that window, and init replaces the
// controllers.
class TestSideBar : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Child of m_window, so it is destroyed along with the window.
    SideBar *m_bar = nullptr;
    // Handed back by Registry::put after the unique_ptr moved into it, so this pointer does not
    // own the controller.
    AuthController *m_auth = nullptr;
    NavigationController *m_nav = nullptr;

    // A window of the given width holding a side bar, with a user of `type` signed in (null: nobody).
    void open(int width, const QString &type, const QString &activeRoute = QStringLiteral("/manager/dashboard"))
    {
        // Session and route are set before the SideBar is constructed, so its first layout already
        // reflects them.
        m_auth->setSession(userOfType(type), QStringLiteral("token"));
        m_nav->setActiveRoute(activeRoute);
        m_window = std::make_unique<QWidget>();
        // Only the width differs between tests: 1280 for desktop and 400 for the mobile case.
        m_window->resize(width, 800);
        auto *row = new QHBoxLayout(m_window.get());
        row->setContentsMargins(0, 0, 0, 0);
        m_bar = new SideBar(m_window.get());
        row->addWidget(m_bar);
        // The stretch takes up the leftover width, so the bar keeps its own width and can be
        // compared with kExpandedWidth or kCollapsedWidth.
        row->addStretch(1);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Looked up by object name each time, so it returns whatever badge label the bar holds at the
    // moment of the call.
    QLabel *badge() const { return findNamed<QLabel>(m_bar, QStringLiteral("accountTypeBadge")); }

private slots:
    // Runs before every test function and every data row. The clear and reset stop one test's
    // controllers, session and route from leaking into the next.
    void init()
    {
        Registry::instance().clear();
        Router::instance().reset();
        Router::instance().install(AppPages::routes());
        m_auth = Registry::instance().put(std::make_unique<AuthController>());
        m_nav = Registry::instance().put(std::make_unique<NavigationController>());
    }

    void cleanup()
    {
        // The window, and the bar with it, goes first, while the controllers are still registered.
        m_window.reset();
        Registry::instance().clear();
    }

    // Type matching is exact: "Manager" and "" match no role, so they get no entries, the generic
    // badge and a translucent colour. With nobody signed in, the bar falls back to the manager
    // menu and badge.
    void menuAndBadgePerUserType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QRgb>("color");
        const QString manager = QStringLiteral(
            "Dashboard,Staff,Farmers,Milk Pricing,Financial,Logistics,Inventory,Milk Collections");
        QTest::newRow("super_admin") << "super_admin" << "Dashboard,Dairies,System Logs" << "PLATFORM ADMIN" << 0xFFEF4444u;
        QTest::newRow("platform_admin") << "platform_admin" << "Dashboard,Dairies,System Logs" << "PLATFORM ADMIN"
                                        << 0xFFEF4444u;
        QTest::newRow("manager") << "manager" << manager << "DAIRY MANAGER" << 0xFF3B82F6u;
        QTest::newRow("staff") << "staff" << "Dashboard,Farmers,Collections,Finance,Inventory,Reports" << "OFFICE STAFF"
                               << 0xFF10B981u;
        QTest::newRow("rider") << "rider" << "Dashboard,My Route,Collections" << "RIDER DASHBOARD" << 0xFFF59E0Bu;
        QTest::newRow("farmer") << "farmer" << "Dashboard,Deliveries,Financials,Agrovet Products" << "FARMER PORTAL"
                                << 0xFF8B5CF6u;
        QTest::newRow("supplier") << "supplier" << "Dashboard,Orders,Invoices" << "SUPPLIER PORTAL" << 0xFFEC4899u;
        QTest::newRow("capital M") << "Manager" << "" << "ACCOUNT DASHBOARD" << 0xB3FFFFFFu;
        QTest::newRow("empty type") << "" << "" << "ACCOUNT DASHBOARD" << 0xB3FFFFFFu;
        QTest::newRow("nobody signed in") << QString() << manager << "DAIRY MANAGER" << 0xFF3B82F6u;
    }

    void menuAndBadgePerUserType()
    {
        QFETCH(QString, type);
        QFETCH(QString, entries);
        QFETCH(QString, badge);
        QFETCH(QRgb, color);
        open(1280, type);
        // Only top-level labels are compared, so open branches cannot change the string.
        QCOMPARE(labels(m_bar->items(), true).join(QLatin1Char(',')), entries);
        QCOMPARE(this->badge()->text(), badge);
        // The badge colour is exposed as the dynamic property "badgeColor" and compared as ARGB,
        // alpha included.
        QCOMPARE(this->badge()->property("badgeColor").value<QColor>().rgba(), color);
    }

    void theMenuFollowsTheSignedInUser()
    {
        open(1280, QStringLiteral("rider"), QStringLiteral("/rider/dashboard"));
        QCOMPARE(labels(m_bar->items(), true).join(QLatin1Char(',')), QStringLiteral("Dashboard,My Route,Collections"));
        // Swapping the session on the live bar must rebuild its menu and badge without calling
        // open() again.
        m_auth->setSession(userOfType(QStringLiteral("supplier")), QStringLiteral("token"));
        QCOMPARE(labels(m_bar->items(), true).join(QLatin1Char(',')), QStringLiteral("Dashboard,Orders,Invoices"));
        QCOMPARE(badge()->text(), QStringLiteral("SUPPLIER PORTAL"));
    }

    // A route below an entry selects that entry, as /manager/farmers/7 selects /manager/farmers. A
    // branch is open when the selected route is the branch itself or one of its children. A
    // top-level page like farmers opens nothing, and an unknown route selects nothing.
    void selectionAndOpenBranches_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("open");
        QTest::newRow("child page") << "/manager/finance/payments" << "/manager/finance/payments" << "/manager/finance";
        QTest::newRow("details below a page") << "/manager/farmers/7" << "/manager/farmers" << "";
        QTest::newRow("details below a child") << "/manager/inventory/suppliers/3" << "/manager/inventory/suppliers"
                                               << "/manager/inventory";
        QTest::newRow("section itself") << "/manager/finance" << "/manager/finance" << "/manager/finance";
        QTest::newRow("no entry") << "/manager/unknown" << "" << "";
    }

    void selectionAndOpenBranches()
    {
        QFETCH(QString, active);
        QFETCH(QString, selected);
        QFETCH(QString, open);
        this->open(1280, QStringLiteral("manager"), active);
        QStringList selectedRoutes, openRoutes;
        // Walks every item, children included, in bar order, so each joined string lists routes in
        // menu order.
        for (SideBarItem *i : m_bar->items()) {
            if (i->isSelected())
                selectedRoutes << i->route();
            if (i->isOpen())
                openRoutes << i->route();
        }
        QCOMPARE(selectedRoutes.join(QLatin1Char(',')), selected);
        QCOMPARE(openRoutes.join(QLatin1Char(',')), open);
        // The children of an open branch are on screen, those of a closed one are not.
        QTRY_COMPARE(m_bar->item(QStringLiteral("/manager/finance/loans"))->isVisible(),
                     open == QLatin1String("/manager/finance"));
        // No row opens logistics, so its children must stay hidden in every case.
        QVERIFY(!m_bar->item(QStringLiteral("/manager/logistics/routes"))->isVisible());
    }

    void collapsedBarShowsIconsOnly()
    {
        open(1280, QStringLiteral("manager"), QStringLiteral("/manager/finance/payments"));
        QCOMPARE(m_bar->width(), SideBar::kExpandedWidth);
        auto *collapse = findNamed<QAbstractButton>(m_bar, QStringLiteral("collapseSidebarButton"));
        QVERIFY(collapse && collapse->isVisible());
        QCOMPARE(collapse->toolTip(), QStringLiteral("Collapse sidebar"));
        // The click has to reach the NavigationController, not just the widget. The width then
        // shrinks, possibly over time, hence QTRY.
        QTest::mouseClick(collapse, Qt::LeftButton);
        QVERIFY(m_nav->isSidebarCollapsed());
        QTRY_COMPARE(m_bar->width(), SideBar::kCollapsedWidth);
        for (SideBarItem *i : m_bar->items()) {
            QVERIFY(i->isCompact());
            // Collapsing closes every branch, including the finance branch that the active route
            // had opened.
            QVERIFY(!i->isOpen());
        }
        QTRY_VERIFY(!m_bar->item(QStringLiteral("/manager/finance/payments"))->isVisible());
        // With its children hidden, the branch holding the page carries the highlight.
        QVERIFY(m_bar->item(QStringLiteral("/manager/finance"))->isSelected());
        QVERIFY(!badge()->isVisible());
        auto *expand = findNamed<QAbstractButton>(m_bar, QStringLiteral("expandSidebarButton"));
        QVERIFY(expand && expand->isVisible());
        QCOMPARE(expand->toolTip(), QStringLiteral("Expand sidebar"));
        // Expanding brings the payments child back into view and shows the badge again.
        QTest::mouseClick(expand, Qt::LeftButton);
        QTRY_COMPARE(m_bar->width(), SideBar::kExpandedWidth);
        QTRY_VERIFY(m_bar->item(QStringLiteral("/manager/finance/payments"))->isVisible());
        QVERIFY(badge()->isVisible());
    }

    void mobileBarHasNoChildrenAndClosesTheDrawerAfterATap()
    {
        // Sets the collapsed flag before the bar exists, to show that a 400-wide window ignores it
        // and keeps the full width.
        m_nav->toggleSidebar(); // collapsed on the desktop: ignored on mobile widths
        open(400, QStringLiteral("manager"), QStringLiteral("/manager/finance/payments"));
        QCOMPARE(m_bar->width(), SideBar::kExpandedWidth);
        QVERIFY(!m_bar->isCollapsed());
        QVERIFY(!findNamed<QAbstractButton>(m_bar, QStringLiteral("collapseSidebarButton"))->isVisible());
        // On mobile, branches stay closed even when the active route, here finance/payments, is
        // one of their children.
        QVERIFY(!m_bar->item(QStringLiteral("/manager/finance"))->isOpen());
        QVERIFY(!m_bar->item(QStringLiteral("/manager/finance/payments"))->isVisible());

        QSignalSpy closed(m_bar, &SideBar::closeDrawerRequested);
        // A tap on a mobile branch navigates and asks for the drawer to close exactly once, but
        // does not open the branch.
        QTest::mouseClick(m_bar->item(QStringLiteral("/manager/logistics")), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(Router::instance().location(), QStringLiteral("/manager/logistics"));
        QCOMPARE(m_nav->activeRoute(), QStringLiteral("/manager/logistics"));
        QVERIFY(!m_bar->item(QStringLiteral("/manager/logistics"))->isOpen());
    }

    void tapOnABranchOpensItsSection()
    {
        open(1280, QStringLiteral("farmer"), QStringLiteral("/farmer/dashboard"));
        QSignalSpy closed(m_bar, &SideBar::closeDrawerRequested);
        // On desktop, tapping a branch both navigates to it and opens it. The expanded branch
        // recorded by NavigationController is "/farmer", not the tapped route.
        QTest::mouseClick(m_bar->item(QStringLiteral("/farmer/financials")), Qt::LeftButton);
        QCOMPARE(Router::instance().location(), QStringLiteral("/farmer/financials"));
        QCOMPARE(m_nav->activeRoute(), QStringLiteral("/farmer/financials"));
        QCOMPARE(m_nav->expandedSidebarBranch(), QStringLiteral("/farmer"));
        QVERIFY(m_bar->item(QStringLiteral("/farmer/financials"))->isOpen());
        QTRY_VERIFY(m_bar->item(QStringLiteral("/farmer/financials/loans"))->isVisible());
        // Tapping a child moves the selection from the branch to the child. On desktop no
        // drawer-close request is emitted at any point.
        QTest::mouseClick(m_bar->item(QStringLiteral("/farmer/financials/loans")), Qt::LeftButton);
        QCOMPARE(Router::instance().location(), QStringLiteral("/farmer/financials/loans"));
        QVERIFY(m_bar->item(QStringLiteral("/farmer/financials/loans"))->isSelected());
        QVERIFY(!m_bar->item(QStringLiteral("/farmer/financials"))->isSelected());
        QCOMPARE(closed.count(), 0);
    }

    void hoverIndices()
    {
        open(1280, QStringLiteral("manager"), QStringLiteral("/manager/logistics/riders"));
        // The index is checked before hovering, so it is fixed when the item is created and not
        // assigned on hover.
        QCOMPARE(m_bar->item(QStringLiteral("/manager/logistics/centers"))->index(), 502);
        SideBarItem *centers = m_bar->item(QStringLiteral("/manager/logistics/centers"));
        QTRY_VERIFY(centers->isVisible());
        QTest::mouseMove(centers);
        QTRY_COMPARE(m_nav->hoveredMenuIndex(), 502);
        QVERIFY(centers->isHovered());
        // A top-level item reports its own index, 1 for staff, unlike the child's 502.
        QTest::mouseMove(m_bar->item(QStringLiteral("/manager/staff")));
        QTRY_COMPARE(m_nav->hoveredMenuIndex(), 1);
        // A point 10 px from the window's right edge falls in the stretch area, outside the bar,
        // so the hovered index drops back to -1.
        QTest::mouseMove(m_window.get(), QPoint(m_window->width() - 10, 10));
        QTRY_COMPARE(m_nav->hoveredMenuIndex(), -1);
    }
};

// The Q_OBJECT class is defined in this .cpp, so the .moc include after this line is needed for it
// to link.
ZEMBORA_TEST_MAIN(TestSideBar)
#include "test_side_bar.moc"
