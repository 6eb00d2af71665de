#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>

#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "dev_server.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "routes/app_pages.h"
#include "screens/main_layout/main_layout.h"
#include "screens/main_layout/shell_view.h"
#include "services/session_manager.h"
#include "test_support.h"
#include "utils/dialog_utils.h"
#include "widgets/app_bar_custom.h"
#include "widgets/coming_soon_card.h"
#include "widgets/side_bar.h"
#include "zembora_app.h"

using namespace zembora;
using zembora::test::findNamed;

namespace {

// A controller that lives with the page that first looks it up.
struct ScopedProbe {
    static inline int started = 0;
    static inline int closed = 0;
    int serial = 0;
    void onStart() { serial = ++started; }
    void onClose() { ++closed; }
};

const QString kProbePage = QStringLiteral("/manager/probe");

QWidget *probePage(const RouteMatch &, QWidget *parent)
{
    ScopedProbe *probe = Registry::instance().find<ScopedProbe>();
    auto *label = new QLabel(QStringLiteral("probe %1").arg(probe->serial), parent);
    label->setObjectName(QStringLiteral("probePage"));
    label->setProperty("serial", probe->serial);
    return label;
}

} // namespace

// The signed-in shell inside the real root view, against the development backend.
class TestShell : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevBackend> m_backend;
    ZemboraApp *m_app = nullptr;
    AuthController *m_auth = nullptr;
    NavigationController *m_nav = nullptr;

    MainLayout *mainLayout() const { return findNamed<MainLayout>(m_app, QStringLiteral("mainLayout")); }
    ShellView *shell() const { return mainLayout()->shell(); }

    void signIn(const QString &type)
    {
        User user;
        user.id = 3;
        user.name = QStringLiteral("Sample User");
        user.email = QStringLiteral("sample@zembora.example");
        user.userType = type;
        const qint64 exp = QDateTime::currentDateTime().addSecs(3600).toSecsSinceEpoch();
        const QByteArray token = m_backend->server().makeToken(
            {{QStringLiteral("sub"), 3}, {QStringLiteral("user_type"), type}, {QStringLiteral("exp"), exp}});
        m_auth->setSession(user, QString::fromLatin1(token));
    }

    // The placeholder's title, else the page's name.
    QString shownTitle() const
    {
        QWidget *page = shell()->outlet()->page();
        auto *card = qobject_cast<ComingSoonCard *>(page);
        return card ? card->title() : page->objectName();
    }

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<test::DevBackend>();
        m_app = new ZemboraApp();
        m_app->resize(1280, 720);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app));
        m_auth = Registry::instance().find<AuthController>();
        m_nav = Registry::instance().find<NavigationController>();
        QVERIFY(Registry::instance().isRegistered<SessionManager>());
    }

    void cleanupTestCase()
    {
        delete m_app;
        m_backend.reset();
    }

    void cleanup()
    {
        m_auth->setSession(std::nullopt, std::nullopt);
        QTRY_VERIFY(!shell());
        m_app->resize(1280, 720);
        Router::instance().replace(QStringLiteral("/"));
    }

    void signInLandsOnTheHomeRoute_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        QTest::newRow("super admin") << "super_admin" << "/" << "/admin/dashboard" << "ADMIN DASHBOARD" << "PLATFORM ADMIN";
        QTest::newRow("manager") << "manager" << "/login" << "/manager/dashboard" << "managerDashboardScreen" << "DAIRY MANAGER";
        QTest::newRow("staff") << "staff" << "/" << "/staff/dashboard" << "STAFF DASHBOARD" << "OFFICE STAFF";
        QTest::newRow("rider") << "rider" << "/login" << "/rider/dashboard" << "RiderDashboardScreen" << "RIDER DASHBOARD";
        QTest::newRow("farmer") << "farmer" << "/" << "/farmer/dashboard" << "farmerDashboardScreen" << "FARMER PORTAL";
        QTest::newRow("supplier") << "supplier" << "/" << "/supplier/dashboard" << "supplierDashboardScreen" << "SUPPLIER PORTAL";
    }

    void signInLandsOnTheHomeRoute()
    {
        QFETCH(QString, type);
        QFETCH(QString, location);
        QFETCH(QString, home);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        Router::instance().replace(location);
        QVERIFY(!shell());
        signIn(type);
        QTRY_VERIFY(shell() && shell()->isVisible());
        QCOMPARE(shell()->outlet()->shownLocation(), home);
        QCOMPARE(shownTitle(), title);
        QCOMPARE(m_nav->activeRoute(), home);
        QVERIFY(shell()->sideBar()->item(home)->isSelected());
        QCOMPARE(findNamed<QLabel>(shell(), QStringLiteral("accountTypeBadge"))->text(), badge);
        QCOMPARE(findNamed<QWidget>(shell(), QStringLiteral("appBarTitle"))->property("text").toString(),
                 QStringLiteral("Zembora"));
        QCOMPARE(Router::instance().location(), location); // signing in leaves the location as it was
    }

    void aLocationWithoutAPageShowsAMessage_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("location");
        QTest::newRow("undeclared page") << "manager" << "/manager/nowhere";
        QTest::newRow("capitals") << "manager" << "/Manager/dashboard";
        QTest::newRow("role without a home page") << "auditor" << "/";
    }

    void aLocationWithoutAPageShowsAMessage()
    {
        QFETCH(QString, type);
        QFETCH(QString, location);
        Router::instance().replace(location);
        signIn(type);
        QTRY_VERIFY(shell());
        QCOMPARE(shell()->outlet()->page()->objectName(), QStringLiteral("unknownRoute"));
        QVERIFY(!shell()->outlet()->findChild<MainLayout *>());
        QVERIFY(!shell()->outlet()->findChild<ShellView *>());
    }

    void resizingSwitchesToTheDrawerWithoutReloading()
    {
        signIn(QStringLiteral("manager"));
        QTRY_VERIFY(shell());
        Router::instance().push(QStringLiteral("/manager/farmers"));
        QPointer<QWidget> page = shell()->outlet()->page();
        QCOMPARE(shownTitle(), QStringLiteral("ManagerFarmersScreen"));
        auto *menuButton = findNamed<QAbstractButton>(shell(), QStringLiteral("drawerButton"));
        QVERIFY(!menuButton->isVisible());
        QVERIFY(shell()->sideBar()->isVisible());

        m_app->resize(400, 800);
        QTRY_VERIFY(shell()->isNarrow());
        QCOMPARE(m_app->width(), 400); // no page holds the window wider
        QVERIFY(menuButton->isVisible());
        QVERIFY(!shell()->sideBar()->isVisible());
        QVERIFY(page && shell()->outlet()->page() == page);

        QTest::mouseClick(menuButton, Qt::LeftButton);
        QVERIFY(shell()->isDrawerOpen());
        QTRY_VERIFY(shell()->sideBar()->isVisible());
        QCOMPARE(shell()->sideBar()->width(), SideBar::kExpandedWidth);
        QTest::mouseClick(shell()->sideBar()->item(QStringLiteral("/manager/staff")), Qt::LeftButton);
        QVERIFY(!shell()->isDrawerOpen());
        QTRY_VERIFY(!findNamed<QWidget>(shell(), QStringLiteral("shellDrawer"))->isVisible());
        QCOMPARE(shownTitle(), QStringLiteral("ManagerStaffScreen"));
        page = shell()->outlet()->page();

        m_app->resize(1280, 720);
        QTRY_VERIFY(!shell()->isNarrow());
        QVERIFY(shell()->sideBar()->isVisible());
        QVERIFY(!menuButton->isVisible());
        QVERIFY(page && shell()->outlet()->page() == page);
    }

    void returningToAPageStartsAFreshController()
    {
        Registry::instance().lazyPut<ScopedProbe>([] { return std::make_unique<ScopedProbe>(); });
        QList<RouteDef> routes = AppPages::routes();
        routes.append({kProbePage, probePage});
        Router::instance().install(routes);
        ScopedProbe::started = ScopedProbe::closed = 0;

        signIn(QStringLiteral("manager"));
        QTRY_VERIFY(shell());
        Router::instance().push(kProbePage);
        QCOMPARE(shell()->outlet()->page()->property("serial").toInt(), 1);
        Router::instance().push(QStringLiteral("/manager/dashboard"));
        QCOMPARE(ScopedProbe::closed, 1);
        QVERIFY(!Registry::instance().hasInstance<ScopedProbe>());
        Router::instance().push(kProbePage);
        QCOMPARE(shell()->outlet()->page()->property("serial").toInt(), 2);
        QCOMPARE(ScopedProbe::started, 2);

        Router::instance().install(AppPages::routes());
    }

    void pointerActivityCountsOnTheShellOnly()
    {
        signIn(QStringLiteral("manager"));
        QTRY_VERIFY(shell());
        Router::instance().push(QStringLiteral("/manager/inventory/purchase-orders"));
        auto *session = Registry::instance().find<SessionManager>();
        QSignalSpy activity(session, &SessionManager::activityRecorded);
        QWidget *page = shell()->outlet()->page();
        QTest::mouseMove(page, QPoint(40, 40));
        QTest::mouseMove(page, QPoint(60, 80));
        QTRY_VERIFY(activity.count() > 0);
        QTest::mouseMove(shell()->sideBar(), QPoint(20, 300));
        QTest::mouseMove(findNamed<QWidget>(shell(), QStringLiteral("appBarTitle")), QPoint(5, 5));

        // A tap that no control claims counts; pointer events on a dialog layer do not.
        QTRY_VERIFY(findNamed<QWidget>(page, QStringLiteral("countLine")));
        activity.clear();
        QTest::mouseClick(findNamed<QWidget>(page, QStringLiteral("countLine")), Qt::LeftButton);
        QVERIFY(activity.count() > 0);
        DialogUtils::showLogoutConfirmationDialog();
        QTRY_VERIFY(DialogHost::current()->topmost());
        QWidget *dialog = DialogHost::current()->topmost()->content();
        activity.clear();
        QTest::mouseMove(dialog, QPoint(30, 30));
        QTest::mouseMove(dialog, QPoint(50, 60));
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::qWait(50);
        QCOMPARE(activity.count(), 0);
        DialogHost::back();
        QTRY_VERIFY(!findNamed<QWidget>(m_app, QStringLiteral("logoutDialog"))); // faded out
    }

    void logoutFromTheAvatarMenu()
    {
        signIn(QStringLiteral("manager"));
        QTRY_VERIFY(shell());
        Router::instance().push(QStringLiteral("/manager/farmers"));
        QTest::mouseClick(findNamed<QAbstractButton>(shell(), QStringLiteral("profileButton")), Qt::LeftButton);
        QMenu *menu = shell()->appBar()->profileMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QStringList values;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                values << a->data().toString() + QLatin1Char('=') + a->text();
        QCOMPARE(values.join(QLatin1Char(',')), QStringLiteral("profile=My Profile,logout=Logout"));
        findNamed<QAction>(menu, QStringLiteral("logoutAction"))->trigger();
        QVERIFY(!menu->isVisible());
        QTRY_VERIFY(DialogHost::current()->topmost());
        auto *confirm = findNamed<QWidget>(DialogHost::current()->topmost()->content(), QStringLiteral("logoutConfirm"));
        QVERIFY(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_VERIFY(!m_auth->isLoggedIn());
        QCOMPARE(Router::instance().location(), QStringLiteral("/login"));
        QTRY_VERIFY(!shell());

        // Signing in again opens the home page, not the page left behind.
        signIn(QStringLiteral("manager"));
        QTRY_VERIFY(shell());
        QCOMPARE(shownTitle(), QStringLiteral("managerDashboardScreen"));
        QCOMPARE(m_nav->activeRoute(), QStringLiteral("/manager/dashboard"));
        QVERIFY(shell()->sideBar()->item(QStringLiteral("/manager/dashboard"))->isSelected());
    }
};

ZEMBORA_TEST_MAIN(TestShell)
#include "test_shell.moc"
