#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "api_service/farmer_dashboard_api_service.h"
#include "controllers/dashboard_load.h"
#include "models/farmer/farmer_dashboard_response.h"

namespace zembora {

// The farmer dashboard's state: the last reply read successfully and the period of each of its three
// panels; loads and the busy flag follow DashboardLoad. A new controller starts with "this_year",
// "this_year" and "today".
class FarmerDashboardController : public DashboardLoad {
    Q_OBJECT
    Q_PROPERTY(QString collectionRange READ collectionRange NOTIFY collectionRangeChanged)
    Q_PROPERTY(QString financeRange READ financeRange NOTIFY financeRangeChanged)
    Q_PROPERTY(QString activitiesRange READ activitiesRange NOTIFY activitiesRangeChanged)
public:
    explicit FarmerDashboardController(QObject *parent = nullptr) : DashboardLoad(parent) {}

    // Registry life cycle: the first look-up starts the first load.
    void onStart() { loadDashboard(); }

    const std::optional<FarmerDashboardResponse> &dashboardData() const { return m_dashboard; }
    QString collectionRange() const { return m_collectionRange; }
    QString financeRange() const { return m_financeRange; }
    QString activitiesRange() const { return m_activitiesRange; }

    // Parts of the reply, or nothing / an empty list while there is none.
    std::optional<FarmerDashboardSummary> summary() const;
    std::optional<FarmerCollectionTrend> collectionTrend() const;
    std::optional<FarmerFinanceUpdates> financeUpdates() const;
    QList<RecentActivity> recentActivities() const;

    // The query of a load: "collection_range", "finance_range", "activities_range", always all three.
    QueryParams dashboardQuery() const;

    // Nothing happens for the period already chosen; otherwise the whole dashboard reloads.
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

private:
    FarmerDashboardApiService m_api;
    std::optional<FarmerDashboardResponse> m_dashboard;
    QString m_collectionRange = QStringLiteral("this_year");
    QString m_financeRange = QStringLiteral("this_year");
    QString m_activitiesRange = QStringLiteral("today");
};

} // namespace zembora
