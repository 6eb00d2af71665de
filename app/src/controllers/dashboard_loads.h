#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace zembora {

// The load rule every role dashboard shares. Loads are not serialised: each takes a number, and a reply or
// failure of a load older than the latest is dropped (no record, no dialog). A failure shows the error
// dialog under "Error" unless it speaks of an expired session or missing authorisation; the busy flag is
// cleared only by the latest load, after its dialog has closed.
class DashboardLoads : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
public:
    explicit DashboardLoads(QObject *parent = nullptr) : QObject(parent) {}

    bool isLoading() const { return m_isLoading; }
    // One load of the whole dashboard; completes when it and its error dialog are over.
    virtual QCoro::Task<> loadDashboard() = 0;
    // Pull-to-refresh: loads and completes when the latest load (this one or a newer) is over.
    QCoro::Task<> refreshDashboard();

    // Loads started so far (tests and diagnostics).
    quint64 loadsStarted() const { return m_generation; }

signals:
    void isLoadingChanged(bool loading);
    // The latest load is over (the busy flag has just been cleared).
    void loadSettled();

protected:
    // Reads a reply and stores it; throws on a reply it cannot read (nothing stored then).
    using Accept = std::function<void(const QJsonObject &)>;

    // One numbered load of `request`; completes when it and its error dialog are over.
    QCoro::Task<> runLoad(QCoro::Task<QJsonObject> request, Accept accept, QString failureFallback);
    // Stores a period's new key, says so and reloads; the key already chosen changes and sends nothing.
    QCoro::Task<> changeRange(QString &stored, QString range, std::function<void(const QString &)> changed);

private:
    void setIsLoading(bool loading);

    bool m_isLoading = false;
    quint64 m_generation = 0; // of the latest load
};

} // namespace zembora
