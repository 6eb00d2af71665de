// The version policy: its message table and dates, the answer's rules, the one-time notice, the download
// page, an unreachable endpoint, and the root page's block screen.
#include <QJsonDocument>
#include <QTest>
#include <QVBoxLayout>

#include <zembora/app_entry.h>

#include "models/app_version_policy.h"
#include "platform/engine_channels.h"
#include "platform/url_launcher.h"
#include "screens/auth/login_page.h"
#include "screens/main_layout/main_layout.h"
#include "services/app_version_service.h"
#include "sign_in_fixture.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

using namespace zembora;
using namespace zembora::test;

namespace {

// Builds a policy whose current version is always 1.0.0; latest version and support end stay unset
// when nullopt, which lets the message table reach the branches with and without them.
AppVersionPolicy policyOf(const QString &status, std::optional<QString> latest, std::optional<QString> supportEnd,
                          std::optional<qint64> days, const QString &message = {})
{
    AppVersionPolicy p;
    p.currentVersion = CurrentAppVersion{QStringLiteral("1.0.0")};
    if (latest)
        p.latestVersion = CurrentAppVersion{*latest};
    p.policy.status = status;
    p.policy.supportExpiresAt = supportEnd;
    p.policy.daysToExpiry = days;
    p.policy.message = message;
    return p;
}

// Wraps a body and status into a devserver Fault, for setFault on the version path.
devserver::Fault versionAnswer(const QByteArray &body, int status = 200)
{
    devserver::Fault f;
    f.status = status;
    f.body = body;
    return f;
}

// Path of the version endpoint whose requests and faults the tests inspect.
const QString kPath = QStringLiteral("/api/public/app-version");

} // namespace

// Lets AppVersionPolicy be used as a QTest column.
Q_DECLARE_METATYPE(zembora::AppVersionPolicy)

class TestAppVersion : public QObject {
    Q_OBJECT

private slots:
    // Rows map a status plus optional latest version, support end, day count and server message to
    // the exact text buildUserMessage returns.
    void messageTable_data()
    {
        QTest::addColumn<AppVersionPolicy>("policy");
        QTest::addColumn<QString>("message");
        const std::optional<QString> none;
        const std::optional<qint64> noDays;
        const QString l = QStringLiteral("1.2.0");
        const QString d = QStringLiteral("2026-03-05");
        // A readable support end is shown as day, short month name and year; an expired status
        // with a readable end does not mention the day count.
        QTest::newRow("expired with date") << policyOf("expired", l, d, 3)
                                           << "Your version 1.0.0 became obsolete on 5 Mar 2026. Please update to 1.2.0 to continue.";
        // Without a latest version the update sentence drops the "to X" part; an unreadable end
        // such as "soon" is treated as no end at all.
        QTest::newRow("blocked without latest") << policyOf("blocked", none, d, noDays)
                                                << "Your version 1.0.0 is no longer supported. Please update to continue.";
        QTest::newRow("blocked without date") << policyOf("blocked", l, none, noDays)
                                              << "Your version 1.0.0 is no longer supported. Please update to 1.2.0 to continue.";
        QTest::newRow("blocked with an unreadable date") << policyOf("blocked", l, QStringLiteral("soon"), noDays)
                                                         << "Your version 1.0.0 is no longer supported. Please update to 1.2.0 to continue.";
        // For a warning, a readable end comes first, then a day count, then a generic nearing-end
        // sentence.
        QTest::newRow("warning with date") << policyOf("warning", l, d, 7)
                                           << "Your version 1.0.0 will become obsolete on 5 Mar 2026. Please update to 1.2.0 before then.";
        QTest::newRow("warning with days") << policyOf("warning", l, none, 7)
                                           << "Your version 1.0.0 will become obsolete in 7 day(s). Please update to 1.2.0.";
        // Without a latest version the server's message replaces the built sentence, even when a
        // day count is present.
        QTest::newRow("warning without latest") << policyOf("warning", none, none, 7, "Server says so") << "Server says so";
        QTest::newRow("warning otherwise") << policyOf("warning", l, none, noDays)
                                           << "Your version 1.0.0 is nearing end of support. Please update to 1.2.0 soon.";
        QTest::newRow("update without latest") << policyOf("update_available", none, none, noDays)
                                               << "A newer version is available. You are currently using 1.0.0.";
        QTest::newRow("update with latest") << policyOf("update_available", l, none, noDays)
                                            << "A newer version 1.2.0 is available. You are currently using 1.0.0.";
        QTest::newRow("ok without latest") << policyOf("ok", none, none, noDays) << "You are using version 1.0.0.";
        QTest::newRow("ok with latest") << policyOf("ok", l, none, noDays)
                                        << "You are using version 1.0.0. Latest available version is 1.2.0.";
        // An unknown status uses the server message when non-empty, otherwise a generic sentence
        // naming the current build.
        QTest::newRow("other with message") << policyOf("beta", l, none, noDays, "Beta build") << "Beta build";
        QTest::newRow("other without message") << policyOf("beta", l, none, noDays)
                                               << "Version information is available for your current build 1.0.0.";
    }
    void messageTable()
    {
        QFETCH(AppVersionPolicy, policy);
        QFETCH(QString, message);
        QCOMPARE(AppVersionController::buildUserMessage(policy), message);
    }

    // splitProductVersion splits at "+" into version and build, leaving the build empty when there
    // is none and both empty for empty input.
    void productVersion_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::newRow("version and build") << "1.0.0+2" << "1.0.0" << "2";
        QTest::newRow("no build") << "1.0.0" << "1.0.0" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void productVersion()
    {
        QFETCH(QString, product);
        QFETCH(QString, version);
        QFETCH(QString, build);
        const auto [v, b] = AppVersionService::splitProductVersion(product);
        QCOMPARE(v, version);
        QCOMPARE(b, build);
    }

    // The answer, fetched for real: what blocks, what notices, what is read how.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("blocking");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<QString>("status");
        QTest::addColumn<std::optional<qint64>>("days");
        // Missing data or a missing policy yields status ok with nothing blocking and no notice.
        QTest::newRow("no data") << QByteArray(R"({"success":true})") << false << false << "ok" << std::optional<qint64>();
        QTest::newRow("data without policy") << QByteArray(R"({"data":{"latestVersion":null}})") << false << false << "ok"
                                             << std::optional<qint64>();
        // Only a real false allowLogin or a real true forceUpdate blocks; null and the string
        // "true" do not.
        QTest::newRow("allowLogin false blocks") << QByteArray(R"({"data":{"policy":{"status":"ok","allowLogin":false,"forceUpdate":false}}})")
                                                 << true << false << "ok" << std::optional<qint64>();
        QTest::newRow("allowLogin null does not") << QByteArray(R"({"data":{"policy":{"allowLogin":null}}})") << false << false
                                                  << "ok" << std::optional<qint64>();
        QTest::newRow("forceUpdate blocks") << QByteArray(R"({"data":{"policy":{"status":"blocked","forceUpdate":true}}})")
                                            << true << false << "blocked" << std::optional<qint64>();
        QTest::newRow("forceUpdate text does not") << QByteArray(R"({"data":{"policy":{"forceUpdate":"true"}}})") << false
                                                   << false << "ok" << std::optional<qint64>();
        // The day count is read leniently: the text "7" becomes 7, while the number 12.5 leaves it
        // unset. Warning and update_available both raise a soft notice.
        QTest::newRow("warning, days as text") << QByteArray(R"({"data":{"policy":{"status":"warning","daysToExpiry":"7"}}})")
                                               << false << true << "warning" << std::optional<qint64>(7);
        QTest::newRow("update, fractional days") << QByteArray(R"({"data":{"policy":{"status":"update_available","daysToExpiry":12.5}}})")
                                                 << false << true << "update_available" << std::optional<qint64>();
    }
    // Each row gets a fresh fixture whose server answers the version path with the row's body; the
    // controller fetches on its own, so the test waits up to 20 seconds for a policy.
    void answers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, blocking);
        QFETCH(bool, notice);
        QFETCH(QString, status);
        QFETCH(std::optional<qint64>, days);
        SignInFixture world;
        world.server().setFault(kPath, versionAnswer(body));
        AppVersionController *version = world.version();
        QTRY_VERIFY_WITH_TIMEOUT(version->policy().has_value(), 20000);
        QCOMPARE(version->hasBlockingUpdate(), blocking);
        QCOMPARE(version->hasSoftNotice(), notice);
        QCOMPARE(version->policy()->policy.status, status);
        QCOMPARE(version->policy()->policy.daysToExpiry, days);
        // The current version is the app's own 1.0.0, not anything from the answer.
        QCOMPARE(version->policy()->currentVersion.version, QStringLiteral("1.0.0"));
        // The query: platform, version and build, in this order.
        const auto sent = world.server().requests(QStringLiteral("GET"), kPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query.query(), QStringLiteral("platform=windows&version=1.0.0&build=2"));
    }

    // The public check carries no token, so its 401 says nothing about the session.
    void unauthorizedAnswerLeavesTheSession()
    {
        SignInFixture world;
        QVERIFY(world.signIn());
        world.server().setFault(kPath, versionAnswer(R"({"message":"Unauthorized"})", 401));
        ZEMBORA_FINISH(world.version()->refreshPolicy(), 40);
        // The user stays signed in after the 401, no request to this path carried an Authorization
        // header, and the failed check leaves no policy.
        QVERIFY(world.auth()->isLoggedIn());
        const auto sent = world.server().requests(QStringLiteral("GET"), kPath);
        QVERIFY(!sent.isEmpty());
        for (const devserver::Request &request : sent)
            QVERIFY(request.header("Authorization").isEmpty());
        QVERIFY(!world.version()->policy());
    }

    // Each row is a way the check can fail; the fault kind is stored as an int to fit a plain
    // column and cast back to devserver::Fault::Kind below.
    void unreachablePolicyNeverBlocks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Even a 500 whose body would force an update must not be read as a policy.
        QTest::newRow("server error") << int(devserver::Fault::Status) << 500 << QByteArray(R"({"data":{"policy":{"forceUpdate":true}}})");
        QTest::newRow("html page") << int(devserver::Fault::Html) << 200 << QByteArray();
        QTest::newRow("malformed") << int(devserver::Fault::MalformedJson) << 200 << QByteArray();
        QTest::newRow("dropped") << int(devserver::Fault::Drop) << 0 << QByteArray();
        // A 200 whose data or policy has the wrong JSON type counts as a failed check too.
        QTest::newRow("data of the wrong kind") << int(devserver::Fault::Status) << 200 << QByteArray(R"({"data":[1]})");
        QTest::newRow("policy of the wrong kind") << int(devserver::Fault::Status) << 200
                                                  << QByteArray(R"({"data":{"policy":"blocked"}})");
    }
    void unreachablePolicyNeverBlocks()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        SignInFixture world;
        // First a blocking policy, then a failing "Retry check": the last policy stays.
        world.server().data().versionStatus = QStringLiteral("blocked");
        AppVersionController *version = world.version();
        // Waits for the first fetch to report the blocking status before arming the fault, so the
        // refresh below is the one that fails.
        QTRY_VERIFY_WITH_TIMEOUT(version->hasBlockingUpdate(), 20000);
        devserver::Fault fault;
        fault.kind = devserver::Fault::Kind(kind);
        fault.status = status;
        fault.body = body;
        world.server().setFault(kPath, fault);
        ZEMBORA_FINISH(version->refreshPolicy(), 40);
        // The failed refresh keeps the earlier blocked policy rather than clearing it.
        QVERIFY(version->hasBlockingUpdate());
        QCOMPARE(version->policy()->policy.status, QStringLiteral("blocked"));

        // At start nothing is known and nothing blocks.
        Registry::instance().clear();
        AppVersionController *fresh = world.version();
        ZEMBORA_FINISH(fresh->refreshPolicy(), 40);
        QVERIFY(!fresh->policy());
        QVERIFY(!fresh->hasBlockingUpdate());
    }

    // The soft notice shows once per status: two calls open one dialog, and after Later another
    // call shows nothing until a refresh brings a different status.
    void noticeShowsOncePerStatus()
    {
        SignInFixture world;
        world.server().data().versionStatus = QStringLiteral("warning");
        AppVersionController *version = world.version();
        QTRY_VERIFY_WITH_TIMEOUT(version->hasSoftNotice(), 20000);
        version->maybeShowNotice(world.window());
        version->maybeShowNotice(world.window());
        QTRY_COMPARE(world.topDialogName(), QStringLiteral("updateNoticeDialog"));
        // A single route on the dialog host proves the second call did not stack a second dialog.
        QCOMPARE(world.host()->routes().size(), 1);
        QCOMPARE(world.topDialog()->findChild<TextLabel *>(QStringLiteral("updateNoticeTitle"))->plainText(),
                 QStringLiteral("Update Needed Soon"));
        QVERIFY(world.topDialog()->findChild<AppButton *>(QStringLiteral("updateNoticeUpdate")));
        // "Later" closes it; another build does not show it again.
        world.topDialog()->findChild<AppButton *>(QStringLiteral("updateNoticeLater"))->click();
        QTRY_VERIFY(!world.topDialog());
        version->maybeShowNotice(world.window());
        // Waits briefly so that a dialog opened by mistake would have time to appear.
        QTest::qWait(100);
        QVERIFY(!world.topDialog());

        // A new status after "Retry check" shows it again, titled for that status.
        world.server().data().versionStatus = QStringLiteral("update_available");
        ZEMBORA_FINISH(version->refreshPolicy(), 20);
        version->maybeShowNotice(world.window());
        QTRY_COMPARE(world.topDialogName(), QStringLiteral("updateNoticeDialog"));
        QCOMPARE(world.topDialog()->findChild<TextLabel *>(QStringLiteral("updateNoticeTitle"))->plainText(),
                 QStringLiteral("Update Available"));

        // No dialog asked for, or a blocking policy: nothing.
        QVERIFY(DialogHost::back());
        QTRY_VERIFY(!world.topDialog());
        // A warning with showDialog false must show nothing, even though its status differs from
        // the last one shown.
        AppVersionPolicy quiet = *version->policy();
        quiet.policy.status = QStringLiteral("warning");
        quiet.policy.showDialog = false;
        version->setPolicy(quiet);
        version->maybeShowNotice(world.window());
        QTest::qWait(100);
        QVERIFY(!world.topDialog());
    }

    // Only http and https addresses reach the launcher; file, script, custom schemes, text without
    // a scheme and empty text are ignored.
    void downloadPageOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://downloads.zembora.example/latest" << true;
        QTest::newRow("http") << "http://downloads.zembora.example/latest" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "zembora-update://run" << false;
        QTest::newRow("no scheme") << "downloads.zembora.example" << false;
        QTest::newRow("empty") << "" << false;
    }
    void downloadPageOpensOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        SignInFixture world;
        QList<QUrl> launched;
        // Replaces the launcher with a recorder so no browser opens; the handler is reset before
        // any check, so a failing check cannot leave it installed.
        UrlLauncher::setHandler([&launched](const QUrl &url) {
            launched.append(url);
            return true;
        });
        AppVersionController *version = world.version();
        // A blocked policy whose download address is the row's text.
        AppVersionPolicy p = policyOf(QStringLiteral("blocked"), QStringLiteral("1.1.0"), std::nullopt, std::nullopt);
        p.downloadUrl = address;
        version->setPolicy(p);
        ZEMBORA_FINISH(version->openDownloadPage(), 20);
        UrlLauncher::setHandler({});
        QCOMPARE(launched.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(launched.first(), QUrl(address));
    }

    // With an engine channel table installed, openExternal sends "url_launcher launch <url>"
    // through its call function, returning true for OK and false for REFUSED; the URL goes
    // percent-encoded, so the space becomes %20.
    void launcherGoesThroughTheHostsChannelWhenGiven()
    {
        struct Calls {
            QList<QByteArray> lines;
            int status = ZEMBORA_CHANNEL_OK;
        } calls;
        // Table of version, a context pointer handed back as the first argument, the call
        // function, and a second function that returns nullptr here.
        const ZemboraChannels table{ZEMBORA_CHANNELS_VERSION, &calls,
                                    [](void *c, const char *channel, const char *method, const char *argument) {
                                        auto *calls = static_cast<Calls *>(c);
                                        calls->lines << QByteArray(channel) + ' ' + method + ' ' + argument;
                                        return calls->status;
                                    },
                                    [](void *, int) -> const char * { return nullptr; }};
        EngineChannels::install(&table);
        const QUrl url(QStringLiteral("https://downloads.zembora.example/latest?v=1 2"));
        const bool opened = UrlLauncher::openExternal(url);
        calls.status = ZEMBORA_CHANNEL_REFUSED;
        const bool refused = !UrlLauncher::openExternal(url);
        // Uninstalls the table before any check, so the stack-local table cannot stay installed if
        // a check ends the test.
        EngineChannels::install(nullptr);
        QVERIFY(opened);
        QVERIFY(refused);
        QCOMPARE(calls.lines, QList<QByteArray>(2, "url_launcher launch https://downloads.zembora.example/latest?v=1%202"));
    }

    // MainLayout shows the block screen while the policy blocks, even after sign-in, and switches
    // to the signed-in view once Retry check brings an ok status.
    void rootPageShowsTheBlockScreenUntilThePolicyAllows()
    {
        SignInFixture world;
        world.server().data().versionStatus = QStringLiteral("expired");
        world.registerPageControllers();
        AppVersionController *version = world.version();
        auto *root = new MainLayout(world.window());
        world.window()->setLayout(new QVBoxLayout);
        world.window()->layout()->addWidget(root);
        // The version fetch and the view switch happen asynchronously, hence the waits.
        QTRY_VERIFY_WITH_TIMEOUT(root->view() == MainLayout::View::Block, 20000);
        QTRY_VERIFY(root->findChild<QWidget *>(QStringLiteral("appVersionBlockScreen")));
        auto *message = root->findChild<TextLabel *>(QStringLiteral("blockMessage"));
        QVERIFY(message->plainText().startsWith(QLatin1String("Your version 1.0.0 became obsolete on ")));
        // The latest version 1.1.0 comes from the dev server's data, since the test never sets it.
        QCOMPARE(root->findChild<TextLabel *>(QStringLiteral("blockLatestVersion"))->plainText(),
                 QStringLiteral("Latest version: 1.1.0"));
        // Even a signed-in user sees the block screen.
        QVERIFY(world.signIn());
        QCOMPARE(root->view(), MainLayout::View::Block);

        world.server().data().versionStatus = QStringLiteral("ok");
        root->findChild<AppButton *>(QStringLiteral("retryCheckButton"))->click();
        // After the retry the view is SignedIn because the user signed in while blocked; the shell
        // then exists.
        QTRY_VERIFY_WITH_TIMEOUT(root->view() == MainLayout::View::SignedIn, 20000);
        QVERIFY(!version->hasBlockingUpdate());
        QVERIFY(root->shell());
    }
};

ZEMBORA_TEST_MAIN(TestAppVersion)
#include "test_app_version.moc"
