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
class DashboardHero;
class DashboardPanel;
class GroupedBarChart;
class ManagerDashboardController;
class RangePill;
class TrendLineChart;

// The manager's home page: a greeting banner with four headline figures, the collections trend,
// deductions against loans, the top farmers and the recent activities, each ranged panel with its range
// pill. Data and reloading belong to ManagerDashboardController; the page shows its loading skeleton
// while the first load runs, and switches between two columns (desktop widths) and one column without
// reloading.
class ManagerDashboardScreen : public DashboardScreen {
    Q_OBJECT
public:
    explicit ManagerDashboardScreen(QWidget *parent = nullptr);

    ManagerDashboardController *controller() const;

    static const QList<RangeOption> &collectionRangeOptions();
    static const QList<RangeOption> &financeRangeOptions();
    static const QList<RangeOption> &activitiesRangeOptions();
    // The signed-in user's name up to its first space; "Manager" without a user or a name.
    static QString firstName(const std::optional<User> &user);

protected:
    bool hasDashboard() const override;
    void showDashboard() override;

private:
    DashboardHero *buildHero();
    DashboardPanel *buildTrendPanel();
    DashboardPanel *buildFinancePanel();
    DashboardPanel *buildTopFarmersPanel();
    DashboardPanel *buildActivitiesPanel();
    void updateFigures();
    void updateTrend();
    void updateFinance();
    void updateTopFarmers();
    void updateActivities();
    void updatePills();

    QPointer<ManagerDashboardController> m_controller;
    RangePill *m_collectionPill = nullptr;
    RangePill *m_financePill = nullptr;
    RangePill *m_activitiesPill = nullptr;
    TrendLineChart *m_trendChart = nullptr;
    DashboardEmptyState *m_trendEmpty = nullptr;
    QWidget *m_trendLegend = nullptr;
    GroupedBarChart *m_financeChart = nullptr;
    DashboardEmptyState *m_financeEmpty = nullptr;
    QWidget *m_financeLegend = nullptr;
    QWidget *m_topFarmersList = nullptr;
    QWidget *m_activitiesList = nullptr;
};

} // namespace zembora
