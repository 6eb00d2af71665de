#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

#include <QCoro/QCoroTask>

#include "controllers/load_failure_state.h"
#include "platform/done_task.h"

namespace zembora {

// What every role's dashboard controller shares: one request per load, the busy flag and the rule that the
// newest load wins. Loads are not serialised: a newer load supersedes an older one, whose reply is then
// dropped (no record, no error dialog), and only the latest load clears the busy flag. A failure keeps the
// previous record and shows the error dialog (titled "Error") unless it speaks of an expired session or
// missing authorisation; the busy flag then stays set until the dialog is closed. The failure is kept in a
// LoadFailureState (lastLoadFailed, loadError: its short text) until a load succeeds, so a page with no
// earlier reply shows it in place of figures; once it says the server is back, the dashboard loads again
// (a start while the server was down catches up), also while the dialog is open. A failed load also puts
// every panel's range back to the range of the figures shown, so a pill never names a range whose figures
// did not arrive.
class DashboardLoad : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool lastLoadFailed READ lastLoadFailed NOTIFY loadErrorChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
public:
    static QString loadFailedMessage() { return QStringLiteral("Failed to load dashboard data. Please try again."); }
    // The short text of a failed load without a message of its own.
    static QString failedShortText() { return QStringLiteral("The dashboard could not be loaded."); }

    bool isLoading() const { return m_isLoading; }
    bool lastLoadFailed() const { return m_failure.failed(); }
    // The short text of the last load's failure; empty when it succeeded.
    QString loadError() const { return m_failure.text(); }

    // Loads the dashboard; completes when the load and any error dialog are over.
    QCoro::Task<> loadDashboard();
    // Pull-to-refresh: loads and completes when the latest load (this one or a newer) is over.
    QCoro::Task<> refreshDashboard();

    // Loads started so far (tests and diagnostics).
    quint64 loadsStarted() const { return m_generation; }

signals:
    void isLoadingChanged(bool loading);
    void dashboardChanged();
    // lastLoadFailed or loadError changed.
    void loadErrorChanged();
    // The latest load is over (the busy flag has just been cleared).
    void loadSettled();

protected:
    explicit DashboardLoad(QObject *parent = nullptr);

    // The request of one load, with the query as it stands when the load starts: the reply's "data" object.
    virtual QCoro::Task<QJsonObject> requestDashboard() = 0;
    // Reads the reply whole (throwing on a bad one) and keeps it; called for the newest load only.
    virtual void storeDashboard(const QJsonObject &data) = 0;
    // After a stored reply (the manager refreshes the lookup cache); must not throw.
    virtual void afterStore() {}

    // Stores a panel's new range, says so and reloads; the same range changes nothing. When that load (or
    // a newer one) fails, the range goes back to the one of the figures shown, and says so again.
    template <class C>
    QCoro::Task<> updateRange(QString &stored, QString range, void (C::*changed)(const QString &))
    {
        if (range == stored)
            return doneTask();
        followRange(stored, [this, &stored, changed] { emit (static_cast<C *>(this)->*changed)(stored); });
        stored = range;
        emit (static_cast<C *>(this)->*changed)(range);
        return loadDashboard();
    }

private:
    // A ranged panel: where its range is stored, the range of the figures shown and how to announce a change.
    struct Range {
        QString *stored;
        QString shown;
        std::function<void()> announce;
    };
    void followRange(QString &stored, std::function<void()> announce);
    void setIsLoading(bool loading);

    bool m_isLoading = false;
    LoadFailureState m_failure{failedShortText()};
    std::vector<Range> m_ranges;
    quint64 m_generation = 0; // of the latest load
};

} // namespace zembora
