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
class FarmerDashboardController;
class GroupedBarChart;
class RangePill;
class TrendLineChart;

// The farmer's home page: a greeting banner with three figures, the deliveries trend, deductions against
// loans and the recent activities, each with its period pill. Data and reloading belong to
// FarmerDashboardController; the page shows its loading skeleton while the first load runs, and puts the
// two charts side by side from 1025 wide (stacked, with the figure cards in a sideways strip, below).
class FarmerDashboardScreen : public DashboardScreen {
    Q_OBJECT
public:
    explicit FarmerDashboardScreen(QWidget *parent = nullptr);

    FarmerDashboardController *controller() const;

    static const QList<RangeOption> &collectionRangeOptions();
    static const QList<RangeOption> &financeRangeOptions();
    static const QList<RangeOption> &activitiesRangeOptions();
    // The signed-in user's name up to its first space; "Farmer" without a user or a name.
    static QString firstName(const std::optional<User> &user);

protected:
    bool hasDashboard() const override;
    void showDashboard() override;

private:
    DashboardPanel *buildTrendPanel();
    DashboardPanel *buildFinancePanel();
    DashboardPanel *buildActivitiesPanel();
    void updatePills();

    QPointer<FarmerDashboardController> m_controller;
    RangePill *m_collectionPill = nullptr;
    RangePill *m_financePill = nullptr;
    RangePill *m_activitiesPill = nullptr;
    TrendLineChart *m_trendChart = nullptr;
    DashboardEmptyState *m_trendEmpty = nullptr;
    GroupedBarChart *m_financeChart = nullptr;
    DashboardEmptyState *m_financeEmpty = nullptr;
    QWidget *m_activitiesList = nullptr;
};

} // namespace zembora
