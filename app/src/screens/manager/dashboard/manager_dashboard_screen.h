#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "models/user.h"
#include "responsive/responsive.h"
#include "widgets/dashboard/range_options.h"

class QBoxLayout;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace zembora {

class AnimatedCounter;
class AuthController;
class BreakpointWatcher;
class DashboardEmptyState;
class DashboardHero;
class DashboardLoadingSkeleton;
class DashboardPanel;
class GroupedBarChart;
class ManagerDashboardController;
class RangePill;
class RefreshScrollArea;
class TextLabel;
class TrendLineChart;

// The manager's home page: a greeting banner with four headline figures, the collections trend,
// deductions against loans, the top farmers and the recent activities, each ranged panel with its range
// pill. Data and reloading belong to ManagerDashboardController; the page shows its loading skeleton
// while the first load runs, and switches between two columns (desktop widths) and one column without
// reloading.
class ManagerDashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerDashboardScreen(QWidget *parent = nullptr);

    ManagerDashboardController *controller() const;
    bool isTwoColumn() const { return m_twoColumn; }
    bool isShowingSkeleton() const;

    static const QList<RangeOption> &collectionRangeOptions();
    static const QList<RangeOption> &financeRangeOptions();
    static const QList<RangeOption> &activitiesRangeOptions();
    // The signed-in user's name up to its first space; "Manager" without a user or a name.
    static QString firstName(const std::optional<User> &user);

private:
    void buildPage();
    QWidget *buildHero();
    DashboardPanel *buildTrendPanel();
    DashboardPanel *buildFinancePanel();
    DashboardPanel *buildTopFarmersPanel();
    DashboardPanel *buildActivitiesPanel();
    void arrange(WidthClass widthClass);

    void updateState();
    void updateGreeting();
    void updateFigures();
    void updateTrend();
    void updateFinance();
    void updateTopFarmers();
    void updateActivities();
    void updatePills();

    QPointer<ManagerDashboardController> m_controller;
    QPointer<AuthController> m_auth;
    QStackedLayout *m_stack = nullptr;
    DashboardLoadingSkeleton *m_skeleton = nullptr;
    RefreshScrollArea *m_page = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
    BreakpointWatcher *m_watcher = nullptr;
    bool m_twoColumn = false;
    std::optional<WidthClass> m_arranged;

    DashboardHero *m_hero = nullptr;
    QWidget *m_panels = nullptr;
    QList<DashboardPanel *> m_panelOrder;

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
