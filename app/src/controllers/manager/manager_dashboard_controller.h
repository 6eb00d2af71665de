#pragma once

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "api_service/manager_dashboard_api_service.h"
#include "controllers/dashboard_load.h"
#include "models/manager/dashboard_response.h"

namespace zembora {

// The manager dashboard's state: the last reply read successfully and the range of each ranged panel; the
// loads and the busy flag follow DashboardLoad.
class ManagerDashboardController : public DashboardLoad {
    Q_OBJECT
    Q_PROPERTY(QString collectionRange READ collectionRange NOTIFY collectionRangeChanged)
    Q_PROPERTY(QString financeRange READ financeRange NOTIFY financeRangeChanged)
    Q_PROPERTY(QString topFarmersRange READ topFarmersRange CONSTANT)
    Q_PROPERTY(QString activitiesRange READ activitiesRange NOTIFY activitiesRangeChanged)
public:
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

    // Nothing happens for the range already chosen; otherwise the whole dashboard reloads.
    QCoro::Task<> updateCollectionRange(QString range);
    QCoro::Task<> updateFinanceRange(QString range);
    QCoro::Task<> updateActivitiesRange(QString range);

signals:
    void collectionRangeChanged(const QString &range);
    void financeRangeChanged(const QString &range);
    void activitiesRangeChanged(const QString &range);

protected:
    QCoro::Task<QJsonObject> requestDashboard() override;
    void storeDashboard(const QJsonObject &data) override;
    // Starts the offline lookup cache refresh after a successful load, without waiting for it.
    void afterStore() override;

private:
    ManagerDashboardApiService m_api;
    std::optional<DashboardResponse> m_dashboard;
    QString m_collectionRange = QStringLiteral("this_year");
    QString m_financeRange = QStringLiteral("this_year");
    QString m_topFarmersRange = QStringLiteral("month");
    QString m_activitiesRange = QStringLiteral("today");
};

} // namespace zembora
