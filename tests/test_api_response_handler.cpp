/*
 * Unit tests for ApiResponseHandler and the error helpers around it, mostly as Qt data-driven
 * pairs: each _data slot fills a table of inputs and expected texts, causes or kinds, and the slot
 * of the same name fetches one row and checks it. A FakeSession installed for the whole run stands
 * in for the login state, so 401 handling can be observed through its signOuts counter, and it is
 * reset before every test. RecordingPresenter replaces the feedback UI and keeps each dialog
 * coroutine suspended until close(), which lets tests tell a shown error from a silent one. The
 * last table checks the lenient JSON number readers.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <QCoro/QCoroSignal>

#include "task_outcome.h"
#include "test_support.h"
#include "utils/api_response_handler.h"
#include "utils/app_error.h"
#include "utils/auth_session.h"
#include "utils/error_utils.h"
#include "utils/feedback_presenter.h"
#include "utils/json_readers.h"

using namespace zembora;
using zembora::test::start;

namespace {

// Minimal AuthSession whose login state tests set directly; signOut only counts calls, so a test
// can prove whether a 401 triggered it.
class FakeSession : public AuthSession {
public:
    bool loggedIn = false;
    // Incremented on each signOut call; the 401 test expects exactly one while logged in and no
    // further one once logged out.
    int signOuts = 0;
    // Returns an empty token; the tests here hand ready-made responses straight to the handler.
    QString accessToken() const override { return {}; }
    bool isLoggedIn() const override { return loggedIn; }
    // Completes right after counting, so a caller awaiting it is never held up.
    QCoro::Task<void> signOut() override
    {
        ++signOuts;
        co_return;
    }
};

// Records what would be shown; a dialog stays open until close().
class RecordingPresenter : public QObject, public FeedbackPresenter {
    Q_OBJECT
public:
    QStringList shown; // "kind|title|message"
    // Records the call, then suspends until closed() is emitted, so the returned task stays
    // unfinished while the dialog is open; tests read that to tell shown from silent errors.
    QCoro::Task<void> showError(QString message, QString title) override
    {
        shown.append(QStringLiteral("error|") + title + QLatin1Char('|') + message);
        co_await qCoro(this, &RecordingPresenter::closed);
    }
    QCoro::Task<void> showSuccess(QString message, QString title) override
    {
        shown.append(QStringLiteral("success|") + title + QLatin1Char('|') + message);
        co_await qCoro(this, &RecordingPresenter::closed);
    }
    // Emitting closed resumes the showError and showSuccess coroutines waiting on it, since each
    // awaits the same signal.
    void close() { emit closed(); }
signals:
    void closed();
};

// Builds an HttpResponse with the given status and body; Content-Type defaults to JSON and is left
// out entirely when an empty type is passed.
HttpResponse response(int status, const QByteArray &body, const QByteArray &contentType = "application/json")
{
    HttpResponse r;
    r.statusCode = status;
    r.body = body;
    if (!contentType.isEmpty())
        r.headers.append({"Content-Type", contentType});
    return r;
}

// Lets JSON literals be written with single quotes: every ' becomes ", so {'a':1} yields {"a":1}.
// Text that needs a real apostrophe cannot be written this way.
QByteArray j(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

} // namespace

// Registers the enums with the meta-type system so they can be QTest columns and read back with
// QFETCH.
Q_DECLARE_METATYPE(zembora::AppError::Cause)
Q_DECLARE_METATYPE(zembora::AppError::Kind)

class TestApiResponseHandler : public QObject {
    Q_OBJECT
    FakeSession m_session;

private slots:
    // Installs the fake as the global session for the whole test case; cleanupTestCase installs
    // nullptr so no pointer to m_session outlives it.
    void initTestCase() { AuthSession::install(&m_session); }
    void cleanupTestCase() { AuthSession::install(nullptr); }
    // Copy-assigns a fresh fake before each test so loggedIn and signOuts start at false and zero;
    // the installed pointer stays valid because the same object is reused.
    void init() { m_session = FakeSession(); }

    void handleApiResponse_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // empty: success
        QTest::addColumn<AppError::Cause>("cause");

        using C = AppError::Cause;
        // Rows cover three outcomes: a 2xx JSON object is returned unchanged; a 2xx body that is
        // empty, not an object, cut off or HTML fails with a specific Cause; any other status
        // fails with text from the body's message and error fields or a per-status default.
        QTest::newRow("200 object") << 200 << j("{'data':{'id':1}}") << QString() << C::None;
        QTest::newRow("201 empty object") << 201 << j("{}") << QString() << C::None;
        // Even a 2xx status fails when the body is empty, so 204 is reported as EmptyAnswer rather
        // than success.
        QTest::newRow("204 empty body") << 204 << QByteArray() << "Server returned an empty response. Please try again." << C::EmptyAnswer;
        QTest::newRow("200 empty list") << 200 << j("[]") << "Server returned an unexpected response format." << C::UnexpectedFormat;
        QTest::newRow("200 text") << 200 << j("'ok'") << "Server returned an unexpected response format." << C::UnexpectedFormat;
        QTest::newRow("200 null") << 200 << j("null") << "Server returned an unexpected response format." << C::UnexpectedFormat;
        QTest::newRow("200 cut JSON") << 200 << j("{'a':") << "Server returned invalid response format. Please try again later." << C::InvalidJson;
        // Two spaces are not treated as an empty body: they fall into the InvalidJson case, unlike
        // the truly empty 204 row.
        QTest::newRow("200 blanks") << 200 << QByteArray("  ") << "Server returned invalid response format. Please try again later." << C::InvalidJson;
        // HTML is recognised on 200 and, as the next row shows, after leading whitespace on a 5xx
        // status; the HTML text then replaces the status message.
        QTest::newRow("200 HTML") << 200 << QByteArray("<html>hi</html>") << "Server appears offline or unreachable (HTML response received)." << C::HtmlAnswer;
        QTest::newRow("502 HTML after blanks") << 502 << QByteArray("\n  <!DOCTYPE html>") << "Server appears offline or unreachable (HTML response received)." << C::HtmlAnswer;
        // From here on the status is outside 2xx, and the expected text comes from the JSON body
        // when it holds usable text.
        QTest::newRow("404 server message") << 404 << j("{'message':'Farmer not found'}") << "Farmer not found" << C::None;
        QTest::newRow("404 no message") << 404 << j("{'success':false}") << "Requested resource not found." << C::None;
        // When both message and error are non-empty text they are joined as "message: error".
        QTest::newRow("400 message and error joined") << 400 << j("{'message':'Invalid input','error':'name is missing'}") << "Invalid input: name is missing" << C::None;
        // An error object contributes its own message field; a number there is turned into text,
        // so message Bad plus 42 gives "Bad: 42".
        QTest::newRow("400 error object") << 400 << j("{'error':{'message':'inner text'}}") << "inner text" << C::None;
        QTest::newRow("400 error object, number") << 400 << j("{'message':'Bad','error':{'message':42}}") << "Bad: 42" << C::None;
        // An empty message or empty error text is dropped rather than joined, so only the other
        // part remains.
        QTest::newRow("400 empty message, error") << 400 << j("{'message':'','error':'detail'}") << "detail" << C::None;
        // A message that is not text makes the body unusable, so the generic 400 text is used even
        // though error holds text.
        QTest::newRow("400 message not text") << 400 << j("{'message':5,'error':'x'}") << "Bad request. Please check your input and try again." << C::None;
        // A null inner message also falls back, here to the 422 default.
        QTest::newRow("422 error object with null") << 422 << j("{'error':{'message':null}}") << "Validation error. Please review your input." << C::None;
        QTest::newRow("400 empty error text") << 400 << j("{'message':'M','error':''}") << "M" << C::None;
        QTest::newRow("403") << 403 << j("{}") << "Access forbidden. You do not have permission for this action." << C::None;
        QTest::newRow("429") << 429 << QByteArray() << "Too many requests. Please wait and try again." << C::None;
        // A list body on 500 gives the status default, since only an object is searched for text.
        QTest::newRow("500 list body") << 500 << j("['x']") << "Server error. Please try again later." << C::None;
        QTest::newRow("503") << 503 << j("{}") << "Server temporarily unavailable. Please try again later." << C::None;
        QTest::newRow("504") << 504 << j("{}") << "Server temporarily unavailable. Please try again later." << C::None;
        // Statuses without their own text, including 302 and 501, fall back to "Request failed
        // with status N."
        QTest::newRow("418 empty") << 418 << QByteArray() << "Request failed with status 418." << C::None;
        QTest::newRow("302") << 302 << QByteArray() << "Request failed with status 302." << C::None;
        QTest::newRow("501") << 501 << j("{}") << "Request failed with status 501." << C::None;
        // A server message is still scanned for network phrases: mentioning no internet or a
        // handshake swaps in the matching friendly sentence.
        QTest::newRow("500 mentions no internet") << 500 << j("{'message':'Upstream: no internet connection'}") << "No internet connection. Please check your network and try again." << C::None;
        QTest::newRow("500 mentions handshake") << 500 << j("{'message':'TLS handshake failed'}") << "A secure connection to the server could not be established. Please try again." << C::None;
        // With the fake logged out, a 401 only yields the default text; the signed-in case is
        // tested separately.
        QTest::newRow("401 signed out") << 401 << j("{}") << "Authentication required. Please log in again." << C::None;
    }
    // Runs one row: success is allowed only for rows with an empty message and must return the
    // parsed object; a failure must carry the message, the text with an "Exception: " prefix, the
    // HTTP status and the cause.
    void handleApiResponse()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(AppError::Cause, cause);
        try {
            const QJsonObject result = ApiResponseHandler::handleApiResponse(response(status, body));
            QVERIFY2(message.isEmpty(), "expected a failure");
            QCOMPARE(result, QJsonDocument::fromJson(body).object());
        } catch (const AppError &e) {
            QVERIFY2(!message.isEmpty(), qPrintable(e.text()));
            QCOMPARE(e.message(), message);
            QCOMPARE(e.text(), QStringLiteral("Exception: ") + message);
            QCOMPARE(e.httpStatus(), status);
            QCOMPARE(e.cause(), cause);
            // Kind is Http for any status outside 200–299 except HTML answers, which stay General
            // like the 2xx format failures; for example 404 gives Http and 502 with HTML gives
            // General.
            const bool statusFailure = (status < 200 || status > 299) && cause != AppError::Cause::HtmlAnswer;
            QCOMPARE(e.kind(), statusFailure ? AppError::Kind::Http : AppError::Kind::General);
        }
    }

    // A 401 while logged in signs out once but still throws with the server's message, never
    // returning the data object; once logged out, a second 401 throws without another sign-out.
    void unauthorizedWhileSignedInSignsOutAndStillFails()
    {
        m_session.loggedIn = true;
        try {
            ApiResponseHandler::handleApiResponse(response(401, j("{'message':'Token expired','data':{'x':1}}")));
            QFAIL("a 401 must never come back as data");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Token expired"));
            QCOMPARE(e.httpStatus(), 401);
        }
        QCOMPARE(m_session.signOuts, 1);

        m_session.loggedIn = false;
        QVERIFY_THROWS_EXCEPTION(AppError, ApiResponseHandler::handleApiResponse(response(401, j("{}"))));
        QCOMPARE(m_session.signOuts, 1);
    }

    // The body is decoded by the Content-Type charset: a lone 0xE9 byte under text/plain and the
    // two UTF-8 bytes under an explicit quoted UTF-8 charset both read as é.
    void bodyTextFollowsTheContentType()
    {
        QCOMPARE(ApiResponseHandler::handleApiResponse(response(200, "{\"a\":\"\xe9\"}", "text/plain"))
                     .value(QLatin1String("a")).toString(),
                 QStringLiteral("\u00e9"));
        QCOMPARE(ApiResponseHandler::handleApiResponse(response(200, "{\"a\":\"\xc3\xa9\"}", "application/json; charset=\"UTF-8\""))
                     .value(QLatin1String("a")).toString(),
                 QStringLiteral("\u00e9"));
        // With the default application/json type the lone byte is not valid UTF-8, so the handler
        // throws a Format error whose text starts with "FormatException: ".
        try {
            ApiResponseHandler::handleApiResponse(response(200, "{\"a\":\"\xe9\"}"));
            QFAIL("bytes that are not UTF-8 must fail");
        } catch (const AppError &e) {
            QCOMPARE(e.kind(), AppError::Kind::Format);
            QVERIFY(e.text().startsWith(QLatin1String("FormatException: ")));
        }
    }

    // wrap and wrapped prefix the inner error's full text, "Exception: " included, and carry over
    // its kind, status and cause, also across two levels and for timeouts; a plain std::exception
    // adds its what() text, and what() of the result equals text() in UTF-8.
    void wrappingKeepsKindCauseAndStatus()
    {
        const AppError inner = AppError::http(503, QStringLiteral("Server temporarily unavailable. Please try again later."));
        const AppError outer = AppError::wrap(QStringLiteral("Failed to fetch price history: "), std::make_exception_ptr(inner));
        QCOMPARE(outer.text(), QStringLiteral("Exception: Failed to fetch price history: Exception: Server temporarily unavailable. Please try again later."));
        QCOMPARE(outer.kind(), AppError::Kind::Http);
        QCOMPARE(outer.httpStatus(), 503);
        const AppError twice = outer.wrapped(QStringLiteral("Outer: "));
        QCOMPARE(twice.httpStatus(), 503);
        QCOMPARE(AppError::timeout().wrapped(QStringLiteral("P: ")).kind(), AppError::Kind::Timeout);
        QCOMPARE(AppError::wrap(QStringLiteral("P: "), std::make_exception_ptr(AppError::noInternet())).cause(),
                 AppError::Cause::NoInternet);
        QCOMPARE(AppError::wrap(QStringLiteral("P: "), std::make_exception_ptr(std::runtime_error("plain"))).text(),
                 QStringLiteral("Exception: P: plain"));
        QCOMPARE(QByteArray(outer.what()), outer.text().toUtf8());
    }

    // Rows pair an exception with the text extractErrorMessage must give, using FALLBACK wherever
    // the exception yields nothing usable.
    void extractErrorMessage_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");
        // Generic lambda so one helper turns an AppError, std::runtime_error, TypeError or even an
        // int into an exception_ptr.
        auto e = [](auto err) { return std::make_exception_ptr(err); };
        // General errors are trimmed, and a blank one gives the fallback.
        QTest::newRow("general") << e(AppError::general(QStringLiteral(" Saved nothing "))) << "Saved nothing";
        QTest::newRow("blank general") << e(AppError::general(QStringLiteral("  "))) << "FALLBACK";
        // Only the leading "Exception: " of the outer text is removed, so the inner prefix stays
        // in the middle.
        QTest::newRow("only the first Exception: goes")
            << e(AppError::general(QStringLiteral("inner")).wrapped(QStringLiteral("Failed to set new price: ")))
            << "Failed to set new price: Exception: inner";
        // Status errors give their stored message as it is, and a timeout gives a fixed friendly
        // sentence.
        QTest::newRow("status error") << e(AppError::http(422, QStringLiteral("Validation error. Please review your input.")))
                                      << "Validation error. Please review your input.";
        QTest::newRow("time-out") << e(AppError::timeout())
                                  << "The request timed out while waiting for the server. Please try again.";
        // Socket errors are matched by their text: failed lookup, refused, unreachable and no
        // route each get fixed advice, and any other text is prefixed with "Unable to reach the
        // server: ".
        QTest::newRow("lookup failed") << e(AppError::socket(QStringLiteral("Failed host lookup: 'api.zembora.example'")))
                                       << "The server address could not be reached. Please confirm the server is available and try again.";
        QTest::newRow("refused") << e(AppError::socket(QStringLiteral("Connection refused")))
                                 << "The server refused the connection. It may be down or not accepting requests right now.";
        QTest::newRow("unreachable") << e(AppError::socket(QStringLiteral("Network is unreachable")))
                                     << "The server is unreachable from this network. Please check your connection and try again.";
        QTest::newRow("no route") << e(AppError::socket(QStringLiteral("No route to host")))
                                  << "The server is unreachable from this network. Please check your connection and try again.";
        QTest::newRow("other socket") << e(AppError::socket(QStringLiteral("Connection closed before full header was received")))
                                      << "Unable to reach the server: Connection closed before full header was received";
        QTest::newRow("handshake") << e(AppError::handshake(QStringLiteral("Connection terminated during handshake")))
                                   << "A secure connection to the server could not be established. Please try again.";
        // Format errors and a thrown int give the fallback, while a TypeError gets its own fixed
        // sentence.
        QTest::newRow("format") << e(AppError::format(QStringLiteral("Unexpected character"))) << "FALLBACK";
        // A plain std::exception is trimmed and loses its leading "Exception: ".
        QTest::newRow("other exception") << e(std::runtime_error("  Exception: plain fault ")) << "plain fault";
        QTest::newRow("type error") << e(TypeError("The member \"id\" is not an integer"))
                                    << "The server's answer could not be read.";
        QTest::newRow("unknown") << e(42) << "FALLBACK";
    }
    void extractErrorMessage()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        QCOMPARE(ApiResponseHandler::extractErrorMessage(error, QStringLiteral("FALLBACK")), expected);
    }

    // Rows give what handleNetworkError must rethrow, compared as text: an AppError by text(),
    // anything else by what().
    void handleNetworkError_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text"); // the text form of what is thrown
        auto e = [](auto err) { return std::make_exception_ptr(err); };
        QTest::newRow("time-out") << e(AppError::timeout())
                                  << "Exception: The request timed out while waiting for the server. Please try again.";
        QTest::newRow("socket, other") << e(AppError::socket(QStringLiteral("Broken pipe")))
                                       << "Exception: Unable to reach the server: Broken pipe";
        // The no-internet phrase is matched regardless of case, so the upper-case text still maps.
        QTest::newRow("general, no internet") << e(AppError::general(QStringLiteral("x: NO INTERNET CONNECTION")))
                                              << "Exception: No internet connection. Please check your network and try again.";
        QTest::newRow("general, unrelated") << e(AppError::general(QStringLiteral("Price must be positive")))
                                            << "Exception: Price must be positive";
        // A wrapped timeout is rethrown with its wrapped text, not the friendly timeout sentence
        // of the first row.
        QTest::newRow("wrapped time-out is general") << e(AppError::timeout().wrapped(QStringLiteral("Failed: ")))
                                                     << "Exception: Failed: TimeoutException: Request timed out after 30 seconds";
        QTest::newRow("plain, handshake") << e(std::runtime_error("TLS handshake failed"))
                                          << "Exception: A secure connection to the server could not be established. Please try again.";
        // A plain exception with nothing to map keeps "boom" without the "Exception: " prefix,
        // showing it is not turned into an AppError.
        QTest::newRow("plain, unrelated") << e(std::runtime_error("boom")) << "boom";
    }
    // handleNetworkError must always throw; falling out of the try reaches QFAIL.
    void handleNetworkError()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, text);
        try {
            ApiResponseHandler::handleNetworkError(error);
        } catch (const AppError &mapped) {
            QCOMPARE(mapped.text(), text);
            return;
        } catch (const std::exception &other) {
            QCOMPARE(QString::fromUtf8(other.what()), text);
            return;
        }
        QFAIL("handleNetworkError returned");
    }

    // The string overload removes only the first "Exception: ", wherever it sits, so "Error:
    // Exception: x Exception: y" becomes "Error: x Exception: y"; a whitespace-only string gives
    // the fallback.
    void plainTextMessages()
    {
        QCOMPARE(ApiResponseHandler::extractErrorMessage(QStringLiteral("Error: Exception: x Exception: y"), QStringLiteral("F")),
                 QStringLiteral("Error: x Exception: y"));
        QCOMPARE(ApiResponseHandler::extractErrorMessage(QStringLiteral(" \n"), QStringLiteral("F")), QStringLiteral("F"));
    }

    // Messages about an expired session, unauthorized access in any case, or required
    // authentication are kept silent by showError, while getErrorMessage still returns them
    // unchanged.
    void errorDialogsAndTheSilenceRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("shown");
        QTest::newRow("plain failure") << "Server error. Please try again later." << true;
        QTest::newRow("session expired") << "Session expired. Please login again." << false;
        QTest::newRow("unauthorized") << "UNAUTHORIZED access" << false;
        QTest::newRow("authentication required") << "Authentication required. Please log in again." << false;
    }
    void errorDialogsAndTheSilenceRule()
    {
        QFETCH(QString, message);
        QFETCH(bool, shown);
        RecordingPresenter presenter;
        FeedbackPresenter::install(&presenter);
        // start() runs the coroutine; done is already true after start only when nothing was
        // shown, because a shown dialog holds the task until close().
        auto done = start(ErrorUtils::showError(AppError::general(message), QStringLiteral("Error")));
        QCOMPARE(done->done, !shown); // completes at once when nothing is shown
        if (shown) {
            QCOMPARE(presenter.shown, QStringList{QStringLiteral("error|Error|") + message});
            presenter.close();
            QTRY_VERIFY(done->done);
        } else {
            QVERIFY(presenter.shown.isEmpty());
        }
        QCOMPARE(ErrorUtils::getErrorMessage(std::make_exception_ptr(AppError::general(message))), message);
        // Uninstalls the presenter before the stack object is destroyed.
        FeedbackPresenter::install(nullptr);
    }

    // An empty general error shows the default text; a string error with a non-empty message shows
    // it under its own title and ignores the third argument; showSuccess uses the title Success.
    // The presenter records all three in call order.
    void fallbacksPlainTextsAndSuccess()
    {
        RecordingPresenter presenter;
        FeedbackPresenter::install(&presenter);
        start(ErrorUtils::showError(AppError::general(QString()), QStringLiteral("Error")));
        start(ErrorUtils::showError(QStringLiteral("Pick a route first"), QStringLiteral("Missing"),
                                    QStringLiteral("Failed to load dashboard data. Please try again.")));
        auto success = start(SuccessUtils::showSuccess(QStringLiteral("Price updated")));
        QCOMPARE(presenter.shown, (QStringList{QStringLiteral("error|Error|An unexpected error occurred."),
                                               QStringLiteral("error|Missing|Pick a route first"),
                                               QStringLiteral("success|Success|Price updated")}));
        // The success task waits on its dialog, so it finishes only after close().
        QVERIFY(!success->done);
        presenter.close();
        QTRY_VERIFY(success->done);
        FeedbackPresenter::install(nullptr);
    }

    // Rows give the expected intFromJson and doubleFromJson results, with an invalid QVariant
    // meaning nullopt.
    void numberReaders_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QVariant>("asInt");    // invalid: none
        QTest::addColumn<QVariant>("asDouble"); // invalid: none
        // Text is accepted after trimming, but only whole decimal numbers give an int: "12.5",
        // hex, words and NaN give no int, and hex, words and NaN give no double either.
        QTest::newRow("text 42") << QJsonValue(QStringLiteral("42")) << QVariant(42LL) << QVariant(42.0);
        QTest::newRow("text with sign and blanks") << QJsonValue(QStringLiteral(" -7 ")) << QVariant(-7LL) << QVariant(-7.0);
        QTest::newRow("text 12.5") << QJsonValue(QStringLiteral("12.5")) << QVariant() << QVariant(12.5);
        QTest::newRow("text 3.5") << QJsonValue(QStringLiteral("3.5")) << QVariant() << QVariant(3.5);
        QTest::newRow("text hex") << QJsonValue(QStringLiteral("0x1A")) << QVariant() << QVariant();
        QTest::newRow("text word") << QJsonValue(QStringLiteral("abc")) << QVariant() << QVariant();
        QTest::newRow("text nan") << QJsonValue(QStringLiteral("NaN")) << QVariant() << QVariant();
        // Numbers are truncated toward zero for int, so 42.9 gives 42 and -42.9 gives -42, while
        // 1e300 is beyond qint64 and gives no int.
        QTest::newRow("number 42.9") << QJsonValue(42.9) << QVariant(42LL) << QVariant(42.9);
        QTest::newRow("number -42.9") << QJsonValue(-42.9) << QVariant(-42LL) << QVariant(-42.9);
        QTest::newRow("huge number") << QJsonValue(1e300) << QVariant() << QVariant(1e300);
        // Booleans, null and arrays give neither reading.
        QTest::newRow("boolean") << QJsonValue(true) << QVariant() << QVariant();
        QTest::newRow("null") << QJsonValue() << QVariant() << QVariant();
        QTest::newRow("list") << QJsonValue(QJsonArray{1}) << QVariant() << QVariant();
    }
    // Compares presence first, then the value only when present, so one row checks both absent and
    // present results.
    void numberReaders()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QVariant, asInt);
        QFETCH(QVariant, asDouble);
        const std::optional<qint64> i = intFromJson(value);
        QCOMPARE(i.has_value(), asInt.isValid());
        if (i)
            QCOMPARE(*i, asInt.toLongLong());
        const std::optional<double> d = doubleFromJson(value);
        QCOMPARE(d.has_value(), asDouble.isValid());
        if (d)
            QCOMPARE(*d, asDouble.toDouble());
    }
};

ZEMBORA_TEST_MAIN(TestApiResponseHandler)
#include "test_api_response_handler.moc"
