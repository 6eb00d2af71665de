/*
 * Drives SessionManager with a ManualClock, so time moves only through advance, against an
 * AuthController, a NavigationController and a DialogHost on a shown window. init clears stored
 * auth data and the registry, registers the controllers, then starts the supervisor and waits for
 * it to load the last activity. Tests sign in with tokens whose exp claim sets the time left, call
 * checkTokenExpiry themselves and compare the CheckOutcome. They read the store through
 * storedActivity, which reloads preferences as a new run would, to see what the LastActivityWriter
 * has actually written.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "dev_server.h"
#include "platform/connectivity_checker.h"
#include "platform/clock.h"
#include "platform/dialog_host.h"
#include "platform/preferences_store.h"
#include "platform/registry.h"
#include "services/auth_storage_service.h"
#include "services/last_activity_writer.h"
#include "services/session_manager.h"
#include "task_outcome.h"
#include "test_support.h"
#include "utils/dialog_utils.h"

using namespace zembora;
using namespace std::chrono_literals;
using Outcome = SessionManager::CheckOutcome;

namespace {

// The clock's fixed start; every expected time below is an offset from it.
const QDateTime kStart(QDate(2025, 3, 14), QTime(10, 0, 0));

// An access token whose "exp" is `exp` (or the raw `expText` when given).
QString tokenExpiringAt(const QDateTime &exp, const QByteArray &expText = {})
{
    // When expText is given, it is spliced raw into the payload, so exp can be a string or null.
    // isNull tells "not given" apart from a given value.
    const QByteArray header = QByteArrayLiteral("{\"alg\":\"HS256\",\"typ\":\"JWT\"}");
    const QByteArray payload = expText.isNull()
        ? QJsonDocument(QJsonObject{{QStringLiteral("exp"), exp.toSecsSinceEpoch()}}).toJson(QJsonDocument::Compact)
        : QByteArrayLiteral("{\"exp\":") + expText + '}';
    const auto b64 = [](const QByteArray &b) {
        return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(b64(header) + '.' + b64(payload) + ".c2lnbmF0dXJl");
}

// The signed-in user for every test.
User manager()
{
    User u;
    u.id = 7;
    u.name = QStringLiteral("Grace Wanjiru");
    u.userType = QStringLiteral("manager");
    return u;
}

// Runs a task while pumping the event loop for up to 10 s. qFatal ends the whole run if the task
// has not finished. Otherwise a task error is rethrown to the caller, and for non-void tasks the
// value is returned.
template <class T>
T await(QCoro::Task<T> task)
{
    auto outcome = test::start(std::move(task));
    if (!QTest::qWaitFor([&] { return outcome->done; }, 10000))
        qFatal("a store operation did not finish");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return *outcome->value;
}

std::optional<QDateTime> storedActivity()
{
    PreferencesStore::instance().reloadForTesting(); // what a new run would read from the file
    return await(AuthStorageService().getLastActivity());
}

} // namespace

class TestSessionManager : public QObject {
    Q_OBJECT

    std::shared_ptr<ManualClock> m_clock;
    QWidget *m_window = nullptr;
    AuthController *m_auth = nullptr;
    NavigationController *m_nav = nullptr;
    SessionManager *m_session = nullptr;

    // The spy is attached before the registry takes the manager, so a lastActivityLoaded emitted
    // during registration is not missed. The test then waits for exactly one emission.
    void startSupervisor()
    {
        auto session = std::make_unique<SessionManager>(m_clock);
        QSignalSpy loaded(session.get(), &SessionManager::lastActivityLoaded);
        m_session = Registry::instance().put(std::move(session));
        QTRY_COMPARE(loaded.count(), 1);
    }

    // Signs in with a token that has `left` to live and a last activity `ago` before now.
    void signIn(std::chrono::seconds left, std::chrono::seconds ago)
    {
        // Activity is recorded at the current time and then the clock moves on, so the last
        // activity lies `ago` back and exp lies `left` ahead. For example, signIn(45s, 600s) gives
        // 45 s left with 600 s idle.
        m_session->recordActivity();
        m_clock->advance(ago);
        m_auth->setSession(manager(), tokenExpiringAt(m_clock->now().addSecs(left.count())));
    }

    // A form dialog that must survive whatever the supervisor does.
    DialogRoute *openForm()
    {
        // The field is not dismissible by the barrier, so only the code can close it. Its name and
        // text let tests check it is still there.
        auto *field = new QLineEdit();
        field->setObjectName(QStringLiteral("halfFilledForm"));
        field->setText(QStringLiteral("Half a farmer's name"));
        DialogOptions options;
        options.barrierDismissible = false;
        return DialogHost::open(field, options);
    }

private slots:
    void init()
    {
        await(AuthStorageService().clearAuthData());
        Registry::instance().clear();
        m_window = new QWidget();
        m_window->resize(1024, 720);
        new DialogHost(m_window);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_clock = std::make_shared<ManualClock>(kStart);
        m_auth = Registry::instance().put(std::make_unique<AuthController>());
        m_nav = Registry::instance().put(std::make_unique<NavigationController>());
        startSupervisor();
    }

    void cleanup()
    {
        Registry::instance().clear();
        delete m_window;
        m_window = nullptr;
    }

    void expiryCheckDecisions_data()
    {
        // Within 60 s of expiry, activity in the last 300 s starts a silent refresh and anything
        // older shows the warning. 61 s or more left is Healthy. The boundaries are 300 s ago →
        // refresh and 301 s ago → warning, 60 s left → warning and 61 s left → Healthy.
        QTest::addColumn<int>("secondsLeft");
        QTest::addColumn<int>("activityAgo");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("45 s left, active 4 min ago") << 45 << 240 << Outcome::RefreshStarted;
        QTest::newRow("45 s left, idle 6 min") << 45 << 360 << Outcome::WarningShown;
        QTest::newRow("active exactly 5 min ago") << 45 << 300 << Outcome::RefreshStarted;
        QTest::newRow("one second past the window") << 45 << 301 << Outcome::WarningShown;
        QTest::newRow("60 s left, idle") << 60 << 3600 << Outcome::WarningShown;
        QTest::newRow("61 s left, idle") << 61 << 3600 << Outcome::Healthy;
        QTest::newRow("an hour left") << 3600 << 0 << Outcome::Healthy;
    }

    void expiryCheckDecisions()
    {
        QFETCH(int, secondsLeft);
        QFETCH(int, activityAgo);
        QFETCH(Outcome, outcome);
        signIn(std::chrono::seconds(secondsLeft), std::chrono::seconds(activityAgo));
        QCOMPARE(m_session->checkTokenExpiry(), outcome);
        QCOMPARE(DialogUtils::isSessionExpiryDialogOpen(), outcome == Outcome::WarningShown);
        QCOMPARE(m_session->isWarningShown(), outcome == Outcome::WarningShown);
        // The refresh fails here, and the test waits for it to end, then checks that no dialog
        // opened and the user is still signed in.
        if (outcome == Outcome::RefreshStarted)
            QTRY_VERIFY(!m_session->isRefreshInProgress()); // a failed silent refresh shows nothing
        QVERIFY(!DialogHost::current()->isDialogOpen() || outcome == Outcome::WarningShown);
        QVERIFY(m_auth->isLoggedIn());
    }

    void unreadableOrPastExpirySignsOut_data()
    {
        QTest::addColumn<QByteArray>("exp");
        // An exp that is text, null, or 5 s before the start all give Expired and sign the user
        // out. The next check reports NotSignedIn.
        QTest::newRow("not a number") << QByteArray("\"soon\"");
        QTest::newRow("missing") << QByteArray("null");
        QTest::newRow("past") << QByteArray::number(kStart.addSecs(-5).toSecsSinceEpoch());
    }

    void unreadableOrPastExpirySignsOut()
    {
        QFETCH(QByteArray, exp);
        m_auth->setSession(manager(), tokenExpiringAt({}, exp));
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::Expired);
        QTRY_VERIFY(!m_auth->isLoggedIn());
        QTRY_VERIFY(!m_session->isWarningShown());
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::NotSignedIn);
    }

    void previousRunsActivityCountsUntilTheFirstNewOne()
    {
        // The earlier run's last activity lies 20 minutes back; this run starts now.
        Registry::instance().clear();
        await(AuthStorageService().saveLastActivity(kStart.addSecs(-20 * 60)));
        PreferencesStore::instance().reloadForTesting();
        m_auth = Registry::instance().put(std::make_unique<AuthController>());
        m_nav = Registry::instance().put(std::make_unique<NavigationController>());
        startSupervisor();
        QCOMPARE(m_session->lastActivity(), kStart.addSecs(-20 * 60));
        QCOMPARE(storedActivity(), kStart);

        m_auth->setSession(manager(), tokenExpiringAt(kStart.addSecs(40)));
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::WarningShown);
    }

    void activityClosesOnlyTheExpiryDialog()
    {
        signIn(45s, 600s);
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::WarningShown);
        DialogRoute *form = openForm();
        DialogUtils::showErrorSnackBar(MessageText(QStringLiteral("Litres must be a number")));
        QVERIFY(DialogHost::current()->isSnackBarShowing());

        m_session->recordActivity();
        QVERIFY(!DialogUtils::isSessionExpiryDialogOpen());
        QVERIFY(!m_session->isWarningShown());
        QVERIFY(form->isOpen());
        QVERIFY(DialogHost::current()->isSnackBarShowing());
        QVERIFY(m_auth->isLoggedIn());
        // The user is active now: the next check refreshes instead of warning.
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::RefreshStarted);
    }

    void warningBlockedByAnotherDialogIsTriedAgain()
    {
        signIn(45s, 600s);
        DialogRoute *form = openForm();
        // Another dialog blocks the warning, which is neither shown nor flagged. After the form
        // closes, the next check shows the warning.
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::WarningBlocked);
        QVERIFY(!m_session->isWarningShown());
        form->close();
        QTRY_VERIFY(!DialogHost::current()->isDialogOpen());
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::WarningShown);
    }

    void expiryDialogClosedFromOutsideNoLongerHoldsTheChecks()
    {
        signIn(45s, 600s);
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::WarningShown);
        // Closing the dialog from outside clears the warning state without logging out, so a later
        // check warns again.
        QVERIFY(DialogHost::back()); // neither of its actions runs
        QVERIFY(!DialogUtils::isSessionExpiryDialogOpen());
        QTRY_VERIFY(!DialogHost::current()->isDialogOpen());
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::WarningShown);
        QVERIFY(m_auth->isLoggedIn());
    }

    void expiryDialogActions()
    {
        signIn(45s, 600s);
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::WarningShown);
        // Logout signs out and clears the warning, and the dialog disappears once its fade ends.
        auto *logout = test::findNamed<QWidget>(m_window, QStringLiteral("sessionExpiryLogout"));
        QVERIFY(logout);
        QTest::mouseClick(logout, Qt::LeftButton);
        QTRY_VERIFY(!m_auth->isLoggedIn());
        QVERIFY(!m_session->isWarningShown());
        QTRY_VERIFY(!test::findNamed<QWidget>(m_window, QStringLiteral("sessionExpiryDialog"))); // faded out

        signIn(45s, 600s);
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::WarningShown);
        QTest::mouseClick(test::findNamed<QWidget>(m_window, QStringLiteral("sessionExpiryStay")), Qt::LeftButton);
        QVERIFY(!m_session->isWarningShown());
        // 100 ms later the refresh runs behind the loading overlay; it fails here (no refresh token), which
        // the error dialog reports, and only its OK signs out.
        QTRY_VERIFY(test::findNamed<QWidget>(m_window, QStringLiteral("errorDialog"))
                    || DialogUtils::isLoadingShown());
        // While the refresh or its error dialog is pending, a check reports Busy.
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::Busy);
        QTRY_VERIFY(!DialogUtils::isLoadingShown());
        QVERIFY(m_auth->isLoggedIn());
    }

    // "Stay Logged In", and the server refuses the refresh with 401: the user is signed out inside the
    // request, and the refresh's result is shown to nobody.
    void aRefusedRefreshSignsOutWithoutAResultDialog()
    {
        // The scope guard restores the connectivity checker when the test returns, including an
        // early return from a failed QVERIFY.
        test::DevBackend backend;
        ManualConnectivityChecker online(true);
        ConnectivityChecker::setInstance(&online);
        const auto restore = qScopeGuard([] { ConnectivityChecker::setInstance(nullptr); });
        DialogHost *host = DialogHost::current();
        // The root page's part: the signed-in user's layers go with the session.
        QObject::connect(m_auth, &AuthController::sessionChanged, host, [this, host] {
            if (m_auth->isLoggedIn())
                host->beginSession();
            else
                host->endSession();
        });
        await(AuthStorageService().saveRefreshToken(QStringLiteral("refresh-token-of-the-session")));
        devserver::Fault refused;
        refused.status = 401;
        refused.body = R"({"success":false,"message":"Invalid refresh token"})";
        backend->setFault(QStringLiteral("/api/auth/refresh"), refused);

        signIn(45s, 600s);
        QVERIFY(host->isSessionOpen());
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::WarningShown);
        QTest::mouseClick(test::findNamed<QWidget>(m_window, QStringLiteral("sessionExpiryStay")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(backend->requests(QStringLiteral("POST"), QStringLiteral("/api/auth/refresh")).size() == 1,
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_auth->isLoggedIn(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_session->isRefreshInProgress(), 10000);
        QVERIFY(!host->isDialogOpen());
        QVERIFY(!host->isLoadingOverlayShown());
    }

    void routeChangesAndResumingCountAsActivity()
    {
        // Switching to a new route records activity at once. The same route with a trailing slash
        // records none. Among the lifecycle states, only Active records activity.
        m_clock->advance(10min);
        m_nav->setActiveRoute(QStringLiteral("/manager/staff"));
        QCOMPARE(m_session->lastActivity(), m_clock->now());
        m_clock->advance(1min);
        m_nav->setActiveRoute(QStringLiteral("/manager/staff/")); // the same route
        QCOMPARE(m_session->lastActivity(), m_clock->now().addSecs(-60));
        QSignalSpy activity(m_session, &SessionManager::activityRecorded);
        m_session->didChangeAppLifecycleState(Qt::ApplicationInactive);
        m_session->didChangeAppLifecycleState(Qt::ApplicationHidden);
        QCOMPARE(activity.count(), 0);
        m_session->didChangeAppLifecycleState(Qt::ApplicationActive);
        QCOMPARE(activity.count(), 1);
    }

    void activityWritesAreCoalesced()
    {
        LastActivityWriter &writer = m_session->activityWriter();
        // The first record at kStart is written at once. The 20 steps of 100 ms bring memory to
        // kStart + 2000 ms, while the store keeps kStart until flush.
        QCOMPARE(storedActivity(), kStart); // the start went out at once

        // A burst of hovers: memory follows every one, the store waits for the newest.
        for (int i = 1; i <= 20; ++i) {
            m_clock->advance(100ms);
            m_session->recordActivity();
        }
        QCOMPARE(m_session->lastActivity(), kStart.addMSecs(2000));
        QVERIFY(writer.hasPending());
        QCOMPARE(storedActivity(), kStart);
        writer.flush(); // what the timer or the application's quit does
        QCOMPARE(storedActivity(), kStart.addMSecs(2000));

        // Once the interval has passed, a write goes out at once again.
        m_clock->advance(LastActivityWriter::kMinInterval);
        m_session->recordActivity();
        QVERIFY(!writer.hasPending());
        QCOMPARE(storedActivity(), kStart.addMSecs(7000));
    }

    void signOutDropsAPendingActivityWrite()
    {
        m_clock->advance(1s);
        m_session->recordActivity();
        QVERIFY(m_session->activityWriter().hasPending());
        // Clearing auth data drops the pending write, so a flush afterwards stores nothing.
        await(AuthStorageService().clearAuthData());
        QVERIFY(!m_session->activityWriter().hasPending());
        m_session->activityWriter().flush();
        QCOMPARE(storedActivity(), std::nullopt);
    }

    void aPendingActivityWriteIsFlushedWhenTheSupervisorCloses()
    {
        m_clock->advance(2s);
        m_session->recordActivity();
        QVERIFY(m_session->activityWriter().hasPending());
        // Clearing the registry closes the supervisor, and that flushes the pending write at
        // kStart + 2 s.
        Registry::instance().clear(); // shutdown closes the supervisor
        QCOMPARE(storedActivity(), kStart.addSecs(2));
    }

    void nothingHappensWithoutASignedInUser()
    {
        m_clock->advance(1h);
        // Without a signed-in user the check reports NotSignedIn, opens no dialog, and checking
        // stays on.
        QCOMPARE(m_session->checkTokenExpiry(), Outcome::NotSignedIn);
        QVERIFY(m_session->isChecking());
        QVERIFY(!DialogHost::current()->isDialogOpen());
    }
};

ZEMBORA_TEST_MAIN(TestSessionManager)
#include "test_session_manager.moc"
