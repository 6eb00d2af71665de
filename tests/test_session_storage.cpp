/*
 * Tests how the session layer reads token expiry, turns login answers into records and keeps
 * session keys on disk. The helpers build tokens around a raw JSON payload, wait on coroutine
 * tasks and read the preferences file. `init` gives each test function and data row a fresh data
 * directory, so stored keys never carry over from one test to the next. Token tests check three
 * expiry queries against one clock set 60 seconds before `kExp`. Record tests compare the exact
 * text `toJsonText` writes, or expect a `TypeError`. Storage tests compare the file's bytes after
 * a save, and the values read back after the store reloads.
 */
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include "models/auth_response.h"
#include "models/user.h"
#include "platform/preferences_store.h"
#include "services/auth_storage_service.h"
#include "task_outcome.h"
#include "test_support.h"
#include "utils/app_error.h"
#include "utils/jwt_utils.h"

using namespace zembora;
using namespace std::chrono_literals;
using zembora::test::start;

namespace {

// JSON written with single quotes for readability.
QByteArray j(const char *text)
{
    // Every single quote is replaced, including any inside a value, so a test text cannot hold a
    // literal apostrophe; for example {'a':'b'} becomes {"a":"b"}.
    return QByteArray(text).replace('\'', '"');
}

QJsonObject object(const char *text)
{
    // Text that does not parse, or that parses to an array, gives an empty object here, because
    // `QJsonDocument::object()` of such a document is empty.
    return QJsonDocument::fromJson(j(text)).object();
}

QString tokenWithPayload(const QByteArray &payload)
{
    // Only the middle segment changes between rows: the payload is base64url-encoded without `=`
    // padding and placed between two fixed segments.
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
           + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
           + QStringLiteral(".c2ln");
}

template <class T>
std::shared_ptr<test::Outcome<T>> await(QCoro::Task<T> task)
{
    // `start` runs the task and hands back a shared outcome that the task fills in.
    auto outcome = start(std::move(task));
    // The QTRY macro returns from its enclosing function when it fails, which would not compile
    // inside a function that returns a value. The void lambda contains that return, so a timeout
    // records a failure and the outcome is still returned. Meanwhile the macro spins the event
    // loop for up to 10 seconds.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000); }();
    // A failure is only logged here; each caller decides whether to check `outcome->error`.
    if (outcome->error)
        qWarning("operation failed");
    return outcome;
}

QByteArray fileContent()
{
    QFile f(PreferencesStore::filePath());
    // A store that has not written its file yet reads as empty bytes rather than as a failure.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every readable token below carries this exp, and `tokenExpiry` sets its clock 60 seconds before
// it.
constexpr qint64 kExp = 4102444800; // 2100-01-01T00:00:00Z

} // namespace

class TestSessionStorage : public QObject {
    Q_OBJECT
    int m_run = 0;

private slots:
    void init()
    {
        // `init` runs before every test function and every data row, so the counter gives each run
        // its own directory (session-1, session-2, …) and no file exists there at first.
        qputenv("XDG_DATA_HOME", QFile::encodeName(test::homePath() + QStringLiteral("/session-%1").arg(++m_run)));
        // The store is reloaded after the variable changes; the tests rely on this to start from
        // the new, empty location.
        PreferencesStore::instance().reloadForTesting();
    }

    // ---- tokens ----

    void tokenExpiry_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("readable");

        const QString good = tokenWithPayload(j("{'sub':'1','exp':4102444800}"));
        QTest::newRow("integer exp") << good << true;
        QTest::newRow("digits as text") << tokenWithPayload(j("{'exp':'4102444800'}")) << true;
        // Digits written as text are accepted with a leading plus sign, but the next row shows
        // that a sign with no digits is not.
        QTest::newRow("signed digits as text") << tokenWithPayload(j("{'exp':'+4102444800'}")) << true;
        QTest::newRow("a sign alone as text") << tokenWithPayload(j("{'exp':'+'}")) << false;
        // JSON does not allow a leading zero, so the whole payload fails to parse.
        QTest::newRow("leading zero") << tokenWithPayload(j("{'exp':04102444800}")) << false;
        // The payload holds exp twice, and the row expects the later, numeric value to be used.
        QTest::newRow("last exp wins") << tokenWithPayload(j("{'exp':'x','exp':4102444800}")) << true;
        // Keeping sections 0 to 1 leaves the first two segments and drops the third.
        QTest::newRow("two segments") << good.section(QLatin1Char('.'), 0, 1) << false;
        QTest::newRow("four segments") << good + QStringLiteral(".more") << false;
        QString long41 = tokenWithPayload(j("{'exp':4102444800}")); // payload of 24 characters
        // A payload length that is a multiple of 4 means one extra character makes it 4k+1, a
        // length that no base64 encoding produces.
        QCOMPARE(long41.section(QLatin1Char('.'), 1, 1).size() % 4, 0);
        // The extra "A" goes at the very end of the payload, just before the last segment.
        long41.replace(QStringLiteral(".c2ln"), QStringLiteral("A.c2ln"));
        QTest::newRow("payload of length 4k+1") << long41 << false;
        // The value equals `kExp`, but a fraction, an exponent or a decimal point inside text are
        // all rejected.
        QTest::newRow("fraction") << tokenWithPayload(j("{'exp':4102444800.0}")) << false;
        QTest::newRow("exponent") << tokenWithPayload(j("{'exp':4.1024448e9}")) << false;
        QTest::newRow("fraction as text") << tokenWithPayload(j("{'exp':'4102444800.0'}")) << false;
        QTest::newRow("boolean") << tokenWithPayload(j("{'exp':true}")) << false;
        QTest::newRow("null") << tokenWithPayload(j("{'exp':null}")) << false;
        QTest::newRow("missing") << tokenWithPayload(j("{'sub':'1'}")) << false;
        QTest::newRow("payload is a list") << tokenWithPayload(j("[4102444800]")) << false;
        // The byte 0xff cannot occur in UTF-8, so the payload is unreadable even though its exp is
        // an integer.
        QTest::newRow("payload not UTF-8") << tokenWithPayload("{\"exp\":4102444800,\"n\":\"\xff\"}") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void tokenExpiry()
    {
        QFETCH(QString, token);
        QFETCH(bool, readable);
        // With the clock 60 seconds before expiry, every readable row must report "not expired"
        // and exactly 60 seconds left.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(kExp - 60);
        const auto expiry = JwtUtils::getTokenExpiry(token);
        QCOMPARE(expiry.has_value(), readable);
        // An unreadable token counts as expired and has no remaining time.
        QCOMPARE(JwtUtils::isTokenExpired(token, now), !readable);
        QCOMPARE(JwtUtils::getTimeUntilExpiry(token, now).has_value(), readable);
        if (readable) {
            QCOMPARE(expiry->toSecsSinceEpoch(), kExp);
            // The expiry comes back in local time, not UTC.
            QCOMPARE(expiry->timeSpec(), Qt::LocalTime);
            QCOMPARE(*JwtUtils::getTimeUntilExpiry(token, now), std::chrono::milliseconds(60s));
        }
    }

    void expiryEqualToNowIsNotExpired()
    {
        const QString token = tokenWithPayload(j("{'exp':4102444800}"));
        const QDateTime expiry = QDateTime::fromSecsSinceEpoch(kExp);
        // Expiry is strict: at exactly exp the token still holds with 0 ms left, and one
        // millisecond later it is expired and has no remaining time.
        QVERIFY(!JwtUtils::isTokenExpired(token, expiry));
        QCOMPARE(*JwtUtils::getTimeUntilExpiry(token, expiry), 0ms);
        QVERIFY(JwtUtils::isTokenExpired(token, expiry.addMSecs(1)));
        QVERIFY(!JwtUtils::getTimeUntilExpiry(token, expiry.addMSecs(1)));
        // `decodeToken` exposes the payload, and exp reads back as the same integer.
        QCOMPARE(JwtUtils::decodeToken(token)->value(QLatin1String("exp")).toInteger(), kExp);
    }

    // ---- records ----

    void authResponseKeys_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("expected"); // toJsonText, or "" for a type error

        // A null `token` falls back to `accessToken`, and the value is written out under
        // `accessToken`. Every expected text lists the same eleven keys in a fixed order, with
        // null for each absent key.
        QTest::newRow("token null falls back to accessToken")
            << j("{'token':null,'accessToken':'abc'}")
            << j("{'user':null,'accessToken':'abc','refreshToken':null,'tokenId':null,'expiresIn':null,'mfaRequired':null,"
                 "'temp_token':null,'userId':null,'userType':null,'email':null,'message':null}");
        // An empty string still counts as present, so `accessToken` is ignored. Likewise a
        // non-null `mfa_required` of false wins over `mfaRequired` of true.
        QTest::newRow("empty token does not fall back")
            << j("{'token':'','accessToken':'abc','mfa_required':false,'mfaRequired':true}")
            << j("{'user':null,'accessToken':'','refreshToken':null,'tokenId':null,'expiresIn':null,'mfaRequired':false,"
                 "'temp_token':null,'userId':null,'userType':null,'email':null,'message':null}");
        // Once `mfa_required` is null, `mfaRequired` is used. The unknown key `extra` is dropped
        // from the output.
        QTest::newRow("mfa_required null falls back")
            << j("{'mfa_required':null,'mfaRequired':true,'temp_token':'t','userId':3,'expiresIn':3600,'extra':[1]}")
            << j("{'user':null,'accessToken':null,'refreshToken':null,'tokenId':null,'expiresIn':3600,'mfaRequired':true,"
                 "'temp_token':'t','userId':3,'userType':null,'email':null,'message':null}");
        // A numeric `dairy_id` is written back as the text "12", and each user key that is missing
        // is written as null.
        QTest::newRow("dairy_id number becomes text")
            << j("{'user':{'id':5,'dairy_id':12,'name':'Amina','user_type':'manager'}}")
            << j("{'user':{'id':5,'name':'Amina','email':null,'user_type':'manager','role':null,'dairy_id':'12'},"
                 "'accessToken':null,'refreshToken':null,'tokenId':null,'expiresIn':null,'mfaRequired':null,"
                 "'temp_token':null,'userId':null,'userType':null,'email':null,'message':null}");
        // These rows must throw: numbers written as text, a fractional id, a list where an object
        // belongs, or a flag given as text are never coerced.
        QTest::newRow("user id as text") << j("{'user':{'id':'5'}}") << QByteArray();
        QTest::newRow("user is a list") << j("{'user':[]}") << QByteArray();
        QTest::newRow("expiresIn as text") << j("{'expiresIn':'3600'}") << QByteArray();
        QTest::newRow("userId with fraction") << j("{'userId':1.5}") << QByteArray();
        QTest::newRow("token is a number") << j("{'token':5}") << QByteArray();
        // When `token` is absent, the type of `accessToken` is checked instead.
        QTest::newRow("accessToken checked when token absent") << j("{'accessToken':true}") << QByteArray();
        QTest::newRow("mfa flag as text") << j("{'mfa_required':'true'}") << QByteArray();
    }
    void authResponseKeys()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, expected);
        const QJsonObject json = QJsonDocument::fromJson(answer).object();
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(TypeError, AuthResponse::fromJson(json));
            return;
        }
        // The comparison is byte for byte, so key order and compact formatting are part of what is
        // checked.
        QCOMPARE(AuthResponse::fromJson(json).toJsonText(), expected);
    }

    void secretNeverInTypeErrors()
    {
        try {
            AuthResponse::fromJson(object("{'refreshToken':12345}"));
            QFAIL("no type error");
        } catch (const TypeError &e) {
            // The member is named in the detail only (the console); the value nowhere.
            QVERIFY(QByteArray(e.detail()).contains("refreshToken"));
            QVERIFY(!QByteArray(e.detail()).contains("12345"));
            // `what()` carries only the general unreadable-answer text, so the member's name and
            // value stay out of the text shown to the user.
            QCOMPARE(QString::fromUtf8(e.what()), TypeError::unreadableAnswerText());
        }
    }

    // ---- session keys ----

    void loginDataIsStoredInOrderAndReadBack()
    {
        AuthStorageService storage;
        User user = User::fromJson(object("{'id':5,'name':'Amina','email':'a@b.c','user_type':'manager','role':'admin','dairy_id':7}"));
        // The expiry is built from milliseconds, and the file below stores it in milliseconds:
        // 4102444800000.
        const QDateTime expiry = QDateTime::fromMSecsSinceEpoch(kExp * 1000);
        QVERIFY(!await(storage.saveLoginData(QStringLiteral("acc"), QStringLiteral("ref"), expiry, user))->error);

        // Keys are written with the `zembora.` prefix in the order the save writes them. The user
        // is stored as a JSON string nested inside the outer object, with `dairy_id` turned into
        // the text "7". The `replace` turns the source's \' into \", so the nested quotes appear
        // escaped.
        QCOMPARE(fileContent(),
                 j("{'zembora.access_token':'acc','zembora.user_data':"
                   "'{\\'id\\':5,\\'name\\':\\'Amina\\',\\'email\\':\\'a@b.c\\',\\'user_type\\':\\'manager\\',"
                   "\\'role\\':\\'admin\\',\\'dairy_id\\':\\'7\\'}',"
                   "'zembora.is_logged_in':true,'zembora.refresh_token':'ref','zembora.token_expiry':4102444800000}")
                     .replace("\\'", "\\\""));

        // The reads below go through the reloaded store, not through values kept from the save.
        PreferencesStore::instance().reloadForTesting();
        QCOMPARE(*await(storage.getAccessToken())->value, std::optional<QString>("acc"));
        QCOMPARE(*await(storage.getRefreshToken())->value, std::optional<QString>("ref"));
        QCOMPARE(*await(storage.isLoggedIn())->value, true);
        const std::optional<User> back = *await(storage.getUser())->value;
        QVERIFY(back);
        QCOMPARE(back->dairyId, std::optional<QString>("7"));
        // The user read back equals the one saved, including `dairyId` as text.
        QCOMPARE(*back, user);

        // Without refresh token and expiry the stored ones stay.
        QVERIFY(!await(storage.saveLoginData(QStringLiteral("acc2"), std::nullopt, std::nullopt, User{}))->error);
        QCOMPARE(*await(storage.getRefreshToken())->value, std::optional<QString>("ref"));
        // `token_expiry` is read back without the prefix, because the store adds `zembora.`
        // itself.
        QCOMPARE(*await(PreferencesStore::instance().getInt(QStringLiteral("token_expiry")))->value,
                 std::optional<qint64>(kExp * 1000));
        QCOMPARE(*await(storage.getAccessToken())->value, std::optional<QString>("acc2"));
    }

    void unreadableUserAndMissingFlag_data()
    {
        QTest::addColumn<QString>("userData");
        QTest::newRow("list") << "[]";
        QTest::newRow("not JSON") << "{not json";
        QTest::newRow("wrong id type") << "{\"id\":\"5\"}";
    }
    void unreadableUserAndMissingFlag()
    {
        QFETCH(QString, userData);
        AuthStorageService storage;
        // Only `user_data` is written; the logged-in flag never is.
        await(PreferencesStore::instance().setString(QStringLiteral("user_data"), userData));
        // A stored user that is a list, is not JSON, or has an id of the wrong type reads as no
        // user rather than as an error.
        QCOMPARE(*await(storage.getUser())->value, std::optional<User>());
        QCOMPARE(*await(storage.isLoggedIn())->value, false);
    }

    void lastActivityRoundTrip()
    {
        AuthStorageService storage;
        QCOMPARE(*await(storage.getLastActivity())->value, std::optional<QDateTime>());
        // The trailing 123 ms check that milliseconds survive the round trip.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(1700000000123);
        await(storage.saveLastActivity(at));
        const std::optional<QDateTime> back = *await(storage.getLastActivity())->value;
        QCOMPARE(back->toMSecsSinceEpoch(), at.toMSecsSinceEpoch());
        QCOMPARE(back->timeSpec(), Qt::LocalTime);
    }

    void clearingKeepsLanguageAndTheme()
    {
        AuthStorageService storage;
        PreferencesStore &prefs = PreferencesStore::instance();
        // Clearing a store that holds nothing still succeeds.
        QVERIFY(!await(storage.clearAuthData())->error); // empty store

        await(prefs.setString(QStringLiteral("selected_language"), QStringLiteral("sw_KE")));
        await(storage.saveLoginData(QStringLiteral("acc"), QStringLiteral("ref"), QDateTime::currentDateTime(), User{}));
        await(storage.saveLastActivity(QDateTime::currentDateTime()));
        await(prefs.setInt(QStringLiteral("theme_mode"), 2));
        QVERIFY(!await(storage.clearAuthData())->error);

        // Only the language and theme keys survive; every key written by the login save and by the
        // last-activity save is gone.
        QCOMPARE(fileContent(), j("{'zembora.selected_language':'sw_KE','zembora.theme_mode':2}"));
        QCOMPARE(*await(storage.isLoggedIn())->value, false);
        QCOMPARE(*await(storage.getAccessToken())->value, std::optional<QString>());
    }
};

ZEMBORA_TEST_MAIN(TestSessionStorage)
#include "test_session_storage.moc"
