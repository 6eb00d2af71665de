#include "qt_http_transport.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

#include <cstring>
#include <memory>

namespace zembora::net {

namespace {

// How long a reply that the caller has given up on may stay idle before it is released (it holds one of
// the manager's connections to the host until then).
constexpr int kAbandonedReplyIdleMs = 120'000;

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

TransportOutcome failed(TransportOutcome::Failure failure, QString text)
{
    TransportOutcome outcome;
    outcome.failure = failure;
    outcome.failureText = std::move(text);
    return outcome;
}

// A transport failure of the reply (there is no HTTP status) as the error callers see.
TransportOutcome transportFailure(const QNetworkReply &reply, const QUrl &url, bool handshakeDone)
{
    using Failure = TransportOutcome::Failure;
    const QNetworkReply::NetworkError code = reply.error();
    const QString lower = reply.errorString().toLower();
    // The server hung up while TLS was being negotiated (it may not speak TLS at all).
    if (code == QNetworkReply::RemoteHostClosedError && url.scheme() == QLatin1String("https") && !handshakeDone)
        return failed(Failure::Handshake, QStringLiteral("Connection terminated during handshake"));
    switch (code) {
    case QNetworkReply::HostNotFoundError:
        return failed(Failure::Socket, QStringLiteral("Failed host lookup: '%1'").arg(url.host()));
    case QNetworkReply::ConnectionRefusedError:
        return failed(Failure::Socket, QStringLiteral("Connection refused"));
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError: // closed before the answer; not sent a second time
        return failed(Failure::Socket, QStringLiteral("Connection closed before full header was received"));
    case QNetworkReply::TimeoutError:
        return failed(Failure::Socket, QStringLiteral("Connection timed out"));
    case QNetworkReply::SslHandshakeFailedError:
        return failed(Failure::Handshake, QStringLiteral("Handshake error in client: %1").arg(reply.errorString()));
    default:
        break;
    }
    if (lower.contains(QLatin1String("network unreachable")) || lower.contains(QLatin1String("network is unreachable")))
        return failed(Failure::Socket, QStringLiteral("Network is unreachable"));
    if (lower.contains(QLatin1String("host unreachable")) || lower.contains(QLatin1String("no route to host")))
        return failed(Failure::Socket, QStringLiteral("No route to host"));
    if (lower.contains(QLatin1String("ssl")) || lower.contains(QLatin1String("tls")) || lower.contains(QLatin1String("certificate")))
        return failed(Failure::Handshake, QStringLiteral("Handshake error in client: %1").arg(reply.errorString()));
    // The reply's own text may quote the address; the error code is enough.
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    return failed(Failure::Socket, QStringLiteral("Network error (%1)").arg(QLatin1String(name ? name : "unknown")));
}

// Connection-level failures (1-99), proxy failures (101-199) and a refused resend leave no usable answer
// even if a status line arrived.
bool isTransportFailure(QNetworkReply::NetworkError code)
{
    return (code != QNetworkReply::NoError && int(code) < 200) || code == QNetworkReply::ContentReSendError;
}

TransportOutcome outcomeOf(QNetworkReply &reply, const QUrl &url, bool handshakeDone)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportFailure(reply.error()))
        return transportFailure(reply, url, handshakeDone);
    TransportOutcome outcome;
    outcome.status = status.toInt();
    outcome.headers = reply.rawHeaderPairs();
    outcome.body = reply.readAll();
    return outcome;
}

// The manager lives on a thread of its own, so a request goes on the wire at once even while the UI
// thread is busy (the manager starts a request only when its thread next runs its event loop: on the
// UI thread that waited for the page being built and painted). Outcomes come back to the UI thread.
class QtHttpTransport final : public HttpTransport {
public:
    QtHttpTransport()
    {
        m_thread.setObjectName(QStringLiteral("network"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }

    ~QtHttpTransport() override { closeConnections(); }

    void send(TransportRequest request, Done done) override
    {
        QMetaObject::invokeMethod(&m_context, [this, request = std::move(request), done = std::move(done)]() mutable {
            start(std::move(request), std::move(done));
        }, Qt::QueuedConnection);
    }

    // Ends the thread: the manager, its connections and any reply still open go with it.
    void closeConnections() override
    {
        if (!m_thread.isRunning())
            return;
        QMetaObject::invokeMethod(&m_context, [this] {
            delete m_manager;
            m_manager = nullptr;
            m_thread.quit();
        }, Qt::QueuedConnection);
        m_thread.wait();
    }

private:
    // On the network thread.
    void start(TransportRequest request, Done done)
    {
        // `done` runs on the UI thread (the application's), once.
        const auto answer = [done = std::move(done)](TransportOutcome outcome) {
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [done, outcome = std::move(outcome)]() mutable {
                    done(std::move(outcome));
                }, Qt::QueuedConnection);
        };

        QNetworkRequest r(request.url);
        for (const auto &[name, value] : request.headers)
            r.setRawHeader(name, value);
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        r.setTransferTimeout(kAbandonedReplyIdleMs);
        // HTTP/1.1 only: the protocol the development backend speaks and the tests exercise.
        r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        r.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
        r.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);

        auto *upload = new OneShotBody(std::move(request.body));
        QNetworkReply *reply = manager().sendCustomRequest(r, request.verb, upload);
        upload->setParent(reply);

        // Settled once: by the end of the reply, or by its loss before the end.
        struct Call {
            std::function<void(TransportOutcome)> answer;
            QUrl url;
            bool encrypted = false; // the TLS handshake completed
            bool settled = false;
        };
        auto call = std::make_shared<Call>(Call{answer, request.url});
        QObject::connect(reply, &QNetworkReply::encrypted, reply, [call] { call->encrypted = true; });
        QObject::connect(reply, &QNetworkReply::finished, reply, [call, reply] {
            if (std::exchange(call->settled, true))
                return;
            reply->deleteLater();
            call->answer(outcomeOf(*reply, call->url, call->encrypted));
        });
        QObject::connect(reply, &QObject::destroyed, [call] {
            if (!std::exchange(call->settled, true))
                call->answer(failed(TransportOutcome::Failure::Socket, QStringLiteral("Connection aborted")));
        });
    }

    QNetworkAccessManager &manager()
    {
        if (!m_manager) {
            m_manager = new QNetworkAccessManager();
            m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
            m_manager->setAutoDeleteReplies(false);
        }
        return *m_manager;
    }

    QThread m_thread;
    QObject m_context; // lives on m_thread: the target of the work sent there
    QNetworkAccessManager *m_manager = nullptr; // made and deleted on m_thread
};

} // namespace

HttpTransport *createQtHttpTransport()
{
    return new QtHttpTransport();
}

} // namespace zembora::net
