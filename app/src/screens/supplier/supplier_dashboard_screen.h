#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "models/user.h"
#include "widgets/dashboard/dashboard_screen.h"
#include "widgets/dashboard/range_options.h"

namespace zembora {

class DashboardEmptyState;
class DashboardPanel;
class RangePill;
class SupplierDashboardController;
class TrendLineChart;

// The supplier's home page: a pink greeting banner with the month's four figures, the orders trend and the
// recent activities, each with its period pill, in the frame of DashboardScreen (100 units of space below
// the panels). Data and reloading belong to SupplierDashboardController.
class SupplierDashboardScreen : public DashboardScreen {
    Q_OBJECT
public:
    explicit SupplierDashboardScreen(QWidget *parent = nullptr);

    SupplierDashboardController *controller() const;

    static const QList<RangeOption> &ordersRangeOptions();
    static const QList<RangeOption> &activitiesRangeOptions();
    // The signed-in user's name up to its first blank; "Supplier" without a user or a name.
    static QString firstName(const std::optional<User> &user);

protected:
    bool hasDashboard() const override;
    void showDashboard() override;

private:
    DashboardPanel *buildTrendPanel();
    DashboardPanel *buildActivitiesPanel();
    void updatePills();
    void updateActivities();

    QPointer<SupplierDashboardController> m_controller;
    RangePill *m_ordersPill = nullptr;
    RangePill *m_activitiesPill = nullptr;
    TrendLineChart *m_trendChart = nullptr;
    DashboardEmptyState *m_trendEmpty = nullptr;
    QWidget *m_activitiesList = nullptr;
};

} // namespace zembora
