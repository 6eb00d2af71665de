/*
 * Registers the development backend's sign-in routes on a DevServer: password login, a six-digit
 * verification step and its resend, token refresh, logout, and a two-step password reset. Every
 * route reads its JSON body and works on the server's shared DevData: accounts, pendingSignIns
 * keyed by a random temp token, resetCodes keyed by account id, and refreshTokens mapping each
 * token to its account id. Each completed sign-in goes through signedIn, which has the server sign
 * an access token and stores a new refresh token. Codes are "mailed" by printing them to standard
 * output. The route lambdas capture the server by reference, so it must outlive them.
 */
#include "endpoints.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cstdio>

#include "dev_data.h"
#include "dev_server.h"

namespace devserver {

namespace {

// Two 64-bit draws from the system generator, each written in hex without zero padding, so the
// result has up to 32 hex digits and can be shorter: a draw of 0xabc contributes just "abc".
QString randomToken()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16)
         + QString::number(QRandomGenerator::system()->generate64(), 16);
}

QString sixDigits()
{
    // bounded(1000000) gives 0 to 999999, padded to six digits with zeros: a draw of 4217 becomes
    // "004217".
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

// The e-mail of the development backend: its console.
void mailCode(const char *what, const QString &email, const QString &code)
{
    // The flush makes the code show at once even when standard output goes to a pipe or file and
    // would otherwise be buffered.
    std::printf("[devserver] %s for %s: %s\n", what, qPrintable(email), qPrintable(code));
    std::fflush(stdout);
}

QJsonObject userJson(const Account &a)
{
    // Every account is reported with dairy_id 1, whatever account it is.
    return QJsonObject{{QStringLiteral("id"), a.id},
                       {QStringLiteral("name"), a.name},
                       {QStringLiteral("email"), a.email},
                       {QStringLiteral("user_type"), a.userType},
                       {QStringLiteral("role"), a.role},
                       {QStringLiteral("dairy_id"), 1}};
}

Reply ok(const QString &message, const QJsonObject &data)
{
    // The success envelope of these routes: the record goes under "data", and errors are built by
    // Reply::error instead.
    return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                   {QStringLiteral("message"), message},
                                   {QStringLiteral("data"), data}});
}

// A completed sign-in: the user, a fresh access token (integer "exp") and a fresh refresh token.
Reply signedIn(DevServer &server, const Account &account, const QString &message)
{
    DevData &data = server.data();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The first 16 hex digits of a random token; the same value is sent as "jti" inside the token
    // and as "tokenId" beside it.
    const QString tokenId = randomToken().left(16);
    // "exp" is an integer of seconds: with now at 1000000 and accessTokenSeconds at 900 it is
    // 1000900.
    const QByteArray token = server.makeToken(QJsonObject{{QStringLiteral("sub"), account.id},
                                                          {QStringLiteral("user_type"), account.userType},
                                                          {QStringLiteral("jti"), tokenId},
                                                          {QStringLiteral("iat"), now},
                                                          {QStringLiteral("exp"), now + data.accessTokenSeconds}});
    const QString refresh = randomToken();
    // Earlier refresh tokens of the account are kept, so each sign-in adds one more valid refresh
    // token for it.
    data.refreshTokens.insert(refresh, account.id);
    return ok(message, QJsonObject{{QStringLiteral("user"), userJson(account)},
                                   {QStringLiteral("token"), QString::fromLatin1(token)},
                                   {QStringLiteral("refreshToken"), refresh},
                                   {QStringLiteral("tokenId"), tokenId},
                                   {QStringLiteral("expiresIn"), data.accessTokenSeconds}});
}

QString askForCode(DevData &data, const Account &account)
{
    // The client gets only this temp token; it must send it back with the code to verify-mfa,
    // which looks the entry up by it.
    const QString temp = randomToken();
    const QString code = sixDigits();
    // Earlier pending entries of the same account stay in place here; only resend-mfa clears them.
    data.pendingSignIns.insert(temp, PendingCode{account.id, code, QDateTime::currentDateTime().addSecs(data.codeSeconds)});
    mailCode("Verification code", account.email, code);
    return temp;
}

bool sameName(const QString &a, const QString &b)
{
    // Both sides are trimmed and compared ignoring case: " grace " matches "Grace".
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

// The sign-in endpoints under "/api/auth/". Answers carry their record in "data".
void installAuthEndpoints(DevServer &server)
{
    server.route(QStringLiteral("POST"), QStringLiteral("/api/auth/login"), [&server](Request &request) {
        const QJsonObject body = request.jsonObject();
        // The email is trimmed but the password is compared exactly as sent.
        const QString email = body.value(QStringLiteral("email")).toString().trimmed();
        const QString password = body.value(QStringLiteral("password")).toString();
        if (email.isEmpty() || password.isEmpty())
            return Reply::error(400, QStringLiteral("Email and password are required"));
        DevData &data = server.data();
        const Account *account = data.accountByEmail(email);
        // An unknown email and a wrong password both answer with the same 401 message.
        if (!account || account->password != password)
            return Reply::error(401, QStringLiteral("Invalid email or password"));
        // Accounts that need a code get no token yet; the reply carries the temp token plus the
        // userId and userType that resend-mfa checks.
        if (account->needsCode) {
            const QString temp = askForCode(data, *account);
            return ok(QStringLiteral("A verification code has been sent to your email"),
                      QJsonObject{{QStringLiteral("mfa_required"), true},
                                  {QStringLiteral("temp_token"), temp},
                                  {QStringLiteral("userId"), account->id},
                                  {QStringLiteral("userType"), account->userType},
                                  {QStringLiteral("email"), account->email}});
        }
        return signedIn(server, *account, QStringLiteral("Login successful"));
    });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/auth/verify-mfa"), [&server](Request &request) {
        const QJsonObject body = request.jsonObject();
        DevData &data = server.data();
        const QString temp = body.value(QStringLiteral("temp_token")).toString();
        auto pending = data.pendingSignIns.find(temp);
        if (temp.isEmpty() || pending == data.pendingSignIns.end())
            return Reply::error(400, QStringLiteral("This verification has ended. Please log in again."));
        // An expired or wrong code leaves the entry in place, so the same temp token can be sent
        // again with another code until it expires.
        if (pending->expiresAt < QDateTime::currentDateTime())
            return Reply::error(400, QStringLiteral("The code has expired. Please ask for a new one."));
        if (body.value(QStringLiteral("code")).toString() != pending->code)
            return Reply::error(400, QStringLiteral("Invalid verification code"));
        const Account *account = data.accountById(pending->accountId);
        // The entry is erased before the account check, so after a correct code the temp token
        // cannot be used again, even when the answer is 404.
        data.pendingSignIns.erase(pending);
        if (!account)
            return Reply::error(404, QStringLiteral("User not found"));
        return signedIn(server, *account, QStringLiteral("Verification successful"));
    });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/auth/resend-mfa"), [&server](Request &request) {
        const QJsonObject body = request.jsonObject();
        DevData &data = server.data();
        const Account *account = data.accountById(body.value(QStringLiteral("userId")).toInteger());
        // The sent userType must match the account's, not just the id.
        if (!account || account->userType != body.value(QStringLiteral("userType")).toString())
            return Reply::error(404, QStringLiteral("No verification is waiting for this user"));
        // The earlier codes of this user end; a new one is sent.
        for (auto it = data.pendingSignIns.begin(); it != data.pendingSignIns.end();)
            it = it->accountId == account->id ? data.pendingSignIns.erase(it) : std::next(it);
        // A new temp token is issued; any earlier one of this user was removed just above.
        const QString temp = askForCode(data, *account);
        return ok(QStringLiteral("A new verification code has been sent"), QJsonObject{{QStringLiteral("temp_token"), temp}});
    });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/auth/refresh"), [&server](Request &request) {
        DevData &data = server.data();
        const QString refresh = request.jsonObject().value(QStringLiteral("refreshToken")).toString();
        const auto found = data.refreshTokens.constFind(refresh);
        if (refresh.isEmpty() || found == data.refreshTokens.constEnd())
            return Reply::error(401, QStringLiteral("Invalid or expired refresh token"));
        const qint64 accountId = found.value();
        data.refreshTokens.remove(refresh); // each refresh token is used once
        // The token is removed before the account lookup, so it is spent even when its account no
        // longer exists.
        const Account *account = data.accountById(accountId);
        if (!account)
            return Reply::error(401, QStringLiteral("Invalid or expired refresh token"));
        // The answer carries a new refresh token, which the client must keep in place of the spent
        // one.
        return signedIn(server, *account, QStringLiteral("Token refreshed"));
    });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/auth/logout"), [&server](Request &request) {
        DevData &data = server.data();
        const QJsonObject claims = server.bearerClaims(request);
        // Without bearer claims nothing is removed, yet the route still answers success.
        if (!claims.isEmpty()) {
            const qint64 id = claims.value(QStringLiteral("sub")).toInteger();
            // Every refresh token of the account named by "sub" is removed, ending its refreshes
            // on all devices at once.
            for (auto it = data.refreshTokens.begin(); it != data.refreshTokens.end();)
                it = it.value() == id ? data.refreshTokens.erase(it) : std::next(it);
        }
        return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Logged out")}});
    });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/auth/forgot-password"), [&server](Request &request) {
        const QJsonObject body = request.jsonObject();
        DevData &data = server.data();
        const QString email = body.value(QStringLiteral("email")).toString().trimmed();
        const QString first = body.value(QStringLiteral("firstName")).toString();
        const QString last = body.value(QStringLiteral("lastName")).toString();
        const QString idNumber = body.value(QStringLiteral("idNumber")).toString().trimmed();
        // The names must hold more than spaces; the id number is optional.
        if (email.isEmpty() || first.trimmed().isEmpty() || last.trimmed().isEmpty())
            return Reply::error(400, QStringLiteral("Email, first name and last name are required"));
        const Account *account = data.accountByEmail(email);
        // The stored name is split at its first space: "Grace Manager" gives "Grace" and
        // "Manager", "Ada de Vries" gives "Ada" and "de Vries".
        const QString accountFirst = account ? account->name.section(QLatin1Char(' '), 0, 0) : QString();
        const QString accountLast = account ? account->name.section(QLatin1Char(' '), 1) : QString();
        // The id number is compared only when one was sent; every mismatch gets the same 404.
        if (!account || !sameName(first, accountFirst) || !sameName(last, accountLast)
            || (!idNumber.isEmpty() && idNumber != account->idNumber))
            return Reply::error(404, QStringLiteral("No account matches the details provided"));
        const QString code = sixDigits();
        // Keyed by account id, so a second request replaces the earlier code; its lifetime is a
        // fixed 15 minutes, not codeSeconds.
        data.resetCodes.insert(account->id, PendingCode{account->id, code, QDateTime::currentDateTime().addSecs(15 * 60)});
        mailCode("Password reset code", account->email, code);
        return ok(QStringLiteral("Reset code sent to your email"),
                  QJsonObject{{QStringLiteral("userId"), account->id}, {QStringLiteral("userType"), account->userType}});
    });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/auth/reset-password"), [&server](Request &request) {
        const QJsonObject body = request.jsonObject();
        DevData &data = server.data();
        const qint64 id = body.value(QStringLiteral("userId")).toInteger();
        Account *account = data.accountById(id);
        const auto pending = data.resetCodes.constFind(id);
        // A missing account, no pending code, a wrong code and an expired code all give the same
        // 400.
        if (!account || pending == data.resetCodes.constEnd()
            || body.value(QStringLiteral("code")).toString() != pending->code || pending->expiresAt < QDateTime::currentDateTime())
            return Reply::error(400, QStringLiteral("Invalid or expired reset code"));
        const QString password = body.value(QStringLiteral("newPassword")).toString();
        // The length check comes after the code check and does not use up the code, so the client
        // can retry with a longer password.
        if (password.size() < 6)
            return Reply::error(422, QStringLiteral("Password must be at least 6 characters"));
        account->password = password;
        // The code is removed only once the new password is stored.
        data.resetCodes.remove(id);
        // All refresh tokens of the account are dropped, so sessions opened with the old password
        // can no longer refresh.
        for (auto it = data.refreshTokens.begin(); it != data.refreshTokens.end();)
            it = it.value() == id ? data.refreshTokens.erase(it) : std::next(it);
        return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                       {QStringLiteral("message"), QStringLiteral("Password reset successful")}});
    });
}

} // namespace devserver
