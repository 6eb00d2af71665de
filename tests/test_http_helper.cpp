/*
 * Runs HttpHelper against a local development backend, checking how it builds addresses and query
 * strings, which base addresses it accepts, how it assembles headers and bodies, how statuses come
 * back, when a 401 ends the session, and how sending fails. FakeSession and ScriptedChecker take
 * the place of the session and the connectivity check. initTestCase installs them globally, init
 * resets them along with the backend's faults, log and the request limit before each test
 * function, and cleanupTestCase removes them. Each request runs as a coroutine through start, and
 * await pumps the event loop until its Outcome is done, so results and errors are read from that
 * outcome.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <QCoro/QCoroTimer>

#include "api_config.h"
#include "dev_server.h"
#include "platform/connectivity_checker.h"
#include "platform/http_transport.h"
#include "platform/router.h"
#include "task_outcome.h"
#include "test_support.h"
#include "utils/api_response_handler.h"
#include "utils/app_error.h"
#include "utils/auth_session.h"
#include "utils/http_helper.h"

using namespace zembora;
using namespace std::chrono_literals;
using zembora::test::start;

namespace {

// A session whose state the tests set directly and whose sign-outs they count, so they can check
// whether HttpHelper ended the session and waited for that to finish.
class FakeSession : public AuthSession {
public:
    QString token;
    bool loggedIn = false;
    int signOuts = 0;
    // Counts only sign-outs that got past the pause without throwing; comparing it with signOuts
    // shows whether the caller awaited the whole sign-out.
    int finishedSignOuts = 0;
    // When set, signOut throws after its pause, leaving the session signed in, so
    // failedSignOutGoesHome can check what happens after a failed sign-out.
    bool failSignOut = false;

    QString accessToken() const override { return token; }
    bool isLoggedIn() const override { return loggedIn; }
    // The count goes up before the 50 ms pause and the state is cleared after it. A caller that
    // did not await this task would return while finishedSignOuts is still 0.
    QCoro::Task<void> signOut() override
    {
        ++signOuts;
        QTimer pause;
        pause.start(50);
        co_await pause;
        if (failSignOut)
            throw AppError::general(QStringLiteral("sign-out failed"));
        ++finishedSignOuts;
        loggedIn = false;
        token.clear();
    }
};

// Answers from a script (the last answer repeats), optionally slowly.
class ScriptedChecker : public ConnectivityChecker {
public:
    // Must stay non-empty: answers.last() is read whenever asked runs past the list.
    QList<bool> answers{true};
    std::chrono::milliseconds delay{0};
    int asked = 0;

    // Gives the answer at index asked, or the last one once the script runs out. With answers
    // {true, false}, calls 0, 1 and 2 give true, false, false. The optional delay lets a test
    // stretch the check past the request limit.
    QCoro::Task<bool> isReachable() override
    {
        const bool answer = answers.value(asked, answers.last());
        ++asked;
        if (delay > 0ms) {
            QTimer pause;
            pause.start(delay);
            co_await pause;
        }
        co_return answer;
    }
};

// Starts the task and pumps the event loop for up to 20 s until it finishes. It returns the
// outcome even after a timeout; by then the failed check has already been recorded.
template <class T>
std::shared_ptr<test::Outcome<T>> await(QCoro::Task<T> task)
{
    auto outcome = start(std::move(task));
    // The QTRY macros return from the enclosing function on failure, which only compiles in a void
    // function, so they run inside a lambda here.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 20000); }();
    return outcome;
}

// Empty when the request succeeded; otherwise the AppError the task threw.
std::optional<AppError> errorOf(const std::shared_ptr<test::Outcome<HttpResponse>> &outcome)
{
    return test::errorAs<AppError>(*outcome);
}

// The echo endpoint answers with a JSON object describing what it received (method, query,
// headers, body); unparsable bodies give an empty object.
QJsonObject echo(const HttpResponse &response)
{
    return QJsonDocument::fromJson(response.body).object();
}

// A loopback port with nothing listening on it.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The server closes when it goes out of scope, so the
    // returned port has no listener, and connecting to it is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

// Needed so QFETCH and addColumn can carry QueryParams in the data-driven tests.
Q_DECLARE_METATYPE(zembora::QueryParams)

class TestHttpHelper : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevBackend> m_backend;
    // Reset by assignment in init, so the address installed in AuthSession stays the same across
    // tests.
    FakeSession m_session;
    ScriptedChecker m_checker;

    // The backend exposes the development server whose faults and request log the tests set and
    // read.
    devserver::DevServer &server() { return m_backend->server(); }

private slots:
    // Installs the fake checker and session once for the whole run; every HttpHelper in these
    // tests goes through them.
    void initTestCase()
    {
        m_backend = std::make_unique<test::DevBackend>();
        ConnectivityChecker::setInstance(&m_checker);
        AuthSession::install(&m_session);
    }
    // Removes the installed pointers before the members they point to are destroyed, and restores
    // the request limit that requestLimitRunsFromSending shortens.
    void cleanupTestCase()
    {
        AuthSession::install(nullptr);
        ConnectivityChecker::setInstance(nullptr);
        HttpHelper::setRequestTimeout(30s);
    }
    // Assigning a fresh FakeSession clears the token, the login flag, both counters and
    // failSignOut. It also resets the checker script to a single true answer and clears any server
    // fault or logged request, so no test sees another's state.
    void init()
    {
        m_session = FakeSession();
        m_checker.answers = {true};
        m_checker.delay = 0ms;
        m_checker.asked = 0;
        server().clearFaults();
        server().clearLog();
        // requestLimitRunsFromSending lowers the limit to 1500 ms; without this reset a later test
        // could time out.
        HttpHelper::setRequestTimeout(30s);
    }

    // ---- addresses ----

    void buildUri_data()
    {
        // The path may already carry a query; the map's entries are merged into it, in the map's
        // own order rather than sorted.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QueryParams>("query");
        QTest::addColumn<QString>("expected"); // after the base address

        QTest::newRow("no map") << "/api/x?limit=1000" << QueryParams{} << "/api/x?limit=1000";
        QTest::newRow("page after the path's limit")
            << "/api/x?limit=1000" << QueryParams{{"page", 2}} << "/api/x?limit=1000&page=2";
        // Keys already in the path keep their position and take the map's value; new keys follow.
        // Here limit=1000 becomes limit=5 where it stands, q=a stays, and page=1 is appended.
        QTest::newRow("present key overwritten in place")
            << "/api/x?limit=1000&q=a" << QueryParams{{"limit", 5}, {"page", 1}} << "/api/x?limit=5&q=a&page=1";
        // Both a null QVariant and a null QJsonValue count as absent, so no '?' is added.
        QTest::newRow("all null: address as parsed")
            << "/api/x" << QueryParams{{"a", QVariant()}, {"b", QVariant::fromValue(QJsonValue())}} << "/api/x";
        // Null entries are dropped from lists, and the remaining entries are joined with an
        // escaped comma, so {1, null, 3} becomes ids=1%2C3. A list that is empty, or empty once
        // its nulls are gone, adds no key. QJsonArray and QStringList follow the same rule.
        QTest::newRow("lists drop nulls, empty results skipped")
            << "/api/x"
            << QueryParams{{"ids", QVariantList{1, QVariant(), 3}},
                           {"none", QVariantList{}},
                           {"nulls", QVariantList{QVariant(), QVariant()}},
                           {"json", QVariant::fromValue(QJsonArray{QJsonValue(), 4, QStringLiteral("x")})},
                           {"names", QStringList{QStringLiteral("a"), QStringLiteral("b")}}}
            << "/api/x?ids=1%2C3&json=4%2Cx&names=a%2Cb";
        // A null QString is not treated as absent: it gives the key with an empty value, s=.
        QTest::newRow("scalars as text")
            << "/api/x" << QueryParams{{"flag", true}, {"off", false}, {"n", 7}, {"r", 2.5}, {"s", QString()}}
            << "/api/x?flag=true&off=false&n=7&r=2.5&s=";
        // Each reserved character in a value is percent-escaped, space as %20 and '+' as %2B, so
        // the server cannot read the value as further parameters.
        QTest::newRow("reserved characters escaped")
            << "/api/x" << QueryParams{{"q", QStringLiteral("a&b=c+d e#f")}} << "/api/x?q=a%26b%3Dc%2Bd%20e%23f";
    }
    void buildUri()
    {
        QFETCH(QString, path);
        QFETCH(QueryParams, query);
        QFETCH(QString, expected);
        // FullyEncoded output makes the escapes visible in the comparison.
        const HttpHelper http(QStringLiteral("https://api.zembora.example"));
        QCOMPARE(http.buildUri(path, query).toString(QUrl::FullyEncoded),
                 QStringLiteral("https://api.zembora.example") + expected);
    }

    void queryReachesTheServerInOrder()
    {
        // Unlike buildUri, this checks what actually arrives: the null skip disappears and the
        // order limit, page, ids holds on the wire.
        const HttpHelper http;
        auto r = await(http.get(QStringLiteral("/api/test/echo?limit=1000"),
                                {{"page", 2}, {"skip", QVariant()}, {"ids", QVariantList{1, QVariant(), 3}}}));
        QVERIFY(!r->error);
        QCOMPARE(echo(*r->value).value(QLatin1String("query")).toString(), QStringLiteral("limit=1000&page=2&ids=1%2C3"));
    }

    // https is accepted for any host; plain http only for loopback. The expected loopback forms
    // are any 127.x.y.z address, including short and single-number forms, ::1, the IPv4-mapped
    // loopback, and localhost in any letter case. A trailing dot, other IPv6 or mapped addresses,
    // lookalike names and other schemes are refused.
    void addressRules_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://api.zembora.example" << true;
        QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http 127.9.8.7") << "http://127.9.8.7" << true;
        QTest::newRow("http ::1") << "http://[::1]:80" << true;
        QTest::newRow("http 127.1") << "http://127.1" << true;
        QTest::newRow("http 127 as one number") << "http://2130706433" << true;
        QTest::newRow("http 127 mapped into IPv6") << "http://[::ffff:127.0.0.1]" << true;
        QTest::newRow("http ::2") << "http://[::2]" << false;
        QTest::newRow("http 128.0.0.1") << "http://128.0.0.1" << false;
        QTest::newRow("http 127.0.0.1 as a name") << "http://127.0.0.1." << false;
        QTest::newRow("http mapped lan address") << "http://[::ffff:192.168.1.10]" << false;
        QTest::newRow("http localhost") << "http://LocalHost:3000" << true;
        QTest::newRow("http lan address") << "http://192.168.1.10" << false;
        QTest::newRow("http name") << "http://api.zembora.example" << false;
        QTest::newRow("http localhost lookalike") << "http://localhost.example.com" << false;
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << false;
    }
    void addressRules()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(ApiConfig::isAllowedAddress(QUrl(address)), allowed);
    }

    // The second row joins an empty-string path base with a path starting with '@', so the
    // address's host changes; it must be refused like a plain-http foreign base.
    void refusedAddressesSendNothing_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain http to another host") << "http://192.0.2.1" << "/api/x";
        QTest::newRow("path moves to another host") << "" << "@192.0.2.1/api/x";
    }
    // asked staying 0 shows the address is refused before the connectivity check runs, so nothing
    // at all leaves.
    void refusedAddressesSendNothing()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        const HttpHelper http(base.isEmpty() ? m_backend->baseUrl() : base);
        auto r = await(http.get(path));
        QVERIFY(errorOf(r));
        QCOMPARE(errorOf(r)->kind(), AppError::Kind::General);
        QCOMPARE(m_checker.asked, 0);
    }

    void lookupPaths()
    {
        // The id is escaped as one path segment: "../x?y" becomes "..%2Fx%3Fy", so an id cannot
        // climb the path or start a query.
        QCOMPARE(ApiConfig::managerLookupCenters(QStringLiteral("7")), QStringLiteral("/api/staff/manager/lookups/routes/7/centers"));
        QCOMPARE(ApiConfig::managerLookupFarmers(QStringLiteral("9")), QStringLiteral("/api/staff/manager/lookups/centers/9/farmers"));
        QCOMPARE(ApiConfig::riderLookupCenters(QStringLiteral("7")), QStringLiteral("/api/staff/rider/lookups/routes/7/centers"));
        QCOMPARE(ApiConfig::riderLookupFarmers(QStringLiteral("../x?y")),
                 QStringLiteral("/api/staff/rider/lookups/centers/..%2Fx%3Fy/farmers"));
    }

    // ---- headers and bodies ----

    void headers()
    {
        // With the fresh session's empty token no Authorization is added, so only the default
        // Content-Type is present.
        QCOMPARE(HttpHelper::buildHeaders(), (HeaderMap{{"Content-Type", "application/json"}}));
        // Only the token is set, not loggedIn, so the Bearer header depends on accessToken alone.
        m_session.token = QStringLiteral("tok-1");
        // A caller's Content-Type and extra headers are kept, but the caller's Authorization is
        // replaced by the session's bearer token.
        QCOMPARE(HttpHelper::buildHeaders({{"Content-Type", "text/plain"}, {"Authorization", "Basic x"}, {"X-Extra", "1"}}),
                 (HeaderMap{{"Content-Type", "text/plain"}, {"Authorization", "Bearer tok-1"}, {"X-Extra", "1"}}));
        // Case-sensitive: a lower-case content-type does not replace the default.
        QCOMPARE(HttpHelper::buildHeaders({{"content-type", "text/plain"}}).value(QStringLiteral("Content-Type")),
                 QStringLiteral("application/json"));
        // With no session installed there is no token source; it is reinstalled right away so
        // later tests still reach m_session.
        AuthSession::install(nullptr);
        QVERIFY(!HttpHelper::buildHeaders().contains(QStringLiteral("Authorization")));
        AuthSession::install(&m_session);
    }

    void requestsCarryHeadersAndBodies()
    {
        // The echo server reports header names in lower case, which is why lower-case keys are
        // read from its answer.
        const HttpHelper http;
        // A POST without a body sends an empty body yet still carries the JSON content type; with
        // no token it carries no Authorization.
        auto anonymous = await(http.post(QStringLiteral("/api/test/echo")));
        QVERIFY(!anonymous->error);
        QJsonObject got = echo(*anonymous->value);
        QCOMPARE(got.value(QLatin1String("body")).toString(), QString());
        QCOMPARE(got.value(QLatin1String("headers")).toObject().value(QLatin1String("content-type")).toString(),
                 QStringLiteral("application/json"));
        QVERIFY(!got.value(QLatin1String("headers")).toObject().contains(QLatin1String("authorization")));

        m_session.token = QStringLiteral("tok-2");
        auto signedIn = await(http.post(QStringLiteral("/api/test/echo"), QJsonValue(QJsonObject{{"a", 1}}),
                                        {{"X-Extra", "yes"}}));
        got = echo(*signedIn->value);
        QCOMPARE(got.value(QLatin1String("body")).toString(), QStringLiteral("{\"a\":1}"));
        const QJsonObject headers = got.value(QLatin1String("headers")).toObject();
        QCOMPARE(headers.value(QLatin1String("authorization")).toString(), QStringLiteral("Bearer tok-2"));
        QCOMPARE(headers.value(QLatin1String("x-extra")).toString(), QStringLiteral("yes"));

        // A JSON string body is sent as serialized JSON with its quotes. The empty object sent by
        // PUT still gives "{}" rather than an empty body.
        auto text = await(http.post(QStringLiteral("/api/test/echo"), QJsonValue(QStringLiteral("x"))));
        QCOMPARE(echo(*text->value).value(QLatin1String("body")).toString(), QStringLiteral("\"x\""));
        auto put = await(http.put(QStringLiteral("/api/test/echo"), QJsonObject()));
        QCOMPARE(echo(*put->value).value(QLatin1String("body")).toString(), QStringLiteral("{}"));
        QCOMPARE(echo(*put->value).value(QLatin1String("method")).toString(), QStringLiteral("PUT"));
        auto del = await(http.deleteRequest(QStringLiteral("/api/test/echo")));
        QCOMPARE(echo(*del->value).value(QLatin1String("method")).toString(), QStringLiteral("DELETE"));
        QCOMPARE(echo(*del->value).value(QLatin1String("body")).toString(), QString());
    }

    void headerWithLineBreakIsRefused()
    {
        // The line break would split the Authorization value into a second header. The request
        // must fail before reaching the server, so the log stays empty.
        m_session.token = QStringLiteral("tok\r\nX-Injected: 1");
        auto r = await(HttpHelper().get(QStringLiteral("/api/test/echo")));
        QVERIFY(errorOf(r));
        QVERIFY(server().requestLog().isEmpty());
    }

    // ---- statuses ----

    void everyStatusIsAResponse_data()
    {
        QTest::addColumn<int>("status");
        // A redirect is returned as is; the single logged request shows it was not followed.
        QTest::newRow("302 is not followed") << 302;
        QTest::newRow("404") << 404;
        QTest::newRow("418") << 418;
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    // Non-2xx statuses are not errors at this layer: the status and body come back unchanged for
    // callers to interpret.
    void everyStatusIsAResponse()
    {
        QFETCH(int, status);
        devserver::Fault fault;
        fault.status = status;
        fault.body = "{\"message\":\"m\"}";
        server().setFault(QStringLiteral("/api/x"), fault);
        auto r = await(HttpHelper().get(QStringLiteral("/api/x")));
        QVERIFY(!r->error);
        QCOMPARE(r->value->statusCode, status);
        QCOMPARE(r->value->body, QByteArray("{\"message\":\"m\"}"));
        QCOMPARE(server().requestLog().size(), 1);
    }

    void unauthorizedSignsOutUnlessExempt_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signsOut");
        // The expected table: the exact login path never signs out, whatever the method. The
        // verify-mfa and resend-mfa rows sign out except with DELETE, other paths sign out, and a
        // path below login does, so the login match is exact.
        for (const char *m : {"GET", "POST", "PUT", "DELETE"})
            QTest::addRow("%s login", m) << m << "/api/auth/login" << false;
        QTest::newRow("POST verify-mfa") << "POST" << "/api/auth/verify-mfa" << true;
        QTest::newRow("GET resend-mfa") << "GET" << "/api/auth/resend-mfa" << true;
        QTest::newRow("DELETE verify-mfa") << "DELETE" << "/api/auth/verify-mfa" << false;
        QTest::newRow("DELETE resend-mfa") << "DELETE" << "/api/auth/resend-mfa" << false;
        QTest::newRow("DELETE other") << "DELETE" << "/api/staff/riders/3" << true;
        QTest::newRow("PUT login below") << "PUT" << "/api/auth/login/x" << true;
    }
    void unauthorizedSignsOutUnlessExempt()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, signsOut);
        devserver::Fault fault;
        fault.status = 401;
        server().setFault(path, fault);
        m_session.token = QStringLiteral("tok");
        // loggedIn is set so there is a session to end.
        m_session.loggedIn = true;
        const HttpHelper http;
        // Only the chosen branch is evaluated, so exactly one request is made.
        QCoro::Task<HttpResponse> task = method == "GET"    ? http.get(path)
                                         : method == "POST" ? http.post(path)
                                         : method == "PUT"  ? http.put(path, {})
                                                            : http.deleteRequest(path);
        auto r = await(std::move(task));
        QVERIFY(!r->error);
        QCOMPARE(r->value->statusCode, 401);
        // signOuts shows a sign-out began. The 50 ms pause in FakeSession makes finishedSignOuts
        // differ unless HttpHelper waited.
        QCOMPARE(m_session.signOuts, signsOut ? 1 : 0);
        // The sign-out has finished before the response is handed back.
        QCOMPARE(m_session.finishedSignOuts, signsOut ? 1 : 0);
    }

    void failedSignOutGoesHome_data()
    {
        QTest::addColumn<bool>("withSession");
        QTest::newRow("sign-out fails") << true;
        QTest::newRow("no session") << false;
    }
    // Whether signOut throws or no session is installed, the 401 is still returned as a response.
    // The router is expected to be back at "/" with a history of one entry, replacing the
    // dashboard.
    void failedSignOutGoesHome()
    {
        QFETCH(bool, withSession);
        m_session.token = QStringLiteral("tok");
        m_session.loggedIn = true;
        m_session.failSignOut = true;
        if (!withSession)
            AuthSession::install(nullptr);
        // Starting from a known history makes the size check below meaningful: one entry at "/"
        // means the dashboard was replaced, not stacked.
        Router::instance().reset();
        Router::instance().push(QStringLiteral("/manager/dashboard"));
        devserver::Fault fault;
        fault.status = 401;
        server().setFault(QStringLiteral("/api/x"), fault);
        auto r = await(HttpHelper().get(QStringLiteral("/api/x")));
        // Reinstalled before any check, since a failing QVERIFY returns at once and would leave
        // later tests without a session.
        AuthSession::install(&m_session);
        QVERIFY(!r->error);
        QCOMPARE(r->value->statusCode, 401);
        QCOMPARE(Router::instance().location(), QStringLiteral("/"));
        QCOMPARE(Router::instance().history().size(), 1);
    }

    // Only the answer to a request that carried the token of the session signed in now ends it.
    void unauthorizedWithoutTheSessionsTokenLeavesIt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tokenAtSending"); // empty: signed out
        QTest::addColumn<QByteArray>("sentHeader");
        // The public path row keeps the token "tok" throughout but expects no Authorization to be
        // sent, so the answer carries no session token. The other rows send with no token, or with
        // "old", while "tok" is current when the answer comes.
        QTest::newRow("public path") << "/api/public/app-version" << "tok" << QByteArray();
        QTest::newRow("sent before the sign-in") << "/api/x" << "" << QByteArray();
        QTest::newRow("sent with an earlier token") << "/api/x" << "old" << QByteArray("Bearer old");
    }
    void unauthorizedWithoutTheSessionsTokenLeavesIt()
    {
        QFETCH(QString, path);
        QFETCH(QString, tokenAtSending);
        QFETCH(QByteArray, sentHeader);
        Router::instance().reset();
        Router::instance().push(QStringLiteral("/manager/dashboard"));
        devserver::Fault fault;
        fault.status = 401;
        // The 100 ms delay keeps the answer from arriving until after the test has switched the
        // session below.
        fault.delayMs = 100;
        server().setFault(path, fault);
        m_session.token = tokenAtSending;
        m_session.loggedIn = !tokenAtSending.isEmpty();
        // Started without await so the test can act between sending and answering.
        auto r = start(HttpHelper().get(path));
        // Waits until the request has reached the server, so the header it carried is fixed before
        // the token changes.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestLog().size(), 1, 20000);
        // Signed in with the token "tok" by the time the answer arrives.
        m_session.token = QStringLiteral("tok");
        m_session.loggedIn = true;
        QTRY_VERIFY_WITH_TIMEOUT(r->done, 20000);
        QVERIFY(!r->error);
        QCOMPARE(r->value->statusCode, 401);
        QCOMPARE(server().requestLog().first().header("Authorization"), sentHeader);
        // Nor does reading the answer, as every service does, end the session.
        QVERIFY_THROWS_EXCEPTION(AppError, ApiResponseHandler::handleApiResponse(*r->value));
        QCOMPARE(m_session.signOuts, 0);
        QVERIFY(m_session.loggedIn);
        QCOMPARE(Router::instance().location(), QStringLiteral("/manager/dashboard"));
    }

    // ---- the transport ----

    // A request is on the wire while the UI thread is still busy: it does not wait for the UI thread's
    // event loop. The listener runs on a thread of its own and answers once the request has come.
    void aRequestLeavesWhileTheUiThreadIsBusy()
    {
        // A raw POSIX listener on its own thread answers independently of any Qt event loop, so
        // the busy main thread cannot be what serves it.
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), length) == 0);
        QVERIFY(::listen(listener, 1) == 0);
        // Port 0 was bound, so getsockname reads back the port the system chose.
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0);
        std::atomic<bool> arrived{false};
        std::thread server([&] {
            // Accepts one connection and reads until the end of the headers, end of stream or a
            // read error; a failed accept skips both reading and replying.
            const int peer = ::accept(listener, nullptr, nullptr);
            QByteArray request;
            char chunk[1024];
            while (peer >= 0 && !request.contains("\r\n\r\n")) {
                const ssize_t n = ::read(peer, chunk, sizeof chunk);
                if (n <= 0)
                    break;
                request.append(chunk, n);
            }
            // True only if a GET for /busy arrived; the listener still answers either way.
            arrived = request.startsWith("GET /busy HTTP/1.1");
            // Content-Length 2 matches the "ok" body, and Connection: close ends the exchange once
            // it is written.
            const QByteArray answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            if (peer >= 0) {
                (void)!::write(peer, answer.constData(), size_t(answer.size()));
                ::close(peer);
            }
        });

        std::unique_ptr<HttpTransport> transport(createHttpTransport());
        std::optional<TransportOutcome> outcome;
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/busy").arg(ntohs(address.sin_port)));
        // The callback only stores the outcome; it is checked after the busy wait.
        transport->send({"GET", url, {}, {}}, [&](TransportOutcome o) { outcome = std::move(o); });
        // Busy: no event of this thread runs until the request has arrived (or five seconds).
        for (int i = 0; i < 500 && !arrived; ++i)
            std::this_thread::sleep_for(10ms);
        // Captured before shutting down, since the listener thread can still change arrived
        // afterwards.
        const bool arrivedWhileBusy = arrived;
        if (!arrivedWhileBusy)
            ::shutdown(listener, SHUT_RDWR); // ends the wait for a connection
        // Joined before any check can return early: destroying a joinable std::thread terminates
        // the program, and the thread uses locals of this function.
        server.join();
        ::close(listener);
        QVERIFY(arrivedWhileBusy);
        // QTRY_VERIFY runs the event loop, so a callback delivered through this thread's events
        // can now arrive.
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->status, 200);
        QCOMPARE(outcome->body, QByteArray("ok"));
    }

    // ---- failures of the sending ----

    void offlineSendsNothing()
    {
        // Every connectivity check answers false, so the request must stop before leaving.
        m_checker.answers = {false};
        auto r = await(HttpHelper().post(QStringLiteral("/api/auth/login"), QJsonValue(QJsonObject{{"email", "a"}})));
        QVERIFY(errorOf(r));
        QCOMPARE(errorOf(r)->cause(), AppError::Cause::NoInternet);
        QCOMPARE(errorOf(r)->text(),
                 QStringLiteral("Exception: No internet connection. Please check your network and try again."));
        // Gives any stray request time to reach the server before the empty log is checked.
        QTest::qWait(100);
        QVERIFY(server().requestLog().isEmpty());
    }

    void requestLimitRunsFromSending()
    {
        // 1500 ms sits between the two delays used below: the 2500 ms check is longer, the 6000 ms
        // answer far longer.
        HttpHelper::setRequestTimeout(1500ms);
        // A slow connectivity check does not count.
        m_checker.delay = 2500ms;
        auto quick = await(HttpHelper().get(QStringLiteral("/api/health")));
        QVERIFY(!quick->error);
        QCOMPARE(quick->value->statusCode, 200);

        // A slow answer does.
        m_checker.delay = 0ms;
        devserver::Fault slow;
        slow.kind = devserver::Fault::None;
        slow.delayMs = 6000;
        server().setFault(QStringLiteral("/api/health"), slow);
        // The answer comes 6000 ms after sending, past the 1500 ms limit, so the request fails as
        // a Timeout.
        auto late = await(HttpHelper().get(QStringLiteral("/api/health")));
        QVERIFY(errorOf(late));
        QCOMPARE(errorOf(late)->kind(), AppError::Kind::Timeout);
        QCOMPARE(errorOf(late)->text(), QStringLiteral("TimeoutException: Request timed out after 30 seconds"));
        // The request itself was sent once and is not repeated.
        QCOMPARE(server().requests(QStringLiteral("GET"), QStringLiteral("/api/health")).size(), 2);
    }

    void socketErrors_data()
    {
        // A refused connection targets closedPort; a dropped one reaches the backend, which closes
        // it without answering.
        QTest::addColumn<bool>("refused");    // else the server drops the connection
        QTest::addColumn<bool>("stillOnline"); // the second connectivity answer
        QTest::addColumn<QString>("text");
        QTest::newRow("refused, online") << true << true << "SocketException: Connection refused";
        QTest::newRow("dropped, online")
            << false << true << "SocketException: Connection closed before full header was received";
        QTest::newRow("refused, now offline")
            << true << false << "Exception: No internet connection. Please check your network and try again.";
        QTest::newRow("dropped, now offline")
            << false << false << "Exception: No internet connection. Please check your network and try again.";
    }
    // The first connectivity answer lets the request go out; the second is asked after the socket
    // fails. When it says offline, the no-internet error replaces the socket error. Both rows ask
    // twice, and only a dropped connection reaches the server log.
    void socketErrors()
    {
        QFETCH(bool, refused);
        QFETCH(bool, stillOnline);
        QFETCH(QString, text);
        m_checker.answers = {true, stillOnline};
        devserver::Fault drop;
        drop.kind = devserver::Fault::Drop;
        server().setFault(QStringLiteral("/api/x"), drop);
        const HttpHelper http(refused ? QStringLiteral("http://127.0.0.1:%1").arg(closedPort()) : m_backend->baseUrl());
        auto r = await(http.post(QStringLiteral("/api/x"), QJsonValue(QJsonObject{{"a", 1}})));
        QVERIFY(errorOf(r));
        QCOMPARE(errorOf(r)->text(), text);
        QCOMPARE(m_checker.asked, 2);
        QCOMPARE(server().requestLog().size(), refused ? 0 : 1);
    }

    // The network layer would resend a request whose connection died before the answer; a form must
    // never reach the server twice.
    void droppedRequestIsNotResent_data()
    {
        // Runs once per method, so the no-resend rule is checked for reads as well as for forms.
        QTest::addColumn<QString>("method");
        for (const char *m : {"GET", "POST", "PUT", "DELETE"})
            QTest::newRow(m) << m;
    }
    void droppedRequestIsNotResent()
    {
        QFETCH(QString, method);
        devserver::Fault drop;
        drop.kind = devserver::Fault::Drop;
        server().setFault(QStringLiteral("/api/test/echo"), drop);
        const HttpHelper http;
        const QString path = QStringLiteral("/api/test/echo");
        // A used connection first, as in a running session.
        server().clearFaults();
        QVERIFY(!await(http.get(path))->error);
        server().setFault(path, drop);
        // Clears the first request from the log, so only arrivals of the dropped request are
        // counted.
        server().clearLog();
        QCoro::Task<HttpResponse> task = method == "GET"    ? http.get(path)
                                         : method == "POST" ? http.post(path, QJsonValue(QJsonObject{{"n", 1}}))
                                         : method == "PUT"  ? http.put(path, {{"n", 1}})
                                                            : http.deleteRequest(path);
        auto r = await(std::move(task));
        QVERIFY(errorOf(r));
        QCOMPARE(errorOf(r)->kind(), AppError::Kind::Socket);
        // Leaves time for any repeated send to arrive before counting; a single entry means the
        // request reached the server exactly once.
        QTest::qWait(200);
        QCOMPARE(server().requestLog().size(), 1);
    }

    void tlsFailureIsAHandshakeError()
    {
        // Without a TLS library no handshake can be tried, so the test is skipped.
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        // The development backend speaks plain HTTP: the TLS handshake cannot succeed.
        const HttpHelper http(QStringLiteral("https://127.0.0.1:%1").arg(server().port()));
        auto r = await(http.get(QStringLiteral("/api/health")));
        QVERIFY(errorOf(r));
        QCOMPARE(errorOf(r)->kind(), AppError::Kind::Handshake);
        // QVERIFY2 prints the actual text if the prefix check fails.
        QVERIFY2(errorOf(r)->text().startsWith(QLatin1String("HandshakeException: ")), qPrintable(errorOf(r)->text()));
    }
};

// TestHttpHelper declares Q_OBJECT inside this .cpp, so the moc output for it is included after
// the class.
ZEMBORA_TEST_MAIN(TestHttpHelper)
#include "test_http_helper.moc"
