// Signing out, whatever the cause, takes every layer of the signed-in user with it: the root view against
// the development backend.
#include <QAbstractButton>
#include <QDateTime>
#include <QJsonObject>
#include <QMenu>
#include <QTest>

#include "controllers/app_version_controller.h"
#include "controllers/auth_controller.h"
#include "controllers/manager/manager_operations_controller.h"
#include "dev_data.h"
#include "dev_server.h"
#include "offline_road.h"
#include "platform/connectivity_checker.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "screens/main_layout/main_layout.h"
#include "screens/main_layout/shell_view.h"
#include "screens/manager/farmers/manager_farmer_details_screen.h"
#include "screens/manager/operations/add_collection_dialog.h"
#include "services/sync_service.h"
#include "task_outcome.h"
#include "test_support.h"
#include "utils/dialog_utils.h"
#include "widgets/app_bar_custom.h"
#include "widgets/form_dropdown.h"
#include "widgets/result_dialog.h"
#include "zembora_app.h"

using namespace zembora;
using zembora::test::findNamed;

namespace {

// The collections endpoint. The 401 test and the in-flight save test set their faults on it, and
// the save test counts the POST requests that reach it.
const QString kCollections = QStringLiteral("/api/staff/manager/collections");

// The console lines of the running test.
QStringList &consoleLines()
{
    // A function-local static, so the list lives for the whole process. recordConsole appends to
    // it, and the delete test clears it before signing out so that only lines logged from the
    // sign-out on are searched.
    static QStringList lines;
    return lines;
}
// Holds the handler that qInstallMessageHandler returned. recordConsole passes each message on to
// it, and the delete test installs it again when it is done.
QtMessageHandler g_previousHandler = nullptr;
// Keeps only the message text and drops the type and context. It then forwards to the earlier
// handler when there is one, so the output still reaches the console while it is being recorded.
void recordConsole(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    consoleLines().append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

// All slots share one application window and one development backend. initTestCase builds them,
// cleanup brings the app back to the login page after each slot, and cleanupTestCase tears them
// down. Each slot signs in by setting a session directly, puts layers over the shell, signs out by
// one route, and checks that no layer of the session stays.
class TestSignOut : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevBackend> m_backend;
    // Starts online. initTestCase installs it as the global checker, and cleanupTestCase removes
    // it before the backend is reset.
    ManualConnectivityChecker m_checker{true};
    // Owned by the test through a raw pointer: created in initTestCase and deleted in
    // cleanupTestCase.
    ZemboraApp *m_app = nullptr;
    AuthController *m_auth = nullptr;

    // Valid only between initTestCase and cleanupTestCase, because m_backend is reset at the end.
    devserver::DevServer &server() { return m_backend->server(); }
    DialogHost *host() const { return m_app->dialogHost(); }
    // Looked up by object name on every call, so it can return null while the root is rebuilt.
    MainLayout *mainLayout() const { return findNamed<MainLayout>(m_app, QStringLiteral("mainLayout")); }
    bool loginShown() const
    {
        // The Login view alone is not enough: the signed-in shell must also be gone before the
        // login page counts as shown.
        return mainLayout() && mainLayout()->view() == MainLayout::View::Login && !mainLayout()->shell();
    }

    // Skips the login request. It builds a manager with id 1 and a token that the dev server signs
    // itself (sub 1, user_type manager, expiring an hour from now), then hands both to setSession.
    // The QVERIFY checks that the shell came up at once.
    void signInAsManager()
    {
        User user;
        user.id = 1;
        user.name = QStringLiteral("Grace Manager");
        user.email = QStringLiteral("manager@zembora.dev");
        user.userType = QStringLiteral("manager");
        const QByteArray token = server().makeToken({{QStringLiteral("sub"), 1},
                                                     {QStringLiteral("user_type"), QStringLiteral("manager")},
                                                     {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600}});
        // A page that loads nothing: no request of the dashboard runs on past the sign-out into the next test.
        Router::instance().replace(QStringLiteral("/manager/staff"));
        // The route is replaced before the session is set, so the shell opens on the staff page
        // and not on a page that loads data.
        m_auth->setSession(user, QString::fromLatin1(token));
        QVERIFY(mainLayout()->shell());
    }

    // The record-collection dialog over the shell, its lookups loaded.
    void openRecordForm()
    {
        // Done loading means that both the route and the rider dropdowns have a first item that
        // carries a value. Being merely non-empty is not enough.
        QVERIFY(AddCollectionDialog::open());
        auto *form = findNamed<AddCollectionDialog>(m_app, QStringLiteral("addCollectionDialog"));
        QVERIFY(form);
        for (const char *name : {"routeDropdown", "riderDropdown"}) {
            auto *dropdown = form->findChild<FormDropdown *>(QLatin1String(name));
            QTRY_VERIFY_WITH_TIMEOUT(!dropdown->items().isEmpty() && dropdown->items().first().value.has_value(), 20000);
        }
    }

    // What lies over the root page and can still be seen: dialogs, snack bars, overlays (also fading ones).
    QStringList visibleLayers() const
    {
        QStringList names;
        // Only direct children of the app window are checked, not the root page, and hidden
        // widgets are skipped. An unnamed widget is listed under its class name, so a failure
        // still names it.
        for (QWidget *w : m_app->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != m_app->rootPage() && w->isVisible())
                names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        return names;
    }

    // No layer of the signed-in user is left in the host or on the screen.
    void verifyNothingLeftOver()
    {
        QVERIFY(!host()->isDialogOpen());
        QVERIFY(!host()->isSnackBarShowing());
        QVERIFY(!host()->isLoadingOverlayShown());
        // Joining the names and comparing with an empty string makes a failing run print which
        // layers are still visible.
        QCOMPARE(visibleLayers().join(QLatin1Char(',')), QString());
    }

private slots:
    // The backend exists before the checker and the app, so the app's start-up requests have a
    // server to reach. The waits on the sync service going online and on a version policy being
    // present let those start-up requests finish before the first slot runs.
    void initTestCase()
    {
        m_backend = std::make_unique<test::DevBackend>();
        ConnectivityChecker::setInstance(&m_checker);
        m_app = new ZemboraApp();
        m_app->resize(1280, 720);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app));
        m_auth = Registry::instance().find<AuthController>();
        m_checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(Registry::instance().find<SyncService>()->isOnline(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(Registry::instance().find<AppVersionController>()->policy().has_value(), 20000);
    }

    // Teardown runs in reverse order: the app goes first, then the checker is removed, then the
    // backend.
    void cleanupTestCase()
    {
        delete m_app;
        ConnectivityChecker::setInstance(nullptr);
        m_backend.reset();
    }

    // Clears the faults before anything else, so a fault left over from a slot cannot hit the
    // sign-out below. It then ends the session, waits for the login page and for the logout to
    // finish, closes every dialog route, and resets the route to "/".
    void cleanup()
    {
        server().clearFaults();
        m_auth->setSession(std::nullopt, std::nullopt);
        QTRY_VERIFY(loginShown());
        QTRY_VERIFY(!m_auth->isLoggingOut());
        // DialogHost::back() returns true while it closed something, so the empty loop runs until
        // no dialog route is left.
        while (DialogHost::back()) {
        }
        QTRY_COMPARE(visibleLayers(), QStringList());
        Router::instance().replace(QStringLiteral("/"));
    }

    void a401ClosesTheFormAndTheSnackBar()
    {
        signInAsManager();
        openRecordForm();
        DialogUtils::showErrorSnackBar(MessageText(QStringLiteral("Please select a route")));
        QVERIFY(host()->isSnackBarShowing());

        devserver::Fault unauthorized;
        unauthorized.status = 401;
        unauthorized.body = R"({"success":false,"message":"Unauthorized"})";
        // times = 1, so only the next collections request gets the 401. The refresh started just
        // below is that request.
        unauthorized.times = 1;
        server().setFault(kCollections, unauthorized);
        auto *controller = Registry::instance().find<ManagerOperationsController>();
        test::start(controller->fetchCollections(true));

        QTRY_VERIFY_WITH_TIMEOUT(loginShown(), 20000);
        QCOMPARE(Router::instance().location(), QStringLiteral("/login"));
        verifyNothingLeftOver();
    }

    void theLogoutEntryClosesAnErrorOverAFormWithoutItsAction()
    {
        signInAsManager();
        openRecordForm();
        // Counts runs of the error dialog's action. The sign-out that closes the dialog must not
        // run it, so the count must stay 0 at the end.
        int pressed = 0;
        test::start(DialogUtils::showErrorDialog(MessageText(QStringLiteral("Failed to load farmers")),
                                                 TitleText(QStringLiteral("Error")), [&pressed] { ++pressed; }));
        // The error result lies on top of the record form, which leaves two layers to be cleared
        // by the sign-out.
        QVERIFY(qobject_cast<ResultDialog *>(host()->topmost()->content()));

        ShellView *shell = mainLayout()->shell();
        QTest::mouseClick(findNamed<QAbstractButton>(shell, QStringLiteral("profileButton")), Qt::LeftButton);
        QMenu *menu = shell->appBar()->profileMenu();
        QVERIFY(menu);
        findNamed<QAction>(menu, QStringLiteral("logoutAction"))->trigger();
        // Choosing the menu entry only asks for confirmation. The sign-out starts when the confirm
        // button in the topmost dialog is clicked.
        QTRY_VERIFY(host()->topmost() && findNamed<QWidget>(host()->topmost()->content(), QStringLiteral("logoutConfirm")));
        QTest::mouseClick(findNamed<QWidget>(host()->topmost()->content(), QStringLiteral("logoutConfirm")), Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(loginShown(), 20000);
        verifyNothingLeftOver();
        QCOMPARE(pressed, 0);
    }

    // The save reaches the server, but nothing of it is shown over the login page.
    void aSaveInFlightEndsQuietly()
    {
        signInAsManager();
        devserver::Fault late;
        // Kind None with a delay holds back the normal answer by 1500 ms, so the sign-out below
        // starts while the save is still waiting for its reply.
        late.kind = devserver::Fault::None;
        late.delayMs = 1500;
        server().setFault(kCollections, late);
        const QString uuid = QStringLiteral("6f1c2a4e-0b7d-4c59-9a8e-3d2f1e0c5b71");
        auto record = std::make_shared<OrderedJsonObject>(test::OfflineRoad::managerRecord(uuid));
        auto saved = test::start(Registry::instance().find<ManagerOperationsController>()->recordCollection(record));
        // Waits until the POST has reached the server before signing out, so the save is truly in
        // flight at that point.
        QTRY_COMPARE_WITH_TIMEOUT(server().requests(QStringLiteral("POST"), kCollections).size(), 1, 10000);

        auto signedOut = test::start(m_auth->logout());
        QTRY_VERIFY_WITH_TIMEOUT(signedOut->done, 20000);
        QVERIFY(loginShown());
        QTRY_VERIFY_WITH_TIMEOUT(saved->done, 20000);
        // The save still ends with true after the sign-out, but verifyNothingLeftOver shows that
        // it put nothing on screen.
        QCOMPARE(saved->value, std::optional<bool>(true));
        verifyNothingLeftOver();
        int booked = 0;
        // Adds one per booked collection with this uuid; each bool counts as 0 or 1. Exactly one
        // means the save was booked once, not twice and not lost.
        for (const QJsonValue &v : std::as_const(server().data().collections))
            booked += v.toObject().value(QStringLiteral("uuid")).toString() == uuid;
        QCOMPARE(booked, 1);
    }

    // A delete confirmed before the sign-out and answered after it shows nothing over the login page: its
    // result goes to the console only.
    void aDeleteThatEndsAfterTheSessionShowsNothing()
    {
        signInAsManager();
        // Opens farmer 3's details and waits until the screen's state reads "details", so the
        // delete button acts on a loaded record.
        Router::instance().push(QStringLiteral("/manager/farmers/3"));
        ManagerFarmerDetailsScreen *details = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((details = findNamed<ManagerFarmerDetailsScreen>(m_app, QStringLiteral("ManagerFarmerDetailsScreen")))
                                     && details->state() == QStringLiteral("details"),
                                 20000);
        // The success answer to the delete is held back, so it arrives after the sign-out started
        // below.
        devserver::Fault late{devserver::Fault::Status, 200, R"({"success":true,"message":"Deleted"})", 1500, 1};
        server().setFault(QStringLiteral("/api/staff/manager/farmers/3"), late);
        test::start(details->deleteFarmer());
        QTRY_VERIFY(host()->topmost() && findNamed<QAbstractButton>(host()->topmost()->content(), QStringLiteral("confirmDelete")));
        findNamed<QAbstractButton>(host()->topmost()->content(), QStringLiteral("confirmDelete"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(server().requests(QStringLiteral("DELETE"), QStringLiteral("/api/staff/manager/farmers/3")).size(),
                                  1, 10000);

        // The list is cleared before the recorder is installed, so only messages from this
        // sign-out onward can match.
        consoleLines().clear();
        g_previousHandler = qInstallMessageHandler(recordConsole);
        auto signedOut = test::start(m_auth->logout());
        QTRY_VERIFY_WITH_TIMEOUT(signedOut->done, 20000);
        QVERIFY(loginShown());
        const auto reported = [] {
            for (const QString &line : consoleLines())
                if (line.contains(QLatin1String("Farmer deleted successfully.")))
                    return true;
            return false;
        };
        // The delete's success text must show up in the console, while verifyNothingLeftOver shows
        // that nothing of it reached the screen.
        QTRY_VERIFY_WITH_TIMEOUT(reported(), 20000);
        qInstallMessageHandler(g_previousHandler);
        // Gives the event loop a short while after the message, so any late layer would have time
        // to appear before the check.
        QTest::qWait(100);
        verifyNothingLeftOver();
    }

    // The update notice is about the installed version: sign-in and sign-out leave it where it is.
    void theUpdateNoticeStaysThroughSignInAndOut()
    {
        AppVersionController *version = Registry::instance().find<AppVersionController>();
        // With the backend reporting "warning", refreshing the policy opens the update notice as
        // the topmost dialog. The rest of the slot keeps a pointer to that notice.
        server().data().versionStatus = QStringLiteral("warning");
        test::start(version->refreshPolicy());
        QTRY_VERIFY_WITH_TIMEOUT(host()->topmost() && host()->topmost()->content()->objectName()
                                     == QStringLiteral("updateNoticeDialog"),
                                 20000);
        DialogRoute *notice = host()->topmost();

        m_auth->setEmail(QStringLiteral("manager@zembora.dev"));
        m_auth->setPassword(QStringLiteral("not-the-password"));
        auto failed = test::start(m_auth->login());
        // A wrong password gives a result dialog over the notice, and the notice stays open under
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ResultDialog *>(host()->topmost()->content()), 20000);
        QVERIFY(!m_auth->isLoggedIn());
        QVERIFY(notice->isOpen());
        // back() closes only the topmost route, the failed-login result, so the notice is on top
        // again afterwards.
        QVERIFY(DialogHost::back()); // "Login failed"
        QTRY_VERIFY(failed->done);
        QCOMPARE(host()->topmost(), notice);

        signInAsManager();
        QVERIFY(notice->isOpen());
        QVERIFY(m_auth->isLoggedIn());
        auto signedOut = test::start(m_auth->logout());
        QTRY_VERIFY_WITH_TIMEOUT(signedOut->done, 20000);
        QVERIFY(loginShown());
        // After the sign-out the notice is the one and only route: sign-in and sign-out neither
        // closed it nor left anything else.
        QCOMPARE(host()->routes(), QList<DialogRoute *>{notice});

        // Puts the version status back to "ok" and refreshes, so the shared app does not keep the
        // warning policy.
        server().data().versionStatus = QStringLiteral("ok");
        test::start(version->refreshPolicy());
    }
};

ZEMBORA_TEST_MAIN(TestSignOut)
#include "test_sign_out.moc"
