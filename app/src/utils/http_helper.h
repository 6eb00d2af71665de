#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

#include "api_config.h"
#include "utils/http_response.h"

namespace zembora {

// Query parameters in order. Values of any kind: null is skipped; a list (QVariantList, QStringList,
// QJsonArray) drops its nulls and joins the rest with ","; numbers and booleans go as text.
using QueryParams = QList<QPair<QString, QVariant>>;
using HeaderMap = QMap<QString, QString>;

// The one road to the backend. Holds only its base address; copy it freely. Each operation checks
// connectivity first (nothing is sent while the backend is unreachable: the no-internet error), sends
// "Content-Type: application/json" and, while signed in, the bearer token (never to a public path under
// "/api/public/"), waits at most 30 seconds from sending (TimeoutException), returns every status as a
// response (redirects are not followed), and on a 401 to a request that carried the token of the session
// still signed in awaits the sign-out before returning the response (except for the sign-in paths).
//
// Transport failures are AppErrors: Socket ("Failed host lookup: 'host'", "Connection refused",
// "Network is unreachable", "Connection closed before full header was received", ...; the no-internet
// error instead when the backend has become unreachable), Handshake for TLS failures. Plain http goes
// only to a loopback host; any other address must be https with verified TLS.
class HttpHelper {
public:
    explicit HttpHelper(QString baseUrl = ApiConfig::baseUrl());

    QString baseUrl() const { return m_baseUrl; }

    QCoro::Task<HttpResponse> get(QString path, QueryParams query = {}) const;
    // No body is sent when `body` is empty; extra headers replace the defaults of the same name.
    QCoro::Task<HttpResponse> post(QString path, std::optional<QJsonValue> body = std::nullopt,
                                   HeaderMap headers = {}) const;
    // A body already written as JSON text, sent as it is (members in the caller's order).
    QCoro::Task<HttpResponse> postJsonText(QString path, QByteArray jsonText, HeaderMap headers = {}) const;
    QCoro::Task<HttpResponse> put(QString path, QJsonObject body) const;
    // A PUT whose body is already written as JSON text (members in the caller's order).
    QCoro::Task<HttpResponse> putJsonText(QString path, QByteArray jsonText) const;
    QCoro::Task<HttpResponse> deleteRequest(QString path) const;

    // The address to call: base + path, its own query kept in order, then the parameters (a key already
    // present is overwritten in place). When no parameter remains the parsed address is used as it is.
    QUrl buildUri(const QString &path, const QueryParams &query = {}) const;
    // "Content-Type: application/json" unless `extra` has "Content-Type" (exact case), the extra headers,
    // then "Authorization: Bearer <token>" when a session has a non-empty token and `withToken` is set.
    static HeaderMap buildHeaders(const HeaderMap &extra = {}, bool withToken = true);
    // Paths under "/api/public/" answer anyone: they are sent without the session's token.
    static bool isPublicPath(const QString &path);
    // Fails with the no-internet error when the connectivity checker says the backend is unreachable.
    static QCoro::Task<void> checkInternetConnection();

    // The limit on a whole request from sending (30 s); tests shorten it.
    static void setRequestTimeout(std::chrono::milliseconds limit);
    static std::chrono::milliseconds requestTimeout();

    // Called with the method and the path of every write (POST, PUT, DELETE) as the helper starts it,
    // before it awaits anything; none by default. The tests watch with it that each write leaves while
    // its record is held.
    using WriteWatch = std::function<void(const QByteArray &method, const QString &path)>;
    static void setWriteWatch(WriteWatch watch);

private:
    enum class Method { Get, Post, Put, Delete };
    // Static, with every argument by value: a request outlives the helper that started it.
    static QCoro::Task<HttpResponse> send(Method method, QString path, QUrl url, HeaderMap headers,
                                          std::optional<QByteArray> body);
    [[noreturn]] static void refuse(const QString &reason);
    void checkAddress(const QUrl &url) const;
    // Never returns normally: a socket error becomes the no-internet error when the backend is now
    // unreachable; anything else is rethrown unchanged.
    static QCoro::Task<void> handleRequestError(std::exception_ptr error);

    QString m_baseUrl;
};

} // namespace zembora
