#pragma once

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "api_service/supplier_api_service.h"
#include "controllers/dashboard_load.h"
#include "models/supplier/supplier_dashboard_response.h"

namespace zembora {

// The supplier dashboard's state: the last reply read successfully, the orders trend's period, the recent
// activities' period; the loads and the busy flag follow DashboardLoad. Registered lazily; its start loads.
class SupplierDashboardController : public DashboardLoad {
    Q_OBJECT
    Q_PROPERTY(QString ordersRange READ ordersRange NOTIFY ordersRangeChanged)
    Q_PROPERTY(QString activitiesRange READ activitiesRange NOTIFY activitiesRangeChanged)
public:
    explicit SupplierDashboardController(QObject *parent = nullptr);

    void onStart();

    const std::optional<SupplierDashboardResponse> &dashboardData() const { return m_dashboard; }
    QString ordersRange() const { return m_ordersRange; }
    QString activitiesRange() const { return m_activitiesRange; }
    // Parts of the reply: nothing (an empty list) without one.
    std::optional<SupplierDashboardSummary> summary() const;
    std::optional<SupplierOrdersTrend> trend() const;
    QList<SupplierRecentActivity> recentActivities() const;

    // "range" (the orders period) then "activitiesRange".
    QueryParams dashboardQuery() const;

    // The period already chosen sends nothing; another one reloads the whole dashboard.
    QCoro::Task<> updateOrdersRange(QString range);
    QCoro::Task<> updateActivitiesRange(QString range);

signals:
    void ordersRangeChanged(const QString &range);
    void activitiesRangeChanged(const QString &range);

protected:
    QCoro::Task<QJsonObject> requestDashboard() override;
    void storeDashboard(const QJsonObject &data) override;

private:
    SupplierDashboardApiService m_api;
    std::optional<SupplierDashboardResponse> m_dashboard;
    QString m_ordersRange = QStringLiteral("this_year");
    QString m_activitiesRange = QStringLiteral("today");
};

} // namespace zembora
