/*
 * Builds the supplier home page on the DashboardScreen frame: a greeting banner with four monthly
 * figures, an orders trend panel and a recent-activities panel. The constructor takes the
 * registered SupplierDashboardController, builds the banner and both panels, and hands them to
 * setUp. It then overrides DashboardScreen's hasDashboard and showDashboard, which fill the
 * figures, chart and list from that controller. A pill sends its chosen key to the controller, and
 * the controller's range-changed signals set both pills back through updatePills.
 */
#include "screens/supplier/supplier_dashboard_screen.h"

#include <QEasingCurve>
#include <QVBoxLayout>

#include "controllers/supplier/supplier_dashboard_controller.h"
#include "utils/compact_number.h"
#include "utils/money.h"
#include "widgets/dashboard/chart_helpers.h"
#include "widgets/dashboard/dashboard_hero.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard/range_pill.h"
#include "widgets/dashboard/trend_line_chart.h"

namespace zembora {

namespace {

const QColor kSupplierPink = QColor::fromRgba(0xFFEC4899);
const QColor kActivityBlue = QColor::fromRgba(0xFF2563EB);
constexpr int kChartHeight = 240;

} // namespace

// Returns the shared collectionRangeChoices list by reference, so the orders pill offers the same
// periods as that list.
const QList<RangeOption> &SupplierDashboardScreen::ordersRangeOptions()
{
    return collectionRangeChoices();
}

const QList<RangeOption> &SupplierDashboardScreen::activitiesRangeOptions()
{
    return activitiesRangeChoices();
}

// Delegates to DashboardScreen::firstName with "Supplier" as the fallback name.
QString SupplierDashboardScreen::firstName(const std::optional<User> &user)
{
    return DashboardScreen::firstName(user, QStringLiteral("Supplier"));
}

SupplierDashboardController *SupplierDashboardScreen::controller() const
{
    return m_controller.data();
}

SupplierDashboardScreen::SupplierDashboardScreen(QWidget *parent)
    : DashboardScreen(registeredController<SupplierDashboardController>(), QStringLiteral("Supplier"), parent)
{
    setObjectName(QStringLiteral("supplierDashboardScreen"));
    // The base was handed a SupplierDashboardController, so this downcast matches the type it was
    // given. The QPointer lets later calls see whether the controller still exists.
    m_controller = static_cast<SupplierDashboardController *>(dashboardController());
    auto *hero = new DashboardHero(
        QStringLiteral("Here is your supplier dashboard summary."),
        {{QStringLiteral("statTotalOrders"), QStringLiteral("Total Orders"), QStringLiteral("cart-check"),
          QColor::fromRgba(0xFF3B82F6), QStringLiteral("Orders this month"), {}, {}},
         {QStringLiteral("statTotalValue"), QStringLiteral("Total Value"), QStringLiteral("cash-stack"),
          QColor::fromRgba(0xFF10B981), QStringLiteral("Value this month"), QStringLiteral("KSh "), {}},
         {QStringLiteral("statPendingOrders"), QStringLiteral("Pending Orders"), QStringLiteral("clock"),
          QColor::fromRgba(0xFFF59E0B), QStringLiteral("Awaiting delivery"), {}, {}},
         {QStringLiteral("statProducts"), QStringLiteral("Products"), QStringLiteral("box-seam"), kSupplierPink,
          QStringLiteral("Active products"), {}, {}}},
        {{0, kSupplierPink.darker(115)}, {0.5, kSupplierPink}, {1, QColor::fromRgba(0xFFF472B6)}});
    // Both panels must be built first, because they create the pills that the connections and
    // updatePills below touch.
    setUp(hero, {buildTrendPanel(), buildActivitiesPanel()}, 100);
    connect(m_controller, &SupplierDashboardController::ordersRangeChanged, this, &SupplierDashboardScreen::updatePills);
    connect(m_controller, &SupplierDashboardController::activitiesRangeChanged, this, &SupplierDashboardScreen::updatePills);
    // The signals only fire on a change, so the pills are set once here to the controller's
    // current ranges.
    updatePills();
}

bool SupplierDashboardScreen::hasDashboard() const
{
    // False both when the controller is gone and when it has no dashboard data yet.
    return m_controller && m_controller->dashboardData();
}

DashboardPanel *SupplierDashboardScreen::buildTrendPanel()
{
    auto *panel = new DashboardPanel(QStringLiteral("Orders Trend"));
    panel->setObjectName(QStringLiteral("ordersTrendPanel"));
    m_ordersPill = new RangePill(ordersRangeOptions(), panel);
    m_ordersPill->setObjectName(QStringLiteral("ordersRangePill"));
    // The pill only forwards the key. Its selection is set again when the controller emits
    // ordersRangeChanged, and nothing happens once the controller is gone.
    m_ordersPill->setOnSelected([this](const QString &key) {
        if (m_controller)
            m_controller->updateOrdersRange(key);
    });
    panel->setHeaderControl(m_ordersPill);
    m_trendChart = new TrendLineChart(panel);
    m_trendChart->setObjectName(QStringLiteral("ordersTrendChart"));
    m_trendChart->setLineColor(kSupplierPink);
    m_trendChart->setLineWidth(3);
    m_trendChart->setFixedHeight(kChartHeight);
    m_trendChart->setValueLabel(compactAxisLabel);
    m_trendChart->setDayLabel(trendDayOrShortLabel);
    // Two-line tooltip: the point's label, then its amount as KSh text.
    m_trendChart->setTooltipText([](const DataPoint &p) {
        return p.label + QStringLiteral("\n") + formatKsh(p.amount);
    });
    m_trendChart->setAnimation(150, QEasingCurve::Linear);
    // The empty state uses the chart's height, so the panel keeps its height when one replaces the
    // other.
    m_trendEmpty = new DashboardEmptyState(QStringLiteral("graph-up-arrow"), QStringLiteral("No Orders Found"), kChartHeight, panel);
    m_trendEmpty->setObjectName(QStringLiteral("ordersTrendEmpty"));
    panel->body()->addWidget(m_trendChart);
    panel->body()->addWidget(m_trendEmpty);
    return panel;
}

DashboardPanel *SupplierDashboardScreen::buildActivitiesPanel()
{
    // The base helper builds the panel, its pill and its list. The pill and list are kept for
    // updatePills and updateActivities.
    const ActivitiesPanel built = activitiesPanel(activitiesRangeOptions(), [this](const QString &key) {
        if (m_controller)
            m_controller->updateActivitiesRange(key);
    });
    m_activitiesPill = built.pill;
    m_activitiesList = built.list;
    return built.panel;
}

void SupplierDashboardScreen::showDashboard()
{
    // Without a summary, the figures come from a default-constructed SupplierDashboardSummary.
    const SupplierDashboardSummary summary = m_controller->summary().value_or(SupplierDashboardSummary());
    // The figures follow the banner's stat order: orders, value, pending orders, products. The
    // value passes through roundClamped before it is shown.
    hero()->setFigures({double(summary.totalOrdersMonth), double(roundClamped(summary.totalValueMonth)),
                        double(summary.pendingOrders), double(summary.totalProducts)});

    const QList<SupplierDataPoint> points = m_controller->trend().value_or(SupplierOrdersTrend()).points;
    // Exactly one of chart and empty state is visible. The points are still handed to the chart
    // when the list is empty.
    m_trendChart->setVisible(!points.isEmpty());
    m_trendEmpty->setVisible(points.isEmpty());
    m_trendChart->setPoints(points);
    updateActivities();
}

void SupplierDashboardScreen::updatePills()
{
    if (!m_controller)
        return;
    // updatePills does nothing once the controller is gone.
    m_ordersPill->setSelectedKey(m_controller->ordersRange());
    m_activitiesPill->setSelectedKey(m_controller->activitiesRange());
}

void SupplierDashboardScreen::updateActivities()
{
    // Every activity gets the same icon and blue color, whatever its content.
    showRecentActivities(m_activitiesList, m_controller->recentActivities(), [](const RecentActivity &) {
        return ActivityLook{QStringLiteral("activity"), kActivityBlue};
    });
}

} // namespace zembora
