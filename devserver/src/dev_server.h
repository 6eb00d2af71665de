#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace devserver {

struct DevData;

struct Request {
    QString method; // "GET", "POST", ...
    QString path;
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
    QHash<QString, QString> params; // ":name" segments of the matched route

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QJsonObject jsonObject() const;
};

struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";

    static Reply json(int status, const QJsonValue &value);
    static Reply json(const QJsonValue &value) { return json(200, value); }
    // {"success": false, "message": message}
    static Reply error(int status, const QString &message);
};

using Handler = std::function<Reply(Request &)>;

// What a path answers instead of its handler, for tests.
struct Fault {
    enum Kind { None, Status, MalformedJson, Html, Empty, Drop };
    Kind kind = Status;
    int status = 500;
    QByteArray body;
    int delayMs = 0;   // before answering (also with kind None: the handler's answer, late)
    int times = -1;    // how many requests it applies to; -1 for all
    int after = 0;     // requests answered normally before it applies
    bool held = false; // the answer (after its delay) waits until releaseHeld(); with None, the request is
                       // handled only then
};

class DevServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Listens on 127.0.0.1; 0 picks a free port. Returns the port, 0 on failure.
    quint16 start(quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    void route(const QString &method, const QString &pattern, Handler handler);

    void setFault(const QString &path, Fault fault);
    void clearFaults();
    // Sends every answer held by a fault (Fault::held) now; the held answers of requests that come later
    // wait for the next call.
    void releaseHeld();
    int heldCount() const { return int(m_held.size()); }

    const QList<Request> &requestLog() const { return m_log; }
    QList<Request> requests(const QString &method, const QString &path) const;
    void clearLog() { m_log.clear(); }

    DevData &data() { return *m_data; }

    // The key tokens are signed with (random per start unless set; the program keeps it across restarts).
    void setSigningKey(const QByteArray &key) { m_key = key; }
    QByteArray signingKey() const { return m_key; }
    // Three-segment token with an integer "exp", signed with the server's key.
    QByteArray makeToken(QJsonObject claims) const;
    QJsonObject verifyToken(const QByteArray &token) const;
    // The claims of the request's bearer token when it is one of ours and unexpired; empty otherwise.
    QJsonObject bearerClaims(const Request &request) const;

signals:
    void requestReceived(const QString &method, const QString &path);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route {
        QString method;
        QStringList segments;
        Handler handler;
    };
    Reply dispatch(Request &request);
    void send(QTcpSocket *socket, const Reply &reply, int delayMs, bool held = false);

    QList<Route> m_routes;
    QList<std::function<void()>> m_held;
    QHash<QString, Fault> m_faults;
    QList<Request> m_log;
    std::unique_ptr<DevData> m_data;
    QByteArray m_key;
    quint16 m_port = 0;
};

} // namespace devserver
