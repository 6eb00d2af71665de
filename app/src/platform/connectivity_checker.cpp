/*
 * Checks whether the backend can be reached by making a blocking TCP connect on a detached thread,
 * so the UI thread never waits on the name lookup or the connect. probe starts that thread and
 * waits on a ProbeWaiter. The waiter settles when the thread writes an eventfd watched by a
 * QSocketNotifier, or when the time-out fires, whichever comes first. isReachable first takes a
 * finished checkAhead result, then reuses a recent success for the same target before probing.
 * periodicCheck runs probe on the timer only while statusChanged has listeners, which
 * connectNotify and disconnectNotify track, and emits only when the result changes.
 */
#include "platform/connectivity_checker.h"

#include <QMetaMethod>
#include <QSocketNotifier>

#include <QCoro/QCoroSignal>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <thread>

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zembora {

namespace {

// instance returns this whenever it is set; setInstance(nullptr) makes instance fall back to the
// TcpConnectivityChecker created on first use.
ConnectivityChecker *g_installed = nullptr;

// Settles once: the probe's thread answered, or the time ran out (the host's lookup too).
class ProbeWaiter : public QObject {
    Q_OBJECT
public:
    // The single-shot timer has the waiter as its context, so it cannot fire once the waiter, a
    // local of probe, is gone.
    explicit ProbeWaiter(std::chrono::milliseconds timeout)
    {
        QTimer::singleShot(timeout, this, [this] { settle(false); });
    }
    std::optional<bool> result;

    // The first call wins. A thread answer after the time-out, or the time-out after an answer, is
    // ignored, so settled is emitted at most once.
    void settle(bool ok)
    {
        if (result)
            return;
        result = ok;
        emit settled();
    }

signals:
    void settled();
};

// A probe's answer, shared with its thread: the thread writes `connected`, then wakes the event descriptor
// the UI thread watches. It touches no Qt object, so it may outlive the waiter and the application.
struct ThreadAnswer {
    // The eventfd the thread writes. Both the thread and the notifier slot hold the struct, and
    // whichever drops it last closes the descriptor.
    int wake = -1;
    // Stored with release before the eventfd write, and loaded with acquire in the notifier slot,
    // so the slot sees the thread's answer.
    std::atomic<bool> connected{false};
    ~ThreadAnswer()
    {
        if (wake >= 0)
            ::close(wake);
    }
};

// An explicit port in the URL wins. Otherwise only the scheme http gets 80, and every other
// scheme, none included, gets 443.
quint16 portOf(const QUrl &url)
{
    return quint16(url.port(url.scheme() == QLatin1String("http") ? 80 : 443));
}

// A blocking TCP connect (no Qt object or event loop, so the thread may outlive the application): true
// once an address of the host accepts before the deadline.
bool connectsBefore(const std::string &host, quint16 port, std::chrono::steady_clock::time_point deadline)
{
    // Allows IPv4 and IPv6 stream addresses; they are tried in the order getaddrinfo returns them
    // until one connects.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    // A failed lookup counts as unreachable. The lookup is not bounded by `deadline`; a slow one
    // is covered by the waiter's time-out on the UI side.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool connected = false;
    for (const addrinfo *a = found; a && !connected; a = a->ai_next) {
        // Non-blocking, so connect returns EINPROGRESS and the wait for it can be bounded by poll.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS) {
            // The time left is recomputed for each address, so all addresses share one deadline;
            // once it has passed, the rest fail without polling.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            // The handshake has completed only when the socket is writable in time and SO_ERROR is
            // zero; a refused connection shows up as a nonzero SO_ERROR.
            connected = left.count() > 0 && ::poll(&p, 1, int(left.count())) == 1
                        && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        ::close(fd);
    }
    freeaddrinfo(found);
    return connected;
}

} // namespace

// checkAhead's probe, shared with its thread.
struct TcpConnectivityChecker::AheadProbe {
    // Compared with the current target before the result is taken, so a probe of an old address is
    // never used.
    QUrl target;
    std::atomic<bool> done{false};
    std::optional<std::chrono::steady_clock::time_point> success; // written before `done`
};

ConnectivityChecker &ConnectivityChecker::instance()
{
    if (g_installed)
        return *g_installed;
    // Created once and never deleted, so references handed out stay valid until the program exits.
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
    // An unset or empty variable falls back to the build-time constant.
    const QByteArray env = qgetenv("ZEMBORA_API_BASE_URL");
    return QUrl(env.isEmpty() ? QStringLiteral(ZEMBORA_API_BASE_URL) : QString::fromUtf8(env));
}

void TcpConnectivityChecker::setInterval(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
}

void TcpConnectivityChecker::checkAhead()
{
    // A new probe replaces any earlier one. The earlier thread still finishes, but its result is
    // no longer looked at.
    auto ahead = std::make_shared<AheadProbe>();
    ahead->target = m_target();
    m_ahead = ahead;
    // With no host the probe is marked done with no success, so takeAheadResult simply drops it.
    if (ahead->target.host().isEmpty()) {
        ahead->done = true;
        return;
    }
    const std::string host = ahead->target.host().toStdString();
    const quint16 port = portOf(ahead->target);
    const auto deadline = std::chrono::steady_clock::now() + m_probeTimeout;
    // The thread holds its own reference to the probe and touches only its atomic and the
    // optional, so it may outlive the checker.
    std::thread([ahead, host, port, deadline] {
        if (connectsBefore(host, port, deadline))
            ahead->success = std::chrono::steady_clock::now();
        // This release store pairs with the acquire in takeAheadResult, so `success` is visible
        // once `done` is seen.
        ahead->done.store(true, std::memory_order_release);
    }).detach();
}

void TcpConnectivityChecker::takeAheadResult(const QUrl &target)
{
    // A probe still running stays in place for a later call; meanwhile isReachable probes on its
    // own.
    if (!m_ahead || !m_ahead->done.load(std::memory_order_acquire))
        return;
    // The result is taken only when it succeeded, was for the current target and is newer than the
    // last recorded success. A failed ahead probe is dropped without clearing m_lastSuccess.
    if (m_ahead->success && m_ahead->target == target
        && (!m_lastSuccess || *m_lastSuccess < *m_ahead->success)) {
        m_lastSuccess = m_ahead->success;
        m_lastSuccessTarget = target;
    }
    m_ahead.reset();
}

QCoro::Task<bool> TcpConnectivityChecker::isReachable()
{
    // Example: a probe succeeds at t=0. Calls at 0.5 s and 1.9 s return true without probing, and
    // a call at 2.0 s probes again.
    constexpr auto kReuse = std::chrono::seconds(2);
    const QUrl target = m_target();
    takeAheadResult(target);
    if (m_lastSuccess && std::chrono::steady_clock::now() - *m_lastSuccess < kReuse && m_lastSuccessTarget == target)
        co_return true;
    co_return co_await probe();
}

QCoro::Task<bool> TcpConnectivityChecker::probe()
{
    const QUrl url = m_target();
    if (url.host().isEmpty())
        co_return false;
    // The waiter lives in this coroutine frame; only settle ends the wait below.
    ProbeWaiter waiter(m_probeTimeout);
    auto answer = std::make_shared<ThreadAnswer>();
    answer->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::optional<QSocketNotifier> notifier;
    // Without an eventfd the probe fails at once and no thread is started.
    if (answer->wake < 0) {
        waiter.settle(false);
    } else {
        notifier.emplace(answer->wake, QSocketNotifier::Read);
        QObject::connect(&*notifier, &QSocketNotifier::activated, &waiter,
                         [&waiter, answer] { waiter.settle(answer->connected.load(std::memory_order_acquire)); });
        const std::string host = url.host().toStdString();
        const quint16 port = portOf(url);
        const auto deadline = std::chrono::steady_clock::now() + m_probeTimeout;
        // Detached with its own share of `answer`. After a time-out it keeps running, and its
        // write lands on a descriptor nobody watches.
        std::thread([answer, host, port, deadline] {
            answer->connected.store(connectsBefore(host, port, deadline), std::memory_order_release);
            ::eventfd_write(answer->wake, 1);
        }).detach();
    }
    // The checker may be destroyed while this coroutine is suspended, so members are touched only
    // through `self` after the wait.
    QPointer<TcpConnectivityChecker> self(this);
    // The result is checked before each wait, so a result already set (no eventfd) returns without
    // suspending.
    while (!waiter.result)
        co_await qCoro(&waiter, &ProbeWaiter::settled);
    if (self) {
        if (*waiter.result) {
            // A failure clears the reuse window, so the next isReachable probes again.
            self->m_lastSuccess = std::chrono::steady_clock::now();
            self->m_lastSuccessTarget = url;
        } else {
            self->m_lastSuccess.reset();
        }
    }
    co_return *waiter.result;
}

// A top-level coroutine: started by the timer and by the first listener; catches everything.
QCoro::Task<void> TcpConnectivityChecker::periodicCheck()
{
    // One check runs at a time: a timer tick that comes while a probe is running is dropped.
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
    // If the checker was destroyed meanwhile, none of its members may be touched, m_checking
    // included.
    if (!self)
        co_return;
    m_checking = false;
    // If the listeners went away during the probe, the result is not reported.
    if (!m_listening)
        co_return;
    if (!m_reported || *m_reported != online) {
        m_reported = online;
        emit statusChanged(online);
    }
}

void TcpConnectivityChecker::connectNotify(const QMetaMethod &signal)
{
    // Queued, so updateListening looks at the connections only after the current connect call has
    // returned.
    if (signal == QMetaMethod::fromSignal(&ConnectivityChecker::statusChanged))
        QMetaObject::invokeMethod(this, &TcpConnectivityChecker::updateListening, Qt::QueuedConnection);
}

void TcpConnectivityChecker::disconnectNotify(const QMetaMethod &signal)
{
    // An invalid signal means all signals were disconnected, which may include statusChanged.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&ConnectivityChecker::statusChanged))
        QMetaObject::invokeMethod(this, &TcpConnectivityChecker::updateListening, Qt::QueuedConnection);
}

void TcpConnectivityChecker::updateListening()
{
    // Compares the actual connection state with the remembered one, so several queued calls lead
    // to a single start or stop.
    const bool listening = isSignalConnected(QMetaMethod::fromSignal(&ConnectivityChecker::statusChanged));
    if (listening == m_listening)
        return;
    m_listening = listening;
    if (listening) {
        // A new stream: its first result comes from a check made now.
        m_reported.reset();
        m_timer.start();
        // The returned task is not awaited: the check runs until its first suspension and then
        // finishes on its own.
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
    // Counted even though the answer is fixed, so tests can see how many requests asked.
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
