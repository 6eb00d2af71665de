// The sign-in controller and its API against the development backend: login and its messages, the code
// flow, what is stored when, the expiry, refresh, logout, restore and the forgotten-password request.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

#include "api_service/auth_api_service.h"
#include "sign_in_fixture.h"
#include "utils/app_error.h"
#include "utils/jwt_utils.h"

using namespace zembora;
using namespace zembora::test;

namespace {

// Encodes a JSON text as base64url without '=' padding, the form each segment of a JWT uses.
QByteArray b64(const QByteArray &json)
{
    return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A three-segment token with the given claims (not signed: the client never checks signatures).
QString tokenWith(const QJsonObject &claims)
{
    // The header declares no algorithm and the third segment is the fixed text "sig", so two
    // tokens built here differ only in their claims.
    return QString::fromLatin1(b64(R"({"alg":"none"})") + '.' + b64(QJsonDocument(claims).toJson(QJsonDocument::Compact))
                               + ".sig");
}

// The name is the one the login test expects for the dev manager account; the user type defaults
// to "manager", and the refresh and code tests pass "staff" or "platform_admin" instead.
QJsonObject userJson(qint64 id, const QString &type = QStringLiteral("manager"))
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), QStringLiteral("Grace Manager")},
                       {QStringLiteral("user_type"), type}};
}

// Scripts a 200 reply whose body is the success envelope {"success":true,"data":...}, so a test
// controls exactly what the client parses for a path; times is copied into the fault and is 1 by
// default.
devserver::Fault answer(const QJsonObject &data, int times = 1)
{
    devserver::Fault f;
    f.kind = devserver::Fault::Status;
    f.status = 200;
    f.body = QJsonDocument(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}})
                 .toJson(QJsonDocument::Compact);
    f.times = times;
    return f;
}

// Runs a preferences read to completion while pumping the event loop, then flattens the result to
// one optional.
template <class T>
std::optional<T> stored(QCoro::Task<std::optional<T>> read)
{
    auto outcome = start(std::move(read));
    (void)QTest::qWaitFor([&] { return outcome->done; }, 20000);
    return outcome->value ? *outcome->value : std::nullopt;
}

// Typed shortcuts over the store's string, int and bool reads by key name; the keys used in this
// file are access_token, refresh_token, user_data, token_expiry and is_logged_in.
std::optional<QString> storedText(const char *key)
{
    return stored(PreferencesStore::instance().getString(QString::fromLatin1(key)));
}

std::optional<qint64> storedInt(const char *key)
{
    return stored(PreferencesStore::instance().getInt(QString::fromLatin1(key)));
}

std::optional<bool> storedBool(const char *key)
{
    return stored(PreferencesStore::instance().getBool(QString::fromLatin1(key)));
}

// The generic login message that every row falling through to rules 8 to 10, and the non-exception
// row, expects.
QString invalid()
{
    return QStringLiteral("Invalid email or password");
}

} // namespace

// Each test builds its own SignInFixture and takes the controller from world.auth(); each
// data-driven slot is paired with its _data slot by QtTest's naming rule.
class TestAuthController : public QObject {
    Q_OBJECT

private slots:
    // ---- The login message rules ----

    void loginMessageRules_data()
    {
        // text is the raw error text, isException says whether it came from an exception, and
        // message is the text the controller must produce from that pair.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isException");
        QTest::addColumn<QString>("message");
        // Rules 2 and 3 each have two rows that must give one shared message, so the expected
        // texts are held once here.
        const QString timedOut = QStringLiteral("The request timed out while waiting for the server. Please try again.");
        const QString unreachable =
            QStringLiteral("The server address could not be reached. Please confirm the server is available and try again.");
        // Row names carry a rule number, and rows that match several rules show which rule is
        // checked first.
        QTest::newRow("1 no internet") << AppError::noInternet().text() << true << AppError::noInternetMessage();
        QTest::newRow("2 timeout kind") << AppError::timeout().text() << true << timedOut;
        // A generic Exception whose text says "timed out" gives the same message as the timeout
        // error kind.
        QTest::newRow("2 timed out text") << QStringLiteral("Exception: The gateway timed out") << true << timedOut;
        // This text matches both the socket rule and the refused rule; expecting the unreachable
        // message shows rule 3 is tested before rule 4.
        QTest::newRow("3 socket kind beats refused") << QStringLiteral("SocketException: Connection refused") << true << unreachable;
        QTest::newRow("3 host lookup") << QStringLiteral("Exception: Failed host lookup: 'api'") << true << unreachable;
        QTest::newRow("4 refused") << QStringLiteral("Exception: Connection refused by peer") << true
                                   << QStringLiteral("The server refused the connection. It may be down or not accepting requests right now.");
        // Here the text after the "Exception: " prefix is shown unchanged rather than replaced.
        QTest::newRow("5 unable to reach") << QStringLiteral("Exception: Unable to reach the server: reset") << true
                                           << QStringLiteral("Unable to reach the server: reset");
        QTest::newRow("6 unable to connect") << QStringLiteral("Exception: Unable to connect (db)") << true
                                             << QStringLiteral("Unable to connect to the server. Please try again shortly.");
        // "Too many attempts (5)" contains a parenthesis yet is kept, so rule 7 is checked before
        // the parenthesis case of rule 10.
        QTest::newRow("7 rate limit kept") << QStringLiteral("Exception: Too many attempts (5)") << true
                                           << QStringLiteral("Too many attempts (5)");
        QTest::newRow("7 locked kept") << QStringLiteral("Exception: Account locked") << true << QStringLiteral("Account locked");
        QTest::newRow("8 invalid credentials") << QStringLiteral("Exception: Invalid credentials") << true << invalid();
        QTest::newRow("8 unauthorized") << QStringLiteral("Exception: Unauthorized") << true << invalid();
        // A status number or a "request failed" text is not shown to the user; both give the
        // generic message.
        QTest::newRow("9 status code") << QStringLiteral("Exception: Error 403 from gateway") << true << invalid();
        QTest::newRow("9 request failed") << QStringLiteral("Exception: Login request failed") << true << invalid();
        // Nothing after the prefix, or a text with a parenthesis that no earlier rule matched,
        // also gives the generic message.
        QTest::newRow("10 empty") << QStringLiteral("Exception: ") << true << invalid();
        QTest::newRow("10 parenthesis") << QStringLiteral("Exception: Bad thing (x)") << true << invalid();
        QTest::newRow("11 server text") << QStringLiteral("Exception: Your account is suspended") << true
                                        << QStringLiteral("Your account is suspended");
        // Only the part before the inner "Exception:" is kept, and its trailing space is trimmed,
        // giving "Failed to sign in:".
        QTest::newRow("11 first part of a wrapped text")
            << QStringLiteral("Exception: Failed to sign in: Exception: inner") << true << QStringLiteral("Failed to sign in:");
        // The word "Exception" is removed even without a colon: "A FormatException here" becomes
        // "A Format here".
        QTest::newRow("11 Exception without colon") << QStringLiteral("A FormatException here") << true
                                                    << QStringLiteral("A Format here");
        // With isException false the generic message is expected even though the text is
        // descriptive.
        QTest::newRow("not an exception") << QStringLiteral("The member \"user\" is not an object") << false << invalid();
    }
    void loginMessageRules()
    {
        QFETCH(QString, text);
        QFETCH(bool, isException);
        QFETCH(QString, message);
        // loginErrorMessage is static, so these rules are checked without a controller or server.
        QCOMPARE(AuthController::loginErrorMessage(text, isException), message);
    }

    // ---- Login ----

    void loginSignsInStoresAndForgetsThePassword()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        QSignalSpy session(auth, &AuthController::sessionChanged);
        // signIn returns whether the sign-in with these dev credentials succeeded.
        QVERIFY(world.signIn(QStringLiteral("manager@zembora.dev"), QStringLiteral("manager123")));
        QCOMPARE(auth->user()->name, std::optional<QString>(QStringLiteral("Grace Manager")));
        // The dev account's manager type leads to the manager dashboard route.
        QCOMPARE(auth->homeRoute(), QStringLiteral("/manager/dashboard"));
        QVERIFY(!auth->isLoading());
        // The password field is emptied after a successful login; the failed-login test shows it
        // is kept otherwise.
        QVERIFY(auth->password().isEmpty());
        // Only at least one emission is required, not exactly one.
        QVERIFY(session.count() >= 1);
        // The body's members in order, the e-mail as typed after trimming, the password exactly.
        const auto sent = world.server().requests(QStringLiteral("POST"), QStringLiteral("/api/auth/login"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().body, QByteArray(R"({"email":"manager@zembora.dev","password":"manager123"})"));
        QCOMPARE(storedText("access_token"), auth->getAccessToken());
        QCOMPARE(storedBool("is_logged_in"), std::optional<bool>(true));
        QVERIFY(storedText("refresh_token").has_value());
        // The expiry is the token's own "exp".
        const QDateTime exp = *JwtUtils::getTokenExpiry(*auth->getAccessToken());
        // The stored expiry is in milliseconds since the epoch, while the token's claim is in
        // seconds.
        QCOMPARE(storedInt("token_expiry"), std::optional<qint64>(exp.toMSecsSinceEpoch()));
    }

    void loginWhileOneRunsDoesNothing()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        // A None fault with a 300 ms delay keeps the normal answer but holds it back, so the first
        // login is still in flight when the second call starts.
        devserver::Fault slow;
        slow.kind = devserver::Fault::None;
        slow.delayMs = 300;
        world.server().setFault(QStringLiteral("/api/auth/login"), slow);
        auth->setEmail(QStringLiteral("manager@zembora.dev"));
        auth->setPassword(QStringLiteral("manager123"));
        auto first = start(auth->login());
        // isLoading is already true before the event loop has run, so the second call sees it.
        QVERIFY(auth->isLoading());
        auto second = start(auth->login());
        QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 20000);
        // The second call sent nothing, yet the sign-in from the first call still succeeds.
        QCOMPARE(world.requests(QStringLiteral("/api/auth/login")), 1);
        QVERIFY(auth->isLoggedIn());
    }

    void failedLoginShowsTheRuleMessageAndKeepsTheFields()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        auth->setEmail(QStringLiteral("manager@zembora.dev"));
        auth->setPassword(QStringLiteral("wrong-one"));
        // The dev backend rejects this password, so the controller takes its failure path.
        ZEMBORA_FINISH(auth->login(), 20);
        // The result dialog may appear after the call returns, so the check retries.
        QTRY_VERIFY(world.topResult());
        QCOMPARE(world.topResult()->title(), QStringLiteral("Login failed"));
        QCOMPARE(world.topResult()->message(), invalid());
        QVERIFY(!auth->isLoggedIn());
        QVERIFY(!auth->isLoading());
        // On failure the typed password is kept, unlike after a successful login.
        QCOMPARE(auth->password(), QStringLiteral("wrong-one"));
    }

    void expirySources_data()
    {
        QTest::addColumn<bool>("withExp");
        QTest::addColumn<bool>("withExpiresIn");
        QTest::addColumn<bool>("viaCode");
        QTest::addColumn<qint64>("expectedSeconds"); // from now; -1: the token's exp; 0: nothing stored
        // These rows give the order of sources: for login, the token's exp beats expiresIn, which
        // beats a default of one day (86400 s); for the code path there is no default, so nothing
        // is stored.
        QTest::newRow("login: exp wins over expiresIn") << true << true << false << qint64(-1);
        QTest::newRow("login: expiresIn") << false << true << false << qint64(600);
        QTest::newRow("login: a day") << false << false << false << qint64(86400);
        QTest::newRow("code: exp") << true << false << true << qint64(-1);
        QTest::newRow("code: expiresIn") << false << true << true << qint64(600);
        QTest::newRow("code: nothing stored") << false << false << true << qint64(0);
    }
    void expirySources()
    {
        QFETCH(bool, withExp);
        QFETCH(bool, withExpiresIn);
        QFETCH(bool, viaCode);
        QFETCH(qint64, expectedSeconds);
        SignInFixture world;
        AuthController *auth = world.auth();
        // exp lies 5000 s ahead, unlike both 600 and 86400, so each source gives a different
        // stored value.
        const qint64 exp = QDateTime::currentSecsSinceEpoch() + 5000;
        QJsonObject claims{{QStringLiteral("sub"), 1}};
        if (withExp)
            claims.insert(QStringLiteral("exp"), exp);
        QJsonObject data{{QStringLiteral("user"), userJson(1)}, {QStringLiteral("token"), tokenWith(claims)}};
        if (withExpiresIn)
            data.insert(QStringLiteral("expiresIn"), 600);
        // The scripted answer goes to whichever endpoint this row's flow calls.
        const QString path = viaCode ? QStringLiteral("/api/auth/verify-mfa") : QStringLiteral("/api/auth/login");
        world.server().setFault(path, answer(data));
        // before and after bracket the call: with expiresIn 600 the stored value must lie between
        // before + 600000 and after + 600000 ms.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        if (viaCode) {
            // No login has opened the code dialog here, so verifyMfa is called directly after the
            // six digits are set.
            auth->mfaCodeController()->setText(QStringLiteral("123456"));
            ZEMBORA_FINISH(auth->verifyMfa(), 20);
        } else {
            auth->setEmail(QStringLiteral("x@y.zz"));
            auth->setPassword(QStringLiteral("secret1"));
            ZEMBORA_FINISH(auth->login(), 20);
        }
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(auth->isLoggedIn());
        const std::optional<qint64> expiry = storedInt("token_expiry");
        if (expectedSeconds == 0) {
            QVERIFY(!expiry);
        } else if (expectedSeconds < 0) {
            // exp is in seconds, and the store keeps milliseconds, hence the factor 1000.
            QCOMPARE(expiry, std::optional<qint64>(exp * 1000));
        } else {
            QVERIFY(expiry);
            QVERIFY(*expiry >= before + expectedSeconds * 1000 && *expiry <= after + expectedSeconds * 1000);
        }
    }

    // ---- The code ----

    void codeRequiredAnswerStoresNothingUntilVerified()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        // Even an answer that also carries a user, a token and a refresh token only asks for the code.
        QJsonObject data{{QStringLiteral("mfa_required"), true},
                         {QStringLiteral("temp_token"), QStringLiteral("temp-1")},
                         {QStringLiteral("userId"), 6},
                         {QStringLiteral("userType"), QStringLiteral("platform_admin")},
                         {QStringLiteral("email"), QStringLiteral("admin@zembora.dev")},
                         {QStringLiteral("user"), userJson(6, QStringLiteral("platform_admin"))},
                         {QStringLiteral("token"), tokenWith({{QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 900}})},
                         {QStringLiteral("refreshToken"), QStringLiteral("refresh-that-skips-the-code")}};
        // The login endpoint is overridden so this account's answer carries every member listed
        // above.
        world.server().setFault(QStringLiteral("/api/auth/login"), answer(data));
        auth->setEmail(QStringLiteral("admin@zembora.dev"));
        auth->setPassword(QStringLiteral("admin123"));
        ZEMBORA_FINISH(auth->login(), 20);

        QVERIFY(auth->mfaPending());
        QCOMPARE(world.topDialogName(), QStringLiteral("mfaVerificationDialog"));
        // The email, temp token and user id are taken from the answer's email, temp_token and
        // userId members.
        QCOMPARE(auth->mfaEmail(), QStringLiteral("admin@zembora.dev"));
        QCOMPARE(auth->tempToken(), std::optional<QString>(QStringLiteral("temp-1")));
        QCOMPARE(auth->mfaUserId(), std::optional<qint64>(6));
        // Resending starts out blocked, with the countdown at 120.
        QCOMPARE(auth->resendCountdown(), 120);
        QVERIFY(!auth->canResend());
        QVERIFY(!auth->isLoading());
        QVERIFY(!auth->isLoggedIn());
        // Although the answer held a token and a refresh token, none of the four keys is written
        // before the code is verified.
        QVERIFY(!storedText("access_token"));
        QVERIFY(!storedText("refresh_token"));
        QVERIFY(!storedText("user_data"));
        QVERIFY(!storedBool("is_logged_in"));

        // The verified code completes the sign-in; now everything is stored.
        QJsonObject verified{{QStringLiteral("user"), userJson(6, QStringLiteral("platform_admin"))},
                             {QStringLiteral("token"), tokenWith({{QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 900}})},
                             {QStringLiteral("refreshToken"), QStringLiteral("refresh-after-code")}};
        world.server().setFault(QStringLiteral("/api/auth/verify-mfa"), answer(verified));
        // The open code dialog submits the sixth digit by itself.
        auth->mfaCodeController()->setText(QStringLiteral("654321"));
        // Verification is already running before the event loop turns, so the automatic submit
        // happens inside setText.
        QVERIFY(auth->isVerifyingMfa());
        QTRY_VERIFY_WITH_TIMEOUT(auth->isLoggedIn() && !auth->isVerifyingMfa(), 20000);
        const auto sent = world.server().requests(QStringLiteral("POST"), QStringLiteral("/api/auth/verify-mfa"));
        QCOMPARE(sent.size(), 1);
        // The verify request carries the temp token from the login answer together with the typed
        // code.
        QCOMPARE(sent.first().body, QByteArray(R"({"temp_token":"temp-1","code":"654321"})"));
        QVERIFY(auth->isLoggedIn());
        QVERIFY(!auth->mfaPending());
        // On success the code field and the password are both emptied and the pending state ends.
        QVERIFY(auth->mfaCodeController()->text().isEmpty());
        QVERIFY(auth->password().isEmpty());
        // The dialog may close after the sign-in completes, so the check retries.
        QTRY_VERIFY(world.topDialogName() != QLatin1String("mfaVerificationDialog"));
        QCOMPARE(storedText("refresh_token"), std::optional<QString>(QStringLiteral("refresh-after-code")));
        QCOMPARE(storedBool("is_logged_in"), std::optional<bool>(true));
    }

    void shortCodeIsRefusedWithoutARequest()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        // Five digits are one short of the length the controller requires.
        auth->mfaCodeController()->setText(QStringLiteral("12345"));
        ZEMBORA_FINISH(auth->verifyMfa(), 20);
        QTRY_VERIFY(world.topResult());
        QCOMPARE(world.topResult()->message(), QStringLiteral("Please enter the 6-digit code sent to your email"));
        QCOMPARE(world.topResult()->title(), QStringLiteral("Verification Failed"));
        // The length check refuses the code before any request is made.
        QCOMPARE(world.requests(QStringLiteral("/api/auth/verify-mfa")), 0);
    }

    void verificationAnswerWithoutUserOrTokenSaysSo()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        // The pending state and the open dialog are set by hand, with no login, so the failure can
        // be checked against an open dialog.
        auth->setMfaPending(true);
        auth->openMfaDialog();
        // The answer succeeds but holds only a message, with no user or token.
        world.server().setFault(QStringLiteral("/api/auth/verify-mfa"),
                                answer({{QStringLiteral("message"), QStringLiteral("Verified")}}));
        auth->mfaCodeController()->setText(QStringLiteral("123456"));
        ZEMBORA_FINISH(auth->verifyMfa(), 20);
        QTRY_VERIFY(world.topResult());
        QCOMPARE(world.topResult()->message(), QStringLiteral("Invalid response data received"));
        QCOMPARE(world.topResult()->title(), QStringLiteral("Verification Failed"));
        // After this failure the dialog stays open with the typed code and the pending state kept,
        // and nothing is stored.
        QVERIFY(!auth->isVerifyingMfa());
        QVERIFY(auth->mfaPending());
        QVERIFY(auth->mfaDialog() && auth->mfaDialog()->isOpen());
        QCOMPARE(auth->mfaCodeController()->text(), QStringLiteral("123456"));
        QVERIFY(!auth->isLoggedIn());
        QVERIFY(!storedText("access_token"));
    }

    // ---- Session ----

    void concurrentRefreshesShareOneRequest_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("success") << false;
        QTest::newRow("failure") << true;
    }
    void concurrentRefreshesShareOneRequest()
    {
        QFETCH(bool, fail);
        SignInFixture world;
        AuthController *auth = world.auth();
        QVERIFY(world.signIn());
        const QString before = auth->accessToken();
        devserver::Fault slow;
        // Only the failure row uses the 500 status and the body below; the success row's kind is
        // None, and that row expects a normal refresh answer after the delay.
        slow.kind = fail ? devserver::Fault::Status : devserver::Fault::None;
        slow.status = 500;
        slow.body = R"({"message":"Refresh backend down"})";
        slow.delayMs = 300;
        world.server().setFault(QStringLiteral("/api/auth/refresh"), slow);
        // Both refreshes start while the delayed request is still out.
        auto first = start(auth->refreshToken());
        auto second = start(auth->refreshToken());
        QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 20000);
        // The two calls share one request, so its outcome reaches both callers.
        QCOMPARE(world.requests(QStringLiteral("/api/auth/refresh")), 1);
        QVERIFY(!auth->isRefreshing());
        if (fail) {
            // Both callers get an AppError whose message is the body's message member.
            const auto a = errorAs<AppError>(*first);
            const auto b = errorAs<AppError>(*second);
            QVERIFY(a && b);
            QCOMPARE(a->message(), QStringLiteral("Refresh backend down"));
            QCOMPARE(b->message(), a->message());
            // A failed refresh keeps the earlier access token.
            QCOMPARE(auth->accessToken(), before);
        } else {
            QVERIFY(!first->error && !second->error);
            // A successful refresh replaces the token in the controller and in the store.
            QVERIFY(auth->accessToken() != before);
            QCOMPARE(storedText("access_token"), std::optional<QString>(auth->accessToken()));
        }
    }

    void refreshAnswers_data()
    {
        QTest::addColumn<bool>("withUser");
        QTest::addColumn<bool>("emptyToken");
        QTest::newRow("without a user keeps the user") << false << false;
        QTest::newRow("with a user takes it") << true << false;
        QTest::newRow("an empty token changes nothing") << false << true;
    }
    void refreshAnswers()
    {
        QFETCH(bool, withUser);
        QFETCH(bool, emptyToken);
        SignInFixture world;
        AuthController *auth = world.auth();
        QVERIFY(world.signIn());
        const std::optional<User> userBefore = auth->user();
        const QString tokenBefore = auth->accessToken();
        // A new token whose exp lies 3000 s ahead, so it differs from the token the sign-in
        // stored.
        const QString fresh = tokenWith({{QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3000}});
        // In the empty-token row the token member is an empty string.
        QJsonObject data{{QStringLiteral("token"), emptyToken ? QString() : fresh}};
        if (withUser)
            data.insert(QStringLiteral("user"), userJson(1, QStringLiteral("staff")));
        world.server().setFault(QStringLiteral("/api/auth/refresh"), answer(data));
        auto outcome = ZEMBORA_FINISH(auth->refreshToken(), 20);
        if (emptyToken) {
            // An empty token is refused with this error, and neither the token nor the user
            // changes.
            QCOMPARE(errorAs<AppError>(*outcome)->message(), QStringLiteral("Invalid token in refresh response"));
            QCOMPARE(auth->accessToken(), tokenBefore);
            QCOMPARE(auth->user(), userBefore);
            return;
        }
        QVERIFY(!outcome->error);
        QCOMPARE(auth->accessToken(), fresh);
        // Without a user in the answer the signed-in manager is kept; with one, its "staff" type
        // replaces it.
        QCOMPARE(auth->user()->userType, std::optional<QString>(withUser ? QStringLiteral("staff") : QStringLiteral("manager")));
        QCOMPARE(storedText("access_token"), std::optional<QString>(fresh));
        // user_data holds the current user's JSON text, rewritten after the refresh.
        QCOMPARE(storedText("user_data"), std::optional<QString>(QString::fromUtf8(auth->user()->toJsonText())));
    }

    void refreshWithoutStoredTokenSendsNothing()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        // Nothing has signed in, so no refresh token is stored and the call fails before sending
        // anything.
        auto outcome = ZEMBORA_FINISH(auth->refreshToken(), 20);
        QCOMPARE(errorAs<AppError>(*outcome)->message(), QStringLiteral("No refresh token available. Please log in again."));
        QCOMPARE(world.requests(QStringLiteral("/api/auth/refresh")), 0);
    }

    void doubleLogoutSendsOneRequest()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        QVERIFY(world.signIn());
        devserver::Fault slow;
        slow.kind = devserver::Fault::None;
        slow.delayMs = 300;
        world.server().setFault(QStringLiteral("/api/auth/logout"), slow);
        // The delayed logout stays in progress, and isLoggingOut is already true when the call
        // returns.
        auto first = start(auth->logout());
        QVERIFY(auth->isLoggingOut());
        auto second = start(auth->logout());
        // A logout called while one is running finishes at once, with no request of its own.
        QVERIFY(second->done); // returns at once
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 20000);
        QVERIFY(!first->error);
        QCOMPARE(world.requests(QStringLiteral("/api/auth/logout")), 1);
        const auto sent = world.server().requests(QStringLiteral("POST"), QStringLiteral("/api/auth/logout"));
        // The logout request is sent with the session's bearer token.
        QVERIFY(sent.first().header("authorization").startsWith("Bearer "));
        QVERIFY(!auth->isLoggedIn());
        QVERIFY(!auth->isLoggingOut());
        // After logout the router is at /login and all three keys are removed.
        QCOMPARE(Router::instance().location(), QStringLiteral("/login"));
        QVERIFY(!storedText("access_token"));
        QVERIFY(!storedText("refresh_token"));
        QVERIFY(!storedBool("is_logged_in"));

        // Without a stored session nothing is sent, and it still clears and navigates.
        Router::instance().replace(QStringLiteral("/"));
        ZEMBORA_FINISH(auth->logout(), 20);
        // The count is still 1: no request was added by the second logout.
        QCOMPARE(world.requests(QStringLiteral("/api/auth/logout")), 1);
        QCOMPARE(Router::instance().location(), QStringLiteral("/login"));
    }

    void restoreAtStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("cleared");
        // A valid token restores the session; expired tokens, tokens without exp and users without
        // id are wiped from storage; without the is_logged_in flag nothing is restored and nothing
        // is removed.
        QTest::newRow("valid") << QStringLiteral("valid") << true << false;
        QTest::newRow("expired") << QStringLiteral("expired") << false << true;
        QTest::newRow("no exp") << QStringLiteral("noExp") << false << true;
        QTest::newRow("no user id") << QStringLiteral("noUserId") << false << true;
        QTest::newRow("not marked signed in") << QStringLiteral("notLoggedIn") << false << false;
    }
    void restoreAtStart()
    {
        QFETCH(QString, kind);
        QFETCH(bool, restored);
        QFETCH(bool, cleared);
        SignInFixture world;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QJsonObject claims{{QStringLiteral("sub"), 1}};
        if (kind != QLatin1String("noExp"))
            claims.insert(QStringLiteral("exp"), kind == QLatin1String("expired") ? now - 10 : now + 3600);
        const QString token = tokenWith(claims);
        User user = User::fromJson(userJson(1));
        if (kind == QLatin1String("noUserId"))
            user.id.reset();
        // The session is written through the storage service before any controller exists, as a
        // previous run would have left it.
        AuthStorageService storage;
        ZEMBORA_FINISH(storage.saveLoginData(token, QStringLiteral("refresh-1"), std::nullopt, user), 20);
        if (kind == QLatin1String("notLoggedIn"))
            ZEMBORA_FINISH(PreferencesStore::instance().remove(QStringLiteral("is_logged_in")), 20);
        // Called after every write and before the controller is created.
        PreferencesStore::instance().reloadForTesting();

        // Registration starts the restore, as at start-up.
        AuthController *auth = world.auth();
        // The restore runs asynchronously, so the test waits for savedAuthLoaded before checking.
        QTRY_VERIFY_WITH_TIMEOUT(auth->savedAuthLoaded(), 20000);
        QCOMPARE(auth->isLoggedIn(), restored);
        if (restored) {
            QCOMPARE(auth->accessToken(), token);
            QCOMPARE(auth->user()->id, std::optional<qint64>(1));
        }
        // The tokens are removed only in the rows marked cleared; the notLoggedIn row keeps them
        // while staying signed out.
        QCOMPARE(!storedText("access_token").has_value(), cleared);
        QCOMPARE(!storedText("refresh_token").has_value(), cleared);
        // Once per controller.
        ZEMBORA_FINISH(auth->loadSavedAuthData(), 20);
        QCOMPARE(auth->isLoggedIn(), restored);
    }

    // ---- Forgotten password ----

    void failedForgotPasswordForgetsTheEarlierUser()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        auth->forgotFirstNameController()->setText(QStringLiteral("Grace"));
        auth->forgotLastNameController()->setText(QStringLiteral("Manager"));
        // The spaces around the email are trimmed before sending, as the body below shows.
        auth->forgotEmailController()->setText(QStringLiteral(" manager@zembora.dev "));
        auto first = start(auth->submitForgotPassword());
        QTRY_VERIFY_WITH_TIMEOUT(world.topResult(), 20000);
        QCOMPARE(world.topResult()->title(), QStringLiteral("Code Sent"));
        // The reset user id and type come from the answer for the matching dev account.
        QCOMPARE(auth->resetUserId(), std::optional<qint64>(1));
        QCOMPARE(auth->resetUserType(), std::optional<QString>(QStringLiteral("manager")));
        const auto sent = world.server().requests(QStringLiteral("POST"), QStringLiteral("/api/auth/forgot-password"));
        // The body has a fixed member order, and idNumber is sent as an empty string when nothing
        // was entered.
        QCOMPARE(sent.first().body,
                 QByteArray(R"({"email":"manager@zembora.dev","firstName":"Grace","lastName":"Manager","idNumber":""})"));
        // The Code Sent result is dismissed before the first submission is awaited.
        world.pressOk();
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 20000);

        // A later request that fails leaves no user behind for the reset dialog.
        auth->forgotLastNameController()->setText(QStringLiteral("Someone"));
        ZEMBORA_FINISH(auth->submitForgotPassword(), 20);
        // The reset user from the first request is already cleared when the call returns, before
        // the result is shown.
        QVERIFY(!auth->resetUserId());
        QVERIFY(!auth->resetUserType());
        QTRY_VERIFY(world.topResult());
        QCOMPARE(world.topResult()->title(), QStringLiteral("Failed"));
        QCOMPARE(world.topResult()->message(), QStringLiteral("No account matches the details provided"));
    }

    // ---- Nothing secret on the console ----

    void signInFlowPrintsNoSecrets()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        // A handler passed to qInstallMessageHandler must be a plain function pointer, so the
        // lambda cannot capture; the list is static and is emptied first.
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            lines.append(m);
        });
        auth->setEmail(QStringLiteral("admin@zembora.dev"));
        auth->setPassword(QStringLiteral("admin123"));
        ZEMBORA_FINISH(auth->login(), 20);
        // The code is read from the dev server's data, so the flow goes through without an email.
        const QString code = world.server().data().pendingCodeFor(QStringLiteral("admin@zembora.dev"));
        auth->mfaCodeController()->setText(code); // the code dialog submits it
        QTRY_VERIFY_WITH_TIMEOUT(auth->isLoggedIn() && !auth->isVerifyingMfa(), 20000);
        const QString token = auth->accessToken();
        const QString refresh = storedText("refresh_token").value_or(QString());
        ZEMBORA_FINISH(auth->refreshToken(), 20);
        const QString refreshed = auth->accessToken();
        ZEMBORA_FINISH(auth->logout(), 20);
        qInstallMessageHandler(previous);
        const QString all = lines.join(QLatin1Char('\n'));
        // Logging from the flow was captured, so the checks below are not passing only because
        // nothing was printed.
        QVERIFY(all.contains(QLatin1String("[LOGIN]")));
        // An empty secret fails the check, since an empty string is found in any text, and only
        // its first three characters are printed, so a failure message never shows the whole
        // secret.
        for (const QString &secret : {QStringLiteral("admin123"), token, refresh, refreshed, code})
            QVERIFY2(!secret.isEmpty() && !all.contains(secret), qPrintable(secret.left(3)));
    }
};

ZEMBORA_TEST_MAIN(TestAuthController)
#include "test_auth_controller.moc"
