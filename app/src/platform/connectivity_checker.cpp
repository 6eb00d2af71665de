#include "platform/connectivity_checker.h"

#include <QMetaMethod>
#include <QTcpSocket>

#include <QCoro/QCoroSignal>

#include <memory>

namespace zembora {

namespace {

ConnectivityChecker *g_installed = nullptr;

// Settles once: the socket connected, failed, or the time ran out.
class ProbeWaiter : public QObject {
    Q_OBJECT
public:
    ProbeWaiter(QTcpSocket *socket, std::chrono::milliseconds timeout)
    {
        connect(socket, &QTcpSocket::connected, this, [this] { settle(true); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this] { settle(false); });
        QTimer::singleShot(timeout, this, [this] { settle(false); });
    }
    std::optional<bool> result;

signals:
    void settled();

private:
    void settle(bool ok)
    {
        if (result)
            return;
        result = ok;
        emit settled();
    }
};

} // namespace

ConnectivityChecker &ConnectivityChecker::instance()
{
    if (g_installed)
        return *g_installed;
    static TcpConnectivityChecker *fallback = new TcpConnectivityChecker();
    return *fallback;
}

void ConnectivityChecker::setInstance(ConnectivityChecker *checker)
{
    g_installed = checker;
}

// ---- TcpConnectivityChecker ----

TcpConnectivityChecker::TcpConnectivityChecker(std::function<QUrl()> target, QObject *parent)
    : ConnectivityChecker(parent), m_target(target ? std::move(target) : &TcpConnectivityChecker::defaultTarget)
{
    m_timer.setInterval(std::chrono::seconds(10));
    connect(&m_timer, &QTimer::timeout, this, [this] { periodicCheck(); });
}

QUrl TcpConnectivityChecker::defaultTarget()
{
    const QByteArray env = qgetenv("ZEMBORA_API_BASE_URL");
    return QUrl(env.isEmpty() ? QStringLiteral(ZEMBORA_API_BASE_URL) : QString::fromUtf8(env));
}

void TcpConnectivityChecker::setInterval(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
}

QCoro::Task<bool> TcpConnectivityChecker::isReachable()
{
    constexpr qint64 kReuseMs = 2000;
    if (m_lastSuccess.isValid() && m_lastSuccess.elapsed() < kReuseMs && m_lastSuccessTarget == m_target())
        co_return true;
    co_return co_await probe();
}

QCoro::Task<bool> TcpConnectivityChecker::probe()
{
    const QUrl url = m_target();
    const int defaultPort = url.scheme() == QLatin1String("http") ? 80 : 443;
    if (url.host().isEmpty())
        co_return false;
    auto socket = std::make_unique<QTcpSocket>();
    ProbeWaiter waiter(socket.get(), m_probeTimeout);
    socket->connectToHost(url.host(), quint16(url.port(defaultPort)));
    if (socket->state() == QAbstractSocket::ConnectedState)
        waiter.result = true;
    QPointer<TcpConnectivityChecker> self(this);
    while (!waiter.result)
        co_await qCoro(&waiter, &ProbeWaiter::settled);
    socket->abort();
    if (self) {
        if (*waiter.result) {
            self->m_lastSuccess.start();
            self->m_lastSuccessTarget = url;
        } else {
            self->m_lastSuccess.invalidate();
        }
    }
    co_return *waiter.result;
}

// A top-level coroutine: started by the timer and by the first listener; catches everything.
QCoro::Task<void> TcpConnectivityChecker::periodicCheck()
{
    if (m_checking)
        co_return;
    m_checking = true;
    QPointer<TcpConnectivityChecker> self(this);
    bool online = false;
    try {
        online = co_await probe();
    } catch (...) {
        online = false;
    }
    if (!self)
        co_return;
    m_checking = false;
    if (!m_listening)
        co_return;
    if (!m_reported || *m_reported != online) {
        m_reported = online;
        emit statusChanged(online);
    }
}

void TcpConnectivityChecker::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&ConnectivityChecker::statusChanged))
        QMetaObject::invokeMethod(this, &TcpConnectivityChecker::updateListening, Qt::QueuedConnection);
}

void TcpConnectivityChecker::disconnectNotify(const QMetaMethod &signal)
{
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&ConnectivityChecker::statusChanged))
        QMetaObject::invokeMethod(this, &TcpConnectivityChecker::updateListening, Qt::QueuedConnection);
}

void TcpConnectivityChecker::updateListening()
{
    const bool listening = isSignalConnected(QMetaMethod::fromSignal(&ConnectivityChecker::statusChanged));
    if (listening == m_listening)
        return;
    m_listening = listening;
    if (listening) {
        // A new stream: its first result comes from a check made now.
        m_reported.reset();
        m_timer.start();
        periodicCheck();
    } else {
        m_timer.stop();
    }
}

// ---- ManualConnectivityChecker ----

ManualConnectivityChecker::ManualConnectivityChecker(bool online, QObject *parent)
    : ConnectivityChecker(parent), m_online(online)
{
}

QCoro::Task<bool> ManualConnectivityChecker::isReachable()
{
    ++m_checks;
    co_return m_online;
}

void ManualConnectivityChecker::setOnline(bool online)
{
    m_online = online;
    if (!m_reported || *m_reported != online) {
        m_reported = online;
        emit statusChanged(online);
    }
}

} // namespace zembora

#include "connectivity_checker.moc"
