/*
 * Runs a local HTTP backend for tests. Each incoming request is copied into a Request and logged,
 * then checked against the per-path faults; if no fault applies, it goes to the first registered
 * route whose method and segments match. Routes come from installEndpoints in the constructor and
 * are tried in registration order, and a pattern segment starting with ':' captures the request's
 * segment into params. A fault can replace the answer, delay it, drop the connection or park it in
 * m_held until releaseHeld runs. Tokens are HS256-signed three-segment strings keyed by m_key,
 * which is random per server unless setSigningKey replaces it.
 */
#include "dev_server.h"

#include <QDateTime>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include "dev_data.h"
#include "endpoints.h"

namespace devserver {

// Invalid JSON, or a body that is not an object, yields an empty object, so handlers see missing
// members rather than an error.
QJsonObject Request::jsonObject() const
{
    return QJsonDocument::fromJson(body).object();
}


// Arrays are written as arrays; any other value goes through toObject, so a bare string or number
// becomes "{}".
Reply Reply::json(int status, const QJsonValue &value)
{
    Reply r;
    r.status = status;
    if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return r;
}

Reply Reply::error(int status, const QString &message)
{
    return json(status, QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}});
}

namespace {

// Holds the filter installed before quietHttpServer; it runs first, and then the httpserver debug
// level is switched off over whatever it set.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// The HTTP server's own debug lines print whole requests, bearer tokens and passwords included: they
// stay off whatever logging rules are in force.
void quietHttpServer(QLoggingCategory *category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    // Compares the first 13 characters, the length of "qt.httpserver", so its sub-categories are
    // caught too.
    if (qstrncmp(category->categoryName(), "qt.httpserver", 13) == 0)
        category->setEnabled(QtDebugMsg, false);
}

} // namespace

DevServer::DevServer(QObject *parent) : QAbstractHttpServer(parent), m_data(std::make_unique<DevData>())
{
    // The static initialiser installs the filter once per process, however many servers are built,
    // so g_previousFilter never ends up pointing at quietHttpServer itself.
    static const bool filtered = [] {
        g_previousFilter = QLoggingCategory::installFilter(quietHttpServer);
        return true;
    }();
    Q_UNUSED(filtered);
    // A fresh random 64-bit key in hex for each server; a token made by one instance fails
    // verifyToken on another unless both are given the same key.
    m_key = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    installEndpoints(*this);
}

DevServer::~DevServer() = default;

quint16 DevServer::start(quint16 port)
{
    // Binds to loopback only; with port 0 the system picks one, and the returned value (0 on
    // failure) is what baseUrl uses.
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port;
}

QString DevServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void DevServer::route(const QString &method, const QString &pattern, Handler handler)
{
    // Empty parts are skipped, so "/api/x/" and "api/x" give the same two segments.
    m_routes.append({method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler)});
}

void DevServer::setFault(const QString &path, Fault fault)
{
    // One fault per exact path, query excluded; setting it again replaces the earlier one along
    // with its counters.
    m_faults.insert(path, fault);
}

void DevServer::clearFaults()
{
    m_faults.clear();
}

QList<Request> DevServer::requests(const QString &method, const QString &path) const
{
    QList<Request> out;
    // Matches method and path exactly as logged, so a request sent with a query string is found by
    // its bare path.
    for (const Request &r : m_log)
        if (r.method == method && r.path == path)
            out.append(r);
    return out;
}

static QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray DevServer::makeToken(QJsonObject claims) const
{
    const QByteArray header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray payload = base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray signature = base64Url(
        QMessageAuthenticationCode::hash(header + '.' + payload, m_key, QCryptographicHash::Sha256));
    return header + '.' + payload + '.' + signature;
}

QJsonObject DevServer::verifyToken(const QByteArray &token) const
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return {};
    // The signature is recomputed over the two segments exactly as received, so the claims need no
    // re-encoding before comparing.
    const QByteArray expected = base64Url(
        QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], m_key, QCryptographicHash::Sha256));
    if (expected != parts[2])
        return {};
    const QJsonObject claims = QJsonDocument::fromJson(
        QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding)).object();
    // A missing or non-integer "exp" reads as 0 and counts as expired; an exp equal to the current
    // second is also rejected.
    if (claims.value(QStringLiteral("exp")).toInteger() <= QDateTime::currentSecsSinceEpoch())
        return {};
    return claims;
}

QJsonObject DevServer::bearerClaims(const Request &request) const
{
    const QByteArray auth = request.header("authorization");
    // The prefix is matched case-sensitively, and its 7 characters are cut off before verifying.
    if (!auth.startsWith("Bearer "))
        return {};
    return verifyToken(auth.mid(7));
}

static QString methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    // Methods not listed become "OTHER", which no route registers, so they end as 405 or 404 in
    // dispatch.
    default: return QStringLiteral("OTHER");
    }
}

Reply DevServer::dispatch(Request &request)
{
    const QStringList have = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool pathKnown = false;
    // The first route matching both segments and method wins. Example: the pattern
    // "/api/staff/manager/farmers/:id" against "/api/staff/manager/farmers/7" matches all four
    // segments and gives params {"id": "7"}.
    for (const Route &route : m_routes) {
        if (route.segments.size() != have.size())
            continue;
        QHash<QString, QString> params;
        bool ok = true;
        for (qsizetype i = 0; i < have.size() && ok; ++i) {
            if (route.segments[i].startsWith(QLatin1Char(':')))
                params.insert(route.segments[i].mid(1), have[i]);
            else
                ok = route.segments[i] == have[i];
        }
        if (!ok)
            continue;
        // Remembered so that a path matched only under another method answers 405 rather than 404.
        pathKnown = true;
        if (route.method != request.method)
            continue;
        request.params = params;
        return route.handler(request);
    }
    return pathKnown ? Reply::error(405, QStringLiteral("Method not allowed"))
                     : Reply::error(404, QStringLiteral("Not found"));
}

bool DevServer::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    Request request;
    request.method = methodName(httpRequest.method());
    request.path = httpRequest.url().path();
    request.query = httpRequest.query();
    // Header names are lower-cased so Request::header finds them whatever case the client sent.
    for (const auto &[name, value] : httpRequest.headers())
        request.headers.insert(name.toLower(), value);
    request.body = httpRequest.body();
    // Logged before any fault applies, so dropped, held or faulted requests still appear in
    // requestLog.
    m_log.append(request);
    emit requestReceived(request.method, request.path);

    auto fault = m_faults.find(request.path);
    // While "after" counts down, the request falls through to the normal answer at the end.
    if (fault != m_faults.end() && fault->after > 0) {
        --fault->after;
    } else if (fault != m_faults.end() && fault->times != 0) {
        // Copied before the erase below, which invalidates the iterator. A times of -1 never
        // reaches 0, so the fault stays for every request; a times of 0 never fires.
        Fault f = *fault;
        if (fault->times > 0 && --fault->times == 0)
            m_faults.erase(fault);
        Reply reply;
        switch (f.kind) {
        case Fault::None:
            if (f.held) {
                // Handled when released, as a server that is slow to act would.
                QPointer<QTcpSocket> guard(socket);
                // The copied request is dispatched only at release, so the handler sees the data
                // as it is then. The delay starts after release, and the write is skipped if the
                // socket is gone.
                m_held.append([this, guard, request, delay = f.delayMs]() mutable {
                    const Reply late = dispatch(request);
                    if (guard)
                        send(guard, late, delay);
                });
                return true;
            }
            reply = dispatch(request);
            break;
        case Fault::Status:
            reply.status = f.status;
            reply.body = f.body;
            break;
        case Fault::MalformedJson:
            reply.status = f.status;
            reply.body = "{\"data\": [1, 2,";
            break;
        case Fault::Html:
            reply.status = f.status;
            reply.contentType = "text/html";
            reply.body = "<!DOCTYPE html><html><body><h1>Bad Gateway</h1></body></html>";
            break;
        case Fault::Empty:
            reply.status = f.status;
            reply.body.clear();
            break;
        case Fault::Drop: {
            // Abort closes the connection without any reply; the guard skips it if the socket was
            // already deleted.
            QPointer<QTcpSocket> guard(socket);
            auto drop = [guard] {
                if (guard)
                    guard->abort();
            };
            if (f.held)
                m_held.append(drop);
            else
                QTimer::singleShot(f.delayMs, this, drop);
            return true;
        }
        }
        send(socket, reply, f.delayMs, f.held);
        return true;
    }
    // No fault, or one still counting down "after": answered at once.
    send(socket, dispatch(request), 0);
    return true;
}

void DevServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    send(socket, Reply::error(404, QStringLiteral("Not found")), 0);
}

static QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // Unlisted codes get this generic phrase; the numeric status is still sent as given.
    default: return "Status";
    }
}

void DevServer::releaseHeld()
{
    // Swapped out before running, so answers added meanwhile wait for the next call instead of
    // altering the list being walked.
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto &answer : held)
        answer();
}

void DevServer::send(QTcpSocket *socket, const Reply &reply, int delayMs, bool held)
{
    // Example: Reply::error(404, ...) starts "HTTP/1.1 404 Not Found" followed by the
    // application/json type; an empty contentType leaves that line out.
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        bytes += "Content-Type: " + reply.contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
    QPointer<QTcpSocket> guard(socket);
    // A delayed or held write may outlive the connection, hence the existence and state checks.
    auto write = [guard, bytes] {
        if (guard && guard->state() == QAbstractSocket::ConnectedState)
            guard->write(bytes);
    };
    // For held replies with a delay, the timer starts at release, not on arrival.
    if (held)
        m_held.append(delayMs > 0 ? std::function<void()>([this, write, delayMs] { QTimer::singleShot(delayMs, this, write); })
                                  : std::function<void()>(write));
    else if (delayMs > 0)
        QTimer::singleShot(delayMs, this, write);
    else
        write();
}

} // namespace devserver
