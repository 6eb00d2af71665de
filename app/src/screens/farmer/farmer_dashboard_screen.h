#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "models/user.h"
#include "responsive/responsive.h"
#include "widgets/dashboard/range_options.h"

class QStackedLayout;
class QVBoxLayout;

namespace zembora {

class AuthController;
class DashboardEmptyState;
class DashboardHero;
class DashboardLoadingSkeleton;
class DashboardPanel;
class FarmerDashboardController;
class GroupedBarChart;
class RangePill;
class RefreshScrollArea;
class TrendLineChart;

// The farmer's home page: a greeting banner with three figures, the deliveries trend, deductions against
// loans and the recent activities, each with its period pill. Data and reloading belong to
// FarmerDashboardController; the page shows its loading skeleton while the first load runs, and puts the
// two charts side by side from 1025 wide (stacked, with the figure cards in a sideways strip, below).
class FarmerDashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit FarmerDashboardScreen(QWidget *parent = nullptr);

    FarmerDashboardController *controller() const;
    bool isSideBySide() const { return m_sideBySide; }
    bool isShowingSkeleton() const;

    static const QList<RangeOption> &collectionRangeOptions();
    static const QList<RangeOption> &financeRangeOptions();
    static const QList<RangeOption> &activitiesRangeOptions();
    // The signed-in user's name up to its first space; "Farmer" without a user or a name.
    static QString firstName(const std::optional<User> &user);

private:
    void buildPage();
    DashboardPanel *buildTrendPanel();
    DashboardPanel *buildFinancePanel();
    DashboardPanel *buildActivitiesPanel();
    void arrange(WidthClass widthClass);

    void updateState();
    void updateGreeting();
    void updatePills();

    QPointer<FarmerDashboardController> m_controller;
    QPointer<AuthController> m_auth;
    QStackedLayout *m_stack = nullptr;
    DashboardLoadingSkeleton *m_skeleton = nullptr;
    RefreshScrollArea *m_page = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
    bool m_sideBySide = false;
    std::optional<WidthClass> m_arranged;

    DashboardHero *m_hero = nullptr;
    QWidget *m_panels = nullptr;
    QList<DashboardPanel *> m_panelOrder;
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
