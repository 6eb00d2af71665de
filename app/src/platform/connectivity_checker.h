#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zembora {

// Answers whether the backend can be reached and publishes a status stream: statusChanged carries the
// first result after the first check, then changes only.
class ConnectivityChecker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The shared checker: the installed one, else a TcpConnectivityChecker created at first use.
    static ConnectivityChecker &instance();
    // Tests: installs a checker (not owned); nullptr goes back to the default one.
    static void setInstance(ConnectivityChecker *checker);

    virtual QCoro::Task<bool> isReachable() = 0;
    // Starts a check now, off the UI thread, for the requests about to come (the start of the program).
    virtual void checkAhead() {}
    // A request has just failed at the socket level: the next isReachable must not reuse an earlier answer.
    virtual void forgetLastAnswer() {}
    // The last result reported on statusChanged, if any.
    virtual std::optional<bool> lastStatus() const { return std::nullopt; }

signals:
    void statusChanged(bool online);
};

// Probes the backend host: a TCP connect to the host and port of the base address with a short time-out,
// made on a thread of its own (the host's name is looked up there too).
// Qt's network information has no backend on most Linux machines, so this is the reliable signal.
// While statusChanged has a listener it checks at once and then every 10 seconds. isReachable reuses a
// successful probe for 2 seconds (a page's burst of requests costs one probe); a failed one is never
// reused, so the first request after the network returns goes through. checkAhead probes on a thread of
// its own: a request made once that probe has succeeded leaves at once, without waiting for the UI thread
// to turn; one made earlier, or after it failed, probes as usual.
class TcpConnectivityChecker : public ConnectivityChecker {
    Q_OBJECT
public:
    // `target` gives the address to probe at each check; by default the backend base address
    // (ZEMBORA_API_BASE_URL from the environment, else the build setting).
    explicit TcpConnectivityChecker(std::function<QUrl()> target = {}, QObject *parent = nullptr);

    QCoro::Task<bool> isReachable() override;
    void checkAhead() override;
    void forgetLastAnswer() override
    {
        m_lastSuccess.reset();
        m_ahead.reset();
    }
    std::optional<bool> lastStatus() const override { return m_reported; }

    void setInterval(std::chrono::milliseconds interval);
    void setProbeTimeout(std::chrono::milliseconds timeout) { m_probeTimeout = timeout; }

    static QUrl defaultTarget();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    struct AheadProbe;

    QCoro::Task<bool> probe();
    void takeAheadResult(const QUrl &target);
    QCoro::Task<void> periodicCheck();
    void updateListening();

    std::function<QUrl()> m_target;
    std::chrono::milliseconds m_probeTimeout{3000};
    std::optional<std::chrono::steady_clock::time_point> m_lastSuccess; // of the last successful probe
    QUrl m_lastSuccessTarget;
    std::shared_ptr<AheadProbe> m_ahead;
    QTimer m_timer;
    std::optional<bool> m_reported;
    bool m_listening = false;
    bool m_checking = false;
};

// A checker whose answer tests set.
class ManualConnectivityChecker : public ConnectivityChecker {
    Q_OBJECT
public:
    explicit ManualConnectivityChecker(bool online = true, QObject *parent = nullptr);

    QCoro::Task<bool> isReachable() override;
    std::optional<bool> lastStatus() const override { return m_reported; }

    bool isOnline() const { return m_online; }
    // Sets the answer; statusChanged is emitted for the first call and for every change after it.
    void setOnline(bool online);
    // Sets the answer without a report, as while a check is still running.
    void setReachable(bool reachable) { m_online = reachable; }
    // How often isReachable was asked.
    int checks() const { return m_checks; }

private:
    bool m_online;
    std::optional<bool> m_reported;
    int m_checks = 0;
};

} // namespace zembora
