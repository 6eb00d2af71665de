#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "models/user.h"
#include "responsive/responsive.h"
#include "widgets/dashboard/range_options.h"

class QBoxLayout;
class QStackedLayout;
class QVBoxLayout;

namespace zembora {

class AuthController;
class BreakpointWatcher;
class DashboardEmptyState;
class DashboardHero;
class DashboardLoadingSkeleton;
class DashboardPanel;
class RangePill;
class RefreshScrollArea;
class SupplierDashboardController;
class TrendLineChart;

// The supplier's home page: a pink greeting banner with the month's four figures, the orders trend and the
// recent activities, each with its period pill. Data and reloading belong to SupplierDashboardController;
// the page shows the loading skeleton while a load runs with no reply yet. From desktop widths the figures
// share one row and the two panels stand side by side (5 : 4); narrower, the figures scroll sideways and
// the panels are stacked.
class SupplierDashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit SupplierDashboardScreen(QWidget *parent = nullptr);

    SupplierDashboardController *controller() const;
    bool isShowingSkeleton() const;
    bool isSideBySide() const { return m_sideBySide; }
    DashboardHero *hero() const { return m_hero; }

    static const QList<RangeOption> &ordersRangeOptions();
    static const QList<RangeOption> &activitiesRangeOptions();
    // The signed-in user's name up to its first blank; "Supplier" without a user or a name.
    static QString firstName(const std::optional<User> &user);

private:
    void buildPage();
    DashboardPanel *buildTrendPanel();
    DashboardPanel *buildActivitiesPanel();
    void arrange(WidthClass widthClass);
    void updateState();
    void updateGreeting();
    void updatePills();
    void updateActivities();

    QPointer<SupplierDashboardController> m_controller;
    QPointer<AuthController> m_auth;
    QStackedLayout *m_stack = nullptr;
    DashboardLoadingSkeleton *m_skeleton = nullptr;
    RefreshScrollArea *m_page = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
    BreakpointWatcher *m_watcher = nullptr;
    std::optional<WidthClass> m_arranged;
    bool m_sideBySide = false;

    DashboardHero *m_hero = nullptr;
    QWidget *m_panels = nullptr;
    DashboardPanel *m_trendPanel = nullptr;
    DashboardPanel *m_activitiesPanel = nullptr;
    RangePill *m_ordersPill = nullptr;
    RangePill *m_activitiesPill = nullptr;
    TrendLineChart *m_trendChart = nullptr;
    DashboardEmptyState *m_trendEmpty = nullptr;
    QWidget *m_activitiesList = nullptr;
};

} // namespace zembora
