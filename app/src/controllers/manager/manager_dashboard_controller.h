#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "api_service/manager_dashboard_api_service.h"
#include "controllers/dashboard_loads.h"
#include "models/manager/dashboard_response.h"

namespace zembora {

// The manager dashboard's state: the last reply read successfully, the range of each ranged panel and the
// busy flag. Loads follow DashboardLoads: a newer load supersedes an older one, whose reply is then dropped
// (no record, no error dialog, no lookup cache refresh), and only the latest load clears the busy flag.
class ManagerDashboardController : public DashboardLoads {
    Q_OBJECT
    Q_PROPERTY(QString collectionRange READ collectionRange NOTIFY collectionRangeChanged)
    Q_PROPERTY(QString financeRange READ financeRange NOTIFY financeRangeChanged)
    Q_PROPERTY(QString topFarmersRange READ topFarmersRange CONSTANT)
    Q_PROPERTY(QString activitiesRange READ activitiesRange NOTIFY activitiesRangeChanged)
public:
    static QString loadFailedMessage() { return QStringLiteral("Failed to load dashboard data. Please try again."); }

    explicit ManagerDashboardController(QObject *parent = nullptr);

    // Registry life cycle: the first look-up starts the first load with the default ranges.
    void onStart();

    const std::optional<DashboardResponse> &dashboard() const { return m_dashboard; }
    QString collectionRange() const { return m_collectionRange; }
    QString financeRange() const { return m_financeRange; }
    QString topFarmersRange() const { return m_topFarmersRange; }
    QString activitiesRange() const { return m_activitiesRange; }

    // Parts of the record, or nothing / an empty list when there is none.
    std::optional<DashboardSummary> summary() const;
    std::optional<CollectionTrend> collectionTrend() const;
    std::optional<FinanceUpdates> financeUpdates() const;
    QList<TopFarmer> topFarmers() const;
    QList<RecentActivity> recentActivities() const;

    // The query of a load: the four ranges, always in this order.
    QueryParams dashboardQuery() const;

    // Loads the dashboard; completes when the load and any error dialog are over. A failure keeps the
    // previous record and shows the error dialog (titled "Error") unless it speaks of an expired session or
    // missing authorisation; the busy flag then stays set until the dialog is closed.
    QCoro::Task<> loadDashboard() override;
    // Nothing happens for the range already chosen; otherwise the whole dashboard reloads.
    QCoro::Task<> updateCollectionRange(QString range);
    QCoro::Task<> updateFinanceRange(QString range);
    QCoro::Task<> updateActivitiesRange(QString range);

signals:
    void dashboardChanged();
    void collectionRangeChanged(const QString &range);
    void financeRangeChanged(const QString &range);
    void activitiesRangeChanged(const QString &range);

private:
    // Starts the offline lookup cache refresh after a successful load, without waiting for it.
    void refreshLookupCache();

    ManagerDashboardApiService m_api;
    std::optional<DashboardResponse> m_dashboard;
    QString m_collectionRange = QStringLiteral("this_year");
    QString m_financeRange = QStringLiteral("this_year");
    QString m_topFarmersRange = QStringLiteral("month");
    QString m_activitiesRange = QStringLiteral("today");
};

} // namespace zembora
