/*
 * Sends backend requests through one shared transport and turns each outcome into an HttpResponse
 * or an AppError. Each public operation builds the address with buildUri, checks it against the
 * base origin with checkAddress and builds the headers. It then calls the static send, which
 * rejects line breaks in headers, reports writes to the write watch, checks connectivity, waits on
 * a ReplyWaiter for either the transport's callback or the time limit, and answers a 401 by
 * signing the session out. The time limit, the write watch and the transport are file-level state
 * shared by every helper.
 */
#include "utils/http_helper.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

#include "platform/connectivity_checker.h"
#include "platform/http_transport.h"
#include "platform/raw_json.h"
#include "platform/router.h"
#include "utils/app_error.h"
#include "utils/auth_session.h"
#include "utils/json_readers.h"

namespace zembora {

namespace {

// Read by send only when it creates its ReplyWaiter, so a change affects requests started
// afterwards.
std::chrono::milliseconds g_requestTimeout{30'000};
HttpHelper::WriteWatch g_writeWatch;

HttpTransport *g_transport = nullptr;

void closeConnectionsAtExit()
{
    // Closed while the application still exists, not later by the thread's clean-up.
    if (g_transport)
        g_transport->closeConnections();
}

// The transport of the run, made at first use. While its module is still loading the request waits without
// holding up the UI thread. Throws an AppError when it cannot be made.
QCoro::Task<HttpTransport *> readyHttpTransport()
{
    if (!g_transport) {
        // The wait is skipped when the load has already finished, so that path does not suspend.
        if (QFuture<void> load = httpTransportLoaded(); !load.isFinished())
            co_await load;
    }
    // Checked again after the wait because another request may have created the transport while
    // this one was suspended.
    if (!g_transport) {
        g_transport = createHttpTransport();
        // Registered together with the single creation, so the routine is added once and runs
        // while QCoreApplication is being destroyed.
        qAddPostRoutine(closeConnectionsAtExit);
    }
    co_return g_transport;
}

// Settles once: the transport's outcome came, or the limit passed (no outcome).
class ReplyWaiter : public QObject {
    Q_OBJECT
public:
    explicit ReplyWaiter(std::chrono::milliseconds limit)
    {
        // The waiter is the timer's context object, so the timer cannot fire once the waiter is
        // gone; a time-out settles with no outcome.
        QTimer::singleShot(limit, this, [this] { settle(std::nullopt); });
    }
    bool settled = false;
    std::optional<TransportOutcome> outcome;

    void settle(std::optional<TransportOutcome> result)
    {
        // exchange returns the old flag, so only the first of callback and timer counts; the later
        // one is ignored.
        if (std::exchange(settled, true))
            return;
        outcome = std::move(result);
        emit done();
    }

signals:
    void done();
};

// Joins the items that are not null with commas, skipping JSON nulls as well as null variants:
// [null, "a", "b"] gives "a,b". When nothing remains, the result is empty, so the parameter is
// left out.
std::optional<QString> listText(const QVariantList &items)
{
    QStringList parts;
    for (const QVariant &item : items) {
        if (!item.isValid() || item.isNull())
            continue;
        if (item.metaType() == QMetaType::fromType<QJsonValue>()) {
            const QJsonValue j = item.value<QJsonValue>();
            if (j.isNull() || j.isUndefined())
                continue;
            parts.append(json::valueText(j));
        } else if (item.typeId() == QMetaType::Double || item.typeId() == QMetaType::Float) {
            parts.append(json::valueText(QJsonValue(item.toDouble())));
        } else {
            parts.append(item.toString());
        }
    }
    const QString joined = parts.join(QLatin1Char(','));
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

// The text a query value is sent as; nothing when it is skipped.
std::optional<QString> queryValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QJsonValue>()) {
        const QJsonValue j = value.value<QJsonValue>();
        if (j.isNull() || j.isUndefined())
            return std::nullopt;
        // A JSON array goes through listText, so its nulls drop out and an array of nulls only
        // removes the parameter.
        if (j.isArray())
            return listText(j.toArray().toVariantList());
        return json::valueText(j);
    }
    if (type == QMetaType::fromType<QJsonArray>())
        return listText(value.value<QJsonArray>().toVariantList());
    if (type == QMetaType::fromType<QVariantList>() || type == QMetaType::fromType<QStringList>())
        return listText(value.toList());
    if (type.id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Doubles and floats go through json::valueText, so they are written the way a JSON number is
    // written.
    if (type.id() == QMetaType::Double || type.id() == QMetaType::Float)
        return json::valueText(QJsonValue(value.toDouble()));
    return value.toString();
}

QByteArray encodeComponent(const QString &text)
{
    // Percent-encodes everything outside the unreserved characters, so "&", "=" or a space inside
    // a key or value cannot split the query.
    return QUrl::toPercentEncoding(text);
}

bool isSafeHeaderText(const QString &text)
{
    // CR, LF or NUL could end a header line early, so a text holding any of them is refused.
    for (QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return false;
    return true;
}

// Whether a request carried the access token of the session now signed in: only the answer to such a
// request can end that session.
bool carriesTokenOf(const AuthSession &session, const HeaderMap &headers)
{
    // accessToken may throw; a throw counts as not carrying the token, so the 401 leaves the
    // session signed in.
    try {
        const QString token = session.accessToken();
        return !token.isEmpty() && headers.value(QStringLiteral("Authorization")) == QStringLiteral("Bearer ") + token;
    } catch (...) {
        return false;
    }
}

bool isExempt(const QString &path, bool isDelete)
{
    // A 401 from the sign-in path is never taken as an ended session; the two MFA paths are exempt
    // only for DELETE.
    if (path == QLatin1String("/api/auth/login"))
        return true;
    return isDelete && (path == QLatin1String("/api/auth/verify-mfa") || path == QLatin1String("/api/auth/resend-mfa"));
}

} // namespace

HttpHelper::HttpHelper(QString baseUrl) : m_baseUrl(std::move(baseUrl)) {}

void HttpHelper::setRequestTimeout(std::chrono::milliseconds limit)
{
    g_requestTimeout = limit;
}

std::chrono::milliseconds HttpHelper::requestTimeout()
{
    return g_requestTimeout;
}

void HttpHelper::setWriteWatch(WriteWatch watch)
{
    g_writeWatch = std::move(watch);
}

QUrl HttpHelper::buildUri(const QString &path, const QueryParams &query) const
{
    // Joined as text: a path that carries its own query, such as "/x?a=1", keeps it, and that
    // query is merged below.
    const QUrl parsed(m_baseUrl + path);
    if (query.isEmpty())
        return parsed;

    QList<QPair<QString, QString>> items;
    // put keeps first-seen order and overwrites in place: an existing "a=1&b=2" with parameters
    // (a,3),(c,4) gives "a=3&b=2&c=4".
    auto put = [&items](const QString &key, const QString &value) {
        for (auto &item : items) {
            if (item.first == key) {
                item.second = value;
                return;
            }
        }
        items.append({key, value});
    };
    // The address's own query is fully decoded so that re-encoding below does not encode it twice.
    for (const auto &[key, value] : QUrlQuery(parsed).queryItems(QUrl::FullyDecoded))
        put(key, value);
    bool stored = false;
    for (const auto &[key, value] : query) {
        if (const std::optional<QString> text = queryValueText(value)) {
            put(key, *text);
            stored = true;
        }
    }
    // When every parameter was skipped, the parsed address comes back untouched, its query in its
    // original encoding.
    if (!stored)
        return parsed;

    QByteArray encoded;
    for (const auto &[key, value] : items) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += encodeComponent(key) + '=' + encodeComponent(value);
    }
    QUrl url = parsed;
    // StrictMode takes the text as given because every key and value was percent-encoded above.
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

HeaderMap HttpHelper::buildHeaders(const HeaderMap &extra, bool withToken)
{
    HeaderMap headers;
    // The check is case-sensitive: an extra "content-type" keeps the JSON default and adds a
    // second entry under its own spelling.
    if (!extra.contains(QStringLiteral("Content-Type")))
        headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        headers.insert(it.key(), it.value());
    if (!withToken)
        return headers;
    try {
        if (const AuthSession *session = AuthSession::current()) {
            const QString token = session->accessToken();
            // An empty token sends no header rather than a bare "Bearer ".
            if (!token.isEmpty())
                headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
        }
    } catch (...) {
        // No session, no header.
    }
    return headers;
}

bool HttpHelper::isPublicPath(const QString &path)
{
    return path.startsWith(QLatin1String("/api/public/"));
}

QCoro::Task<void> HttpHelper::checkInternetConnection()
{
    // Throws the no-internet AppError before anything is sent; inside send it then passes through
    // handleRequestError unchanged.
    const bool reachable = co_await ConnectivityChecker::instance().isReachable();
    if (!reachable)
        throw AppError::noInternet();
}

void HttpHelper::refuse(const QString &reason)
{
    throw AppError::general(reason);
}

// Before anything is sent: the address must be allowed and stay on the base address's origin (a path or
// an id must not move the request to another host).
void HttpHelper::checkAddress(const QUrl &url) const
{
    const QUrl base(m_baseUrl);
    // A base that isAllowedAddress rejects refuses every request, whatever its path.
    if (!ApiConfig::isAllowedAddress(base))
        refuse(QStringLiteral("The server address must use https (plain http is only for this computer)."));
    // A path that starts with "@" turns the base host into user info and moves the host; the
    // user-info and host checks refuse it.
    if (!url.isValid() || url.scheme() != base.scheme() || url.host() != base.host() || url.port() != base.port()
        || !url.userInfo().isEmpty())
        refuse(QStringLiteral("The request address does not belong to the server."));
}

// The four operations build the address and the headers first (their failures are not request errors),
// then hand everything by value to send(): nothing of `this` is used after the first suspension.
QCoro::Task<HttpResponse> HttpHelper::get(QString path, QueryParams query) const
{
    const QUrl url = buildUri(path, query);
    checkAddress(url);
    // Public paths get no token; any other path gets one when a session has one.
    HeaderMap headers = buildHeaders({}, !isPublicPath(path));
    std::optional<QByteArray> body;
    co_return co_await send(Method::Get, path, url, headers, body);
}

QCoro::Task<HttpResponse> HttpHelper::post(QString path, std::optional<QJsonValue> body, HeaderMap headers) const
{
    const QUrl url = buildUri(path);
    checkAddress(url);
    HeaderMap all = buildHeaders(headers, !isPublicPath(path));
    std::optional<QByteArray> bytes;
    // With no body the optional stays empty; send then gives the transport an empty byte array.
    if (body)
        bytes = rawjson::serialize(*body);
    co_return co_await send(Method::Post, path, url, all, bytes);
}

QCoro::Task<HttpResponse> HttpHelper::postJsonText(QString path, QByteArray jsonText, HeaderMap headers) const
{
    const QUrl url = buildUri(path);
    checkAddress(url);
    HeaderMap all = buildHeaders(headers, !isPublicPath(path));
    std::optional<QByteArray> bytes = std::move(jsonText);
    co_return co_await send(Method::Post, path, url, all, bytes);
}

QCoro::Task<HttpResponse> HttpHelper::put(QString path, QJsonObject body) const
{
    const QUrl url = buildUri(path);
    checkAddress(url);
    HeaderMap headers = buildHeaders({}, !isPublicPath(path));
    // QJsonObject keeps its keys sorted, so the members go out in key order; putJsonText keeps the
    // caller's order.
    std::optional<QByteArray> bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_return co_await send(Method::Put, path, url, headers, bytes);
}

QCoro::Task<HttpResponse> HttpHelper::putJsonText(QString path, QByteArray jsonText) const
{
    const QUrl url = buildUri(path);
    checkAddress(url);
    HeaderMap headers = buildHeaders();
    std::optional<QByteArray> bytes = std::move(jsonText);
    co_return co_await send(Method::Put, path, url, headers, bytes);
}

QCoro::Task<HttpResponse> HttpHelper::deleteRequest(QString path) const
{
    const QUrl url = buildUri(path);
    checkAddress(url);
    HeaderMap headers = buildHeaders({}, !isPublicPath(path));
    std::optional<QByteArray> body;
    co_return co_await send(Method::Delete, path, url, headers, body);
}

QCoro::Task<HttpResponse> HttpHelper::send(Method method, QString path, QUrl url, HeaderMap headers,
                                           std::optional<QByteArray> body)
{
    // Checked outside the try, so a bad header throws straight out without reaching the write
    // watch or handleRequestError.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (!isSafeHeaderText(it.key()) || !isSafeHeaderText(it.value()))
            throw AppError::general(QStringLiteral("A request header holds a line break."));

    // Indexed by Method's value (Get 0, Post 1, Put 2, Delete 3), so the two orders must match.
    static const QByteArray verbs[] = {"GET", "POST", "PUT", "DELETE"};
    // Runs before the first co_await, so the watch sees the write start even when connectivity
    // then fails.
    if (method != Method::Get && g_writeWatch)
        g_writeWatch(verbs[int(method)], path);

    std::exception_ptr failure;
    try {
        co_await checkInternetConnection();

        TransportRequest request{verbs[int(method)], url, {}, body.value_or(QByteArray())};
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            request.headers.append({it.key().toUtf8(), it.value().toUtf8()});

        // The limit runs from sending; when it passes first the request is left to finish on its own and
        // its late answer is dropped.
        HttpTransport *transport = co_await readyHttpTransport();
        // The waiter lives in this coroutine frame; the QPointer makes a late answer arriving
        // after the frame is gone do nothing.
        ReplyWaiter waiter(g_requestTimeout);
        transport->send(std::move(request), [target = QPointer<ReplyWaiter>(&waiter)](TransportOutcome outcome) {
            if (target)
                target->settle(std::move(outcome));
        });
        // Checking settled before awaiting covers a callback that ran inside transport->send
        // itself, whose done signal would otherwise be missed.
        while (!waiter.settled)
            co_await qCoro(&waiter, &ReplyWaiter::done);
        // No outcome means the timer settled first.
        if (!waiter.outcome)
            throw AppError::timeout();
        TransportOutcome &outcome = *waiter.outcome;
        switch (outcome.failure) {
        case TransportOutcome::Failure::None:
            break;
        case TransportOutcome::Failure::Handshake:
            throw AppError::handshake(outcome.failureText);
        case TransportOutcome::Failure::Socket:
            throw AppError::socket(outcome.failureText);
        }

        HttpResponse response;
        response.statusCode = outcome.status;
        response.headers = std::move(outcome.headers);
        response.body = std::move(outcome.body);
        response.sentAuthorization = headers.value(QStringLiteral("Authorization"));

        // A 401 to a request that carried the current token signs out; when signOut throws, or
        // there is no session, the router returns to "/". A request without the current token
        // changes nothing.
        if (response.statusCode == 401 && !isExempt(path, method == Method::Delete)) {
            // A request without the session's token (a public one, or one sent before the sign-in) says
            // nothing about the session. No session at all, or a failed sign-out: back to the start.
            AuthSession *session = AuthSession::current();
            const bool endsSession = session && carriesTokenOf(*session, headers);
            bool signedOut = false;
            if (endsSession) {
                try {
                    co_await session->signOut();
                    signedOut = true;
                } catch (...) {
                }
            }
            if (!session || (endsSession && !signedOut))
                Router::instance().replace(QStringLiteral("/"));
        }
        // A 401 response is still returned to the caller after the sign-out, like any other
        // status.
        co_return response;
    } catch (...) {
        failure = std::current_exception();
    }
    // The await sits outside the catch block because a coroutine cannot suspend inside a handler.
    co_await handleRequestError(failure);
    throw AppError::general(QStringLiteral("Request failed"));
}

QCoro::Task<void> HttpHelper::handleRequestError(std::exception_ptr error)
{
    bool socketError = false;
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        // Only a Socket error whose hasGeneralText is false gets the reachability recheck; every
        // other error is rethrown unchanged.
        socketError = e.kind() == AppError::Kind::Socket && !e.hasGeneralText();
    } catch (...) {
    }
    if (socketError) {
        bool reachable = true;
        try {
            ConnectivityChecker &checker = ConnectivityChecker::instance();
            // The cached answer is dropped first, so the socket failure leads to a fresh
            // reachability check and not a remembered one.
            checker.forgetLastAnswer();
            reachable = co_await checker.isReachable();
        } catch (...) {
        }
        // A throw from the checker leaves reachable true, so the original socket error is
        // rethrown.
        if (!reachable)
            throw AppError::noInternet();
    }
    // Rethrowing the stored pointer keeps the original exception type for the caller.
    std::rethrow_exception(error);
}

} // namespace zembora

#include "http_helper.moc"
