// A load answered 401 ends its session: the window goes to the login page with nothing over it, whichever
// load it was (a list, a dashboard, one of a page already left, the first load of a start whose saved
// session the server rejects), and the console is told once. The root view against the development
// backend, started afresh for each case from a saved manager session.
#include <QDateTime>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

#include "dev_data.h"
#include "dev_server.h"
#include "models/user.h"
#include "platform/connectivity_checker.h"
#include "platform/dialog_host.h"
#include "platform/preferences_store.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "screens/main_layout/main_layout.h"
#include "screens/main_layout/shell_view.h"
#include "services/auth_storage_service.h"
#include "task_outcome.h"
#include "test_support.h"
#include "utils/auth_session.h"
#include "zembora_app.h"

using namespace zembora;
using zembora::test::findNamed;

namespace {

// The console lines of a request that ended with, or after, its session.
QStringList &endedLines()
{
    static QStringList lines;
    return lines;
}
QtMessageHandler g_previousHandler = nullptr;
void recordConsole(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("A request that ended")))
        endedLines().append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// What the start-up code expects of a new run: nothing registered, no routes, no session, the file read
// afresh.
void restart()
{
    Registry::instance().clear();
    Router::instance().reset();
    AuthSession::install(nullptr);
    PreferencesStore::instance().reloadForTesting();
}

} // namespace

class TestEndedSessionLoads : public QObject {
    Q_OBJECT

private slots:
    void aLoadAnswered401LeavesTheLoginPageBare_data()
    {
        QTest::addColumn<QString>("path");     // the load answered 401
        QTest::addColumn<bool>("atStart");     // answered so from the start: the saved session is rejected
        QTest::addColumn<QString>("location"); // shown once signed in, to start the load
        QTest::addColumn<QString>("leaveFor"); // left for while the load waits for its answer
        const QString farmers = QStringLiteral("/api/staff/manager/farmers");
        const QString dashboard = QStringLiteral("/api/staff/manager/dashboard");
        QTest::newRow("list") << farmers << false << "/manager/farmers" << QString();
        QTest::newRow("dashboard") << dashboard << false << "/manager/dashboard" << QString();
        QTest::newRow("page already left") << farmers << false << "/manager/farmers" << "/manager/farmers/3";
        QTest::newRow("start with a rejected saved session") << dashboard << true << QString() << QString();
    }
    void aLoadAnswered401LeavesTheLoginPageBare()
    {
        QFETCH(QString, path);
        QFETCH(bool, atStart);
        QFETCH(QString, location);
        QFETCH(QString, leaveFor);
        test::DevBackend backend;
        ManualConnectivityChecker online(true);
        ConnectivityChecker::setInstance(&online);
        restart();
        const auto reset = qScopeGuard([] {
            restart();
            ConnectivityChecker::setInstance(nullptr);
        });

        User user;
        user.id = 1;
        user.name = QStringLiteral("Grace Manager");
        user.email = QStringLiteral("manager@zembora.dev");
        user.userType = QStringLiteral("manager");
        const QByteArray token = backend->makeToken({{QStringLiteral("sub"), 1},
                                                     {QStringLiteral("user_type"), QStringLiteral("manager")},
                                                     {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600}});
        auto saved = test::start(AuthStorageService().saveLoginData(QString::fromLatin1(token), std::nullopt, std::nullopt, user));
        QTRY_VERIFY_WITH_TIMEOUT(saved->done, 10000);
        QVERIFY(!saved->error);
        auto flushed = test::start(PreferencesStore::instance().flush());
        QTRY_VERIFY_WITH_TIMEOUT(flushed->done, 10000);

        // The answer a real server gives to a token it no longer takes.
        const devserver::Fault rejected{devserver::Fault::Status, 401,
                                        R"({"success":false,"message":"Invalid or expired token"})", 0, 1, 0,
                                        !leaveFor.isEmpty()};
        if (atStart)
            backend->setFault(path, rejected);

        endedLines().clear();
        g_previousHandler = qInstallMessageHandler(recordConsole);
        const auto console = qScopeGuard([] { qInstallMessageHandler(g_previousHandler); });

        auto app = std::make_unique<ZemboraApp>();
        app->resize(1280, 800);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        auto *root = findNamed<MainLayout>(app.get(), QStringLiteral("mainLayout"));
        QVERIFY(root);
        if (!atStart) {
            QTRY_VERIFY_WITH_TIMEOUT(root->view() == MainLayout::View::SignedIn && root->shell(), 20000);
            // The start's own loads have been answered before the load of the case is sent.
            QTRY_VERIFY_WITH_TIMEOUT(!backend->requests(QStringLiteral("GET"), QStringLiteral("/api/staff/manager/dashboard")).isEmpty(),
                                     20000);
            QTest::qWait(300);
            Router::instance().push(QStringLiteral("/manager/staff"));
            QTRY_COMPARE_WITH_TIMEOUT(root->shell()->target(), QStringLiteral("/manager/staff"), 20000);
            backend->setFault(path, rejected);
            Router::instance().push(location);
            if (!leaveFor.isEmpty()) {
                QTRY_VERIFY_WITH_TIMEOUT(backend->heldCount() > 0, 20000);
                Router::instance().push(leaveFor);
                QTRY_COMPARE_WITH_TIMEOUT(root->shell()->target(), leaveFor, 20000);
                backend->releaseHeld();
            }
        }

        QTRY_VERIFY_WITH_TIMEOUT(root->view() == MainLayout::View::Login && !root->shell(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!endedLines().isEmpty(), 20000);
        QTest::qWait(300); // a report that would follow the sign-out
        DialogHost *host = app->dialogHost();
        QVERIFY(!host->isDialogOpen());
        QVERIFY(!host->isSnackBarShowing());
        QVERIFY(!host->isLoadingOverlayShown());
        QCOMPARE(endedLines().size(), 1);
        QVERIFY2(endedLines().first().contains(QLatin1String("Invalid or expired token")), qPrintable(endedLines().first()));
        app.reset();
    }
};

ZEMBORA_TEST_MAIN(TestEndedSessionLoads)
#include "test_ended_session_loads.moc"
