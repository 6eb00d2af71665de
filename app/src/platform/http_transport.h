#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

namespace zembora {

using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as it goes on the wire: the verb, the address, the headers in order, and the body, sent with
// its length and never a second time (a connection that dies before the answer fails the request).
struct TransportRequest {
    QByteArray verb;
    QUrl url;
    RawHeaders headers;
    QByteArray body;
};

// How a request ended: an answer with a status, or a failure of the connection with the text callers see.
struct TransportOutcome {
    enum class Failure { None, Socket, Handshake };
    Failure failure = Failure::None;
    QString failureText;
    int status = 0;
    RawHeaders headers;
    QByteArray body;
};

// The network stack under the HTTP helper. It lives in a module of its own, so the program's first frame does
// not wait for the network libraries to load. Used on the UI thread only.
class HttpTransport {
public:
    using Done = std::function<void(TransportOutcome)>;

    virtual ~HttpTransport() = default;
    // Sends at once (redirects, cookies and caches are left alone; HTTP/1.1). `done` is called once, later,
    // on the UI thread; a caller that stops waiting guards its own state. A reply left idle for two minutes
    // is released.
    virtual void send(TransportRequest request, Done done) = 0;
    // Closes the connections kept open and stops sending (the end of the run).
    virtual void closeConnections() = 0;
};

// Where the transport comes from is chosen when linking: the static builds (tests, tools) link it in; the
// application library takes it from the module beside itself, loaded on a helper thread.
//
// Finished once createHttpTransport() can run without waiting for a load (starts the load: the first request,
// or a start that will make requests at once).
QFuture<void> httpTransportLoaded();
HttpTransport *createHttpTransport();

} // namespace zembora
