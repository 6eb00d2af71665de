#include "utils/http_helper.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include <QCoro/QCoroSignal>

#include <cstring>

#include "platform/connectivity_checker.h"
#include "platform/raw_json.h"
#include "platform/router.h"
#include "utils/app_error.h"
#include "utils/auth_session.h"
#include "utils/json_readers.h"

namespace zembora {

namespace {

std::chrono::milliseconds g_requestTimeout{30'000};

// How long a reply that the caller has given up on may stay idle before it is released (it holds one of
// the manager's connections to the host until then).
constexpr int kAbandonedReplyIdleMs = 120'000;

// Settles once: the reply finished, or the limit passed.
class ReplyWaiter : public QObject {
    Q_OBJECT
public:
    ReplyWaiter(QNetworkReply *reply, std::chrono::milliseconds limit)
    {
        connect(reply, &QNetworkReply::finished, this, [this] { settle(true); });
        connect(reply, &QNetworkReply::encrypted, this, [this] { encrypted = true; });
        QTimer::singleShot(limit, this, [this] { settle(false); });
    }
    std::optional<bool> finished;
    bool encrypted = false; // the TLS handshake completed

signals:
    void settled();

private:
    void settle(bool done)
    {
        if (finished)
            return;
        finished = done;
        emit settled();
    }
};

// A request body that can be read once. The network layer resends a request on its own when the
// connection dies before an answer arrives; that would submit a form twice. With a body it cannot rewind
// it fails the request instead (ContentReSendError), so a request is sent at most once.
// (Not a QBuffer: the network layer recognises those and rewinds their bytes itself.)
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_pos + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_pos >= m_bytes.size() && QIODevice::atEnd(); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = qMin(max, m_bytes.size() - m_pos);
        std::memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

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
    if (type.id() == QMetaType::Double || type.id() == QMetaType::Float)
        return json::valueText(QJsonValue(value.toDouble()));
    return value.toString();
}

QByteArray encodeComponent(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

bool isSafeHeaderText(const QString &text)
{
    for (QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return false;
    return true;
}

// A transport failure of the reply (there is no HTTP status) as the error callers see.
AppError transportError(const QNetworkReply &reply, const QUrl &url, bool handshakeDone)
{
    const QNetworkReply::NetworkError code = reply.error();
    const QString lower = reply.errorString().toLower();
    // The server hung up while TLS was being negotiated (it may not speak TLS at all).
    if (code == QNetworkReply::RemoteHostClosedError && url.scheme() == QLatin1String("https") && !handshakeDone)
        return AppError::handshake(QStringLiteral("Connection terminated during handshake"));
    switch (code) {
    case QNetworkReply::HostNotFoundError:
        return AppError::socket(QStringLiteral("Failed host lookup: '%1'").arg(url.host()));
    case QNetworkReply::ConnectionRefusedError:
        return AppError::socket(QStringLiteral("Connection refused"));
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError: // closed before the answer; not sent a second time
        return AppError::socket(QStringLiteral("Connection closed before full header was received"));
    case QNetworkReply::TimeoutError:
        return AppError::socket(QStringLiteral("Connection timed out"));
    case QNetworkReply::SslHandshakeFailedError:
        return AppError::handshake(QStringLiteral("Handshake error in client: %1").arg(reply.errorString()));
    default:
        break;
    }
    if (lower.contains(QLatin1String("network unreachable")) || lower.contains(QLatin1String("network is unreachable")))
        return AppError::socket(QStringLiteral("Network is unreachable"));
    if (lower.contains(QLatin1String("host unreachable")) || lower.contains(QLatin1String("no route to host")))
        return AppError::socket(QStringLiteral("No route to host"));
    if (lower.contains(QLatin1String("ssl")) || lower.contains(QLatin1String("tls")) || lower.contains(QLatin1String("certificate")))
        return AppError::handshake(QStringLiteral("Handshake error in client: %1").arg(reply.errorString()));
    // The reply's own text may quote the address; the error code is enough.
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    return AppError::socket(QStringLiteral("Network error (%1)").arg(QLatin1String(name ? name : "unknown")));
}

// Connection-level failures (1-99), proxy failures (101-199) and a refused resend leave no usable answer
// even if a status line arrived.
bool isTransportFailure(QNetworkReply::NetworkError code)
{
    return (code != QNetworkReply::NoError && int(code) < 200) || code == QNetworkReply::ContentReSendError;
}

// Whether a request carried the access token of the session now signed in: only the answer to such a
// request can end that session.
bool carriesTokenOf(const AuthSession &session, const HeaderMap &headers)
{
    try {
        const QString token = session.accessToken();
        return !token.isEmpty() && headers.value(QStringLiteral("Authorization")) == QStringLiteral("Bearer ") + token;
    } catch (...) {
        return false;
    }
}

bool isExempt(const QString &path, bool isDelete)
{
    if (path == QLatin1String("/api/auth/login"))
        return true;
    return isDelete && (path == QLatin1String("/api/auth/verify-mfa") || path == QLatin1String("/api/auth/resend-mfa"));
}

} // namespace

HttpHelper::HttpHelper(QString baseUrl) : m_baseUrl(std::move(baseUrl)) {}

namespace {

QPointer<QNetworkAccessManager> g_manager;

void closeConnectionsAtExit()
{
    // Closed while the application still exists, not later by the thread's clean-up.
    if (g_manager)
        g_manager->clearConnectionCache();
}

} // namespace

QNetworkAccessManager &HttpHelper::network()
{
    if (!g_manager) {
        g_manager = new QNetworkAccessManager(QCoreApplication::instance());
        g_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        g_manager->setAutoDeleteReplies(false);
        qAddPostRoutine(closeConnectionsAtExit);
    }
    return *g_manager;
}

void HttpHelper::setRequestTimeout(std::chrono::milliseconds limit)
{
    g_requestTimeout = limit;
}

std::chrono::milliseconds HttpHelper::requestTimeout()
{
    return g_requestTimeout;
}

QUrl HttpHelper::buildUri(const QString &path, const QueryParams &query) const
{
    const QUrl parsed(m_baseUrl + path);
    if (query.isEmpty())
        return parsed;

    QList<QPair<QString, QString>> items;
    auto put = [&items](const QString &key, const QString &value) {
        for (auto &item : items) {
            if (item.first == key) {
                item.second = value;
                return;
            }
        }
        items.append({key, value});
    };
    for (const auto &[key, value] : QUrlQuery(parsed).queryItems(QUrl::FullyDecoded))
        put(key, value);
    bool stored = false;
    for (const auto &[key, value] : query) {
        if (const std::optional<QString> text = queryValueText(value)) {
            put(key, *text);
            stored = true;
        }
    }
    if (!stored)
        return parsed;

    QByteArray encoded;
    for (const auto &[key, value] : items) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += encodeComponent(key) + '=' + encodeComponent(value);
    }
    QUrl url = parsed;
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

HeaderMap HttpHelper::buildHeaders(const HeaderMap &extra, bool withToken)
{
    HeaderMap headers;
    if (!extra.contains(QStringLiteral("Content-Type")))
        headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        headers.insert(it.key(), it.value());
    if (!withToken)
        return headers;
    try {
        if (const AuthSession *session = AuthSession::current()) {
            const QString token = session->accessToken();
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
    if (!ApiConfig::isAllowedAddress(base))
        refuse(QStringLiteral("The server address must use https (plain http is only for this computer)."));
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
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (!isSafeHeaderText(it.key()) || !isSafeHeaderText(it.value()))
            throw AppError::general(QStringLiteral("A request header holds a line break."));

    std::exception_ptr failure;
    try {
        co_await checkInternetConnection();

        QNetworkRequest request(url);
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setTransferTimeout(kAbandonedReplyIdleMs);
        // HTTP/1.1 only: the protocol the development backend speaks and the tests exercise.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

        const QByteArray bytes = body.value_or(QByteArray());
        auto *upload = new OneShotBody(bytes);
        request.setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        static const QByteArray verbs[] = {"GET", "POST", "PUT", "DELETE"};
        QNetworkReply *reply = network().sendCustomRequest(request, verbs[int(method)], upload);
        upload->setParent(reply);

        // The limit runs from sending; when it passes first the reply is left to finish on its own and
        // its late answer is dropped.
        QPointer<QNetworkReply> guard(reply);
        bool handshakeDone = false;
        {
            ReplyWaiter waiter(reply, g_requestTimeout);
            while (!waiter.finished && !reply->isFinished())
                co_await qCoro(&waiter, &ReplyWaiter::settled);
            if (!guard)
                throw AppError::socket(QStringLiteral("Connection aborted"));
            if (!waiter.finished.value_or(true) && !reply->isFinished()) {
                QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
                throw AppError::timeout();
            }
            handshakeDone = waiter.encrypted;
        }
        reply->deleteLater();

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || isTransportFailure(reply->error()))
            throw transportError(*reply, url, handshakeDone);

        HttpResponse response;
        response.statusCode = status.toInt();
        response.headers = reply->rawHeaderPairs();
        response.body = reply->readAll();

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
        co_return response;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await handleRequestError(failure);
    throw AppError::general(QStringLiteral("Request failed"));
}

QCoro::Task<void> HttpHelper::handleRequestError(std::exception_ptr error)
{
    bool socketError = false;
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        socketError = e.kind() == AppError::Kind::Socket && !e.hasGeneralText();
    } catch (...) {
    }
    if (socketError) {
        bool reachable = true;
        try {
            ConnectivityChecker &checker = ConnectivityChecker::instance();
            checker.forgetLastAnswer();
            reachable = co_await checker.isReachable();
        } catch (...) {
        }
        if (!reachable)
            throw AppError::noInternet();
    }
    std::rethrow_exception(error);
}

} // namespace zembora

#include "http_helper.moc"
