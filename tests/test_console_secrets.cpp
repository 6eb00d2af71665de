/*
 * Runs a sign-in-shaped flow and its failure paths against the development backend with every
 * logging category enabled, then requires that none of the four secret strings reached the
 * console. Output is caught two ways at once: a message handler collects every Qt message, and
 * ConsoleCapture points descriptors 1 and 2 at a temporary file so direct writes are kept too. The
 * steps share one HttpHelper, one Fault value mutated between steps, and a Session whose token
 * each step sets. Before the secret check, the test confirms that known lines were printed, so an
 * empty capture cannot pass.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "api_service/manager_staff_api_service.h"
#include "controllers/manager/manager_staff_controller.h"
#include "dev_server.h"
#include "models/auth_response.h"
#include "platform/connectivity_checker.h"
#include "platform/preferences_store.h"
#include "services/auth_storage_service.h"
#include "task_outcome.h"
#include "test_support.h"
#include "utils/api_response_handler.h"
#include "utils/auth_session.h"
#include "utils/error_utils.h"
#include "utils/http_helper.h"

using namespace zembora;
using namespace std::chrono_literals;
using zembora::test::start;

namespace {

// Every secret holds the marker SECRET, which the last check searches for on its own as well as
// whole.
const QString kPassword = QStringLiteral("Pw-SECRET-7f3a");
const QString kOldToken = QStringLiteral("tok-SECRET-91b2");
const QString kNewToken = QStringLiteral("tok-SECRET-c44d");
const QString kRefresh = QStringLiteral("ref-SECRET-0e5f");

// Filled by record for the whole test and joined with the file capture at the end.
QStringList g_lines;
QtMessageHandler g_previous = nullptr;

void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Each message is kept and then passed on, so it also reaches the redirected descriptors;
    // duplicates are harmless because only containment is tested.
    g_lines.append(message);
    if (g_previous)
        g_previous(type, context, message);
}

// Everything written to the process's standard output and error while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        // The temporary file is opened first so it has a descriptor to duplicate onto 1 and 2.
        m_file.open();
        // Flushing before redirecting sends text buffered earlier to the real console instead of
        // into the capture.
        std::fflush(stdout);
        std::fflush(stderr);
        // The original descriptors are kept so finish can put them back; only finish restores
        // them.
        m_out = ::dup(1);
        m_err = ::dup(2);
        ::dup2(m_file.handle(), 1);
        ::dup2(m_file.handle(), 2);
    }
    QByteArray finish()
    {
        // Flushing before restoring makes text still buffered from the capture period land in the
        // file.
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_out, 1);
        ::dup2(m_err, 2);
        ::close(m_out);
        ::close(m_err);
        // The file is read back by name through a fresh QFile, from its start, after the writes
        // made through descriptors 1 and 2.
        QFile read(m_file.fileName());
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    }

private:
    QTemporaryFile m_file;
    // Hold -1 until the constructor duplicates the console descriptors.
    int m_out = -1, m_err = -1;
};

// A minimal session: logged in whenever token is non-empty, and signing out clears it. The test
// sets token directly to choose the bearer sent with each request.
class Session : public AuthSession {
public:
    QString token;
    QString accessToken() const override { return token; }
    bool isLoggedIn() const override { return !token.isEmpty(); }
    QCoro::Task<void> signOut() override
    {
        token.clear();
        co_return;
    }
};

template <class T>
std::shared_ptr<test::Outcome<T>> await(QCoro::Task<T> task)
{
    auto outcome = start(std::move(task));
    [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 20000); }();
    return outcome;
}

QByteArray loginAnswer()
{
    // A success envelope carrying the new token, the refresh token, a one-hour lifetime and a
    // manager user, serialised compactly as the server would send it.
    return QJsonDocument(QJsonObject{
                             {QStringLiteral("success"), true},
                             {QStringLiteral("data"),
                              QJsonObject{{QStringLiteral("token"), kNewToken},
                                          {QStringLiteral("refreshToken"), kRefresh},
                                          {QStringLiteral("expiresIn"), 3600},
                                          {QStringLiteral("user"),
                                           QJsonObject{{QStringLiteral("id"), 5},
                                                       {QStringLiteral("name"), QStringLiteral("Amina")},
                                                       {QStringLiteral("user_type"), QStringLiteral("manager")}}}}},
                         })
        .toJson(QJsonDocument::Compact);
}

} // namespace

class TestConsoleSecrets : public QObject {
    Q_OBJECT

private slots:
    void signInShapedTrafficNeverPrintsSecrets()
    {
        test::DevBackend backend;
        // Installed as the shared instance and reporting online, so requests are sent to the
        // backend.
        ManualConnectivityChecker checker(true);
        ConnectivityChecker::setInstance(&checker);
        Session session;
        session.token = kOldToken;
        AuthSession::install(&session);
        // The store is reloaded so it uses the data folder set here, under the test home.
        qputenv("XDG_DATA_HOME", QFile::encodeName(test::homePath() + QStringLiteral("/secrets")));
        PreferencesStore::instance().reloadForTesting();

        // Every category on, the client's and the toolkit's.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        // The previous handler is kept so record can chain to it and the end of the test can
        // reinstall it.
        g_previous = qInstallMessageHandler(record);
        ConsoleCapture capture;

        const HttpHelper http;
        const QJsonObject credentials{{QStringLiteral("email"), QStringLiteral("amina@example.com")},
                                      {QStringLiteral("password"), kPassword}};
        const QString login = QStringLiteral("/api/auth/login");
        // One Fault value is reused; fields set in one step stay set in later ones unless
        // overwritten.
        devserver::Fault fault;

        // 1. A successful sign-in, stored and read back.
        fault.status = 200;
        fault.body = loginAnswer();
        // times is 1, so the fault answers one request.
        fault.times = 1;
        backend->setFault(login, fault);
        auto ok = await(http.post(login, QJsonValue(credentials)));
        QVERIFY(!ok->error);
        const QJsonObject answer = ApiResponseHandler::parseJsonResponse(*ok->value);
        const AuthResponse auth = AuthResponse::fromJson(answer.value(QLatin1String("data")).toObject());
        AuthStorageService storage;
        QVERIFY(!await(storage.saveLoginData(*auth.accessToken, auth.refreshToken,
                                             QDateTime::currentDateTime().addSecs(3600), *auth.user))->error);
        // Reloading forces the token to be read back from disk, not from what the store held in
        // memory.
        PreferencesStore::instance().reloadForTesting();
        QCOMPARE(*await(storage.getAccessToken())->value, std::optional<QString>(kNewToken));

        // 2. Refusals whose bodies carry the secrets back, shown through the error dialog's stand-in.
        const QList<QPair<int, QByteArray>> refusals{
            {401, "{\"message\":\"Invalid credentials\",\"token\":\"" + kNewToken.toUtf8() + "\"}"},
            {500, "{\"error\":{\"detail\":\"" + kPassword.toUtf8() + "\"}}"},
            {422, "[\"" + kRefresh.toUtf8() + "\"]"},
            {200, "<html>" + kPassword.toUtf8() + "</html>"},
            {200, "{\"token\":\"" + kNewToken.toUtf8()},
        };
        // Each body carries a secret, and handleApiResponse must throw AppError for every one,
        // including the two 200 answers: the HTML page and the truncated JSON.
        for (const auto &[status, body] : refusals) {
            fault.status = status;
            fault.body = body;
            backend->setFault(login, fault);
            // The old token is offered on every refusal, so it too would show up if requests were
            // logged with their headers.
            session.token = kOldToken;
            auto r = await(http.post(login, QJsonValue(credentials)));
            // The transport succeeded; the failure comes only from reading the body.
            QVERIFY(!r->error);
            try {
                ApiResponseHandler::handleApiResponse(*r->value);
                QFAIL("expected a failure");
            } catch (const AppError &e) {
                await(ErrorUtils::showError(e, QStringLiteral("Login failed")));
            }
        }

        // 3. The bearer token echoed back by the server.
        session.token = kNewToken;
        auto echoed = await(http.get(QStringLiteral("/api/test/echo")));
        // Confirms the token really came back in the body before that body is handled, so the
        // check has something to catch.
        QVERIFY(echoed->value->body.contains(kNewToken.toUtf8()));
        ApiResponseHandler::handleApiResponse(*echoed->value);

        // 4. Failures of the sending and of the records.
        fault.kind = devserver::Fault::None;
        // A 3 s delay against a 300 ms timeout makes the request time out.
        fault.delayMs = 3000;
        backend->setFault(login, fault);
        HttpHelper::setRequestTimeout(300ms);
        auto late = await(http.post(login, QJsonValue(credentials)));
        // The timeout is restored at once so later steps are not cut short.
        HttpHelper::setRequestTimeout(30s);
        await(ErrorUtils::showError(late->error, QStringLiteral("Login failed")));
        fault.kind = devserver::Fault::Drop;
        fault.delayMs = 0;
        backend->setFault(login, fault);
        auto dropped = await(http.post(login, QJsonValue(credentials)));
        await(ErrorUtils::showError(dropped->error, QStringLiteral("Login failed")));
        try {
            // A refresh token given as an array makes fromJson throw; the exception_ptr form of
            // showError is used.
            AuthResponse::fromJson(QJsonObject{{QStringLiteral("refreshToken"), QJsonArray{kRefresh}}});
        } catch (const std::exception &) {
            const std::exception_ptr error = std::current_exception();
            await(ErrorUtils::showError(error, QStringLiteral("Login failed")));
        }

        // 5. A damaged preferences file that holds the token, and a rewrite that cannot happen.
        const QString path = PreferencesStore::filePath();
        {
            QFile damaged(path);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The JSON is left unterminated, so reading the file fails while it still holds the
            // token.
            damaged.write("{\"zembora.access_token\":\"" + kNewToken.toUtf8() + "\",");
        }
        PreferencesStore::instance().reloadForTesting();
        auto broken = await(storage.getAccessToken());
        QVERIFY(broken->error);
        await(ErrorUtils::showError(broken->error, QStringLiteral("Error")));
        // A file where the folder should be: the rewrite fails and is logged.
        const QString folder = QFileInfo(path).absolutePath();
        // A plain file where the folder should be means the folder cannot be created, so the
        // rewrite fails.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PreferencesStore::instance().reloadForTesting();
        // The failed save returns no error; the failure only appears as the logged line checked at
        // the end.
        QVERIFY(!await(storage.saveAccessToken(kNewToken))->error);
        QFile::remove(folder);

        // 6. A staff member created with an initial password: accepted, then refused (the e-mail is taken).
        session.token = QString::fromLatin1(backend->makeToken(
            {{QStringLiteral("sub"), 1}, {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600}}));
        const ManagerStaffApiService staff;
        const QByteArray member = ManagerStaffController::staffBody(
            QStringLiteral("Jo"), QStringLiteral("Ke"), QStringLiteral("jo.ke@zembora.dev"), QStringLiteral("0711111111"), kPassword, 2);
        QVERIFY(!await(staff.createStaff(member))->error);
        // The same body again is refused because its e-mail is already taken.
        auto taken = await(staff.createStaff(member));
        QVERIFY(taken->error);
        await(ErrorUtils::showError(taken->error, QStringLiteral("Error")));

        // The capture ends before the handler is removed, so messages up to this point are in one
        // of the two places.
        const QByteArray console = capture.finish();
        qInstallMessageHandler(g_previous);
        QLoggingCategory::setFilterRules(QString());
        AuthSession::install(nullptr);
        ConnectivityChecker::setInstance(nullptr);
        HttpHelper::setRequestTimeout(30s);

        // The handler's messages and the raw console are searched together.
        const QString all = g_lines.join(QLatin1Char('\n')) + QString::fromUtf8(console);
        // The capture works: the stand-in dialog and the failed rewrite were printed.
        QVERIFY2(all.contains(QLatin1String("Login failed: Invalid credentials")), qPrintable(all));
        QVERIFY(all.contains(QLatin1String("Preferences could not be saved")));
        QVERIFY(all.contains(QLatin1String("ManagerStaffApiService.createStaff error: Exception: Email already exists")));
        for (const QString &secret : {kPassword, kOldToken, kNewToken, kRefresh})
            QVERIFY2(!all.contains(secret), qPrintable(QStringLiteral("console holds ") + secret.left(4)));
        QVERIFY(!all.contains(QLatin1String("SECRET")));
    }
};

ZEMBORA_TEST_MAIN(TestConsoleSecrets)
#include "test_console_secrets.moc"
