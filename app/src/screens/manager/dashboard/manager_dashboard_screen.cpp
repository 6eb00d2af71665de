/*
 * Builds the manager dashboard on top of DashboardScreen. The constructor creates the hero banner
 * and four panels and passes them to setUp; the base class then asks hasDashboard and calls
 * showDashboard. showDashboard refreshes each part separately from the controller's current data.
 * A range pill only forwards the chosen key to the controller, and the controller's range-changed
 * signals come back through updatePills, so each pill shows the controller's range rather than the
 * last click. A panel whose data is empty hides its chart and legend behind an empty-state widget
 * of the same height.
 */
#include "screens/manager/dashboard/manager_dashboard_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

#include "controllers/manager/manager_dashboard_controller.h"
#include "theme/app_theme.h"
#include "utils/compact_number.h"
#include "widgets/animated_counter.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/chart_helpers.h"
#include "widgets/dashboard/dashboard_hero.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard/grouped_bar_chart.h"
#include "widgets/dashboard/range_pill.h"
#include "widgets/dashboard/trend_line_chart.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// The accents are shared: kFarmersAccent colours a hero stat and the top-farmer badges from rank
// four, kCollectionsAccent a hero stat and most activity icons, and kTrendColor the trend line,
// its legend and farmer-added activities.
const QColor kFarmersAccent = QColor::fromRgba(0xFF5B7CFF);
const QColor kCollectionsAccent = QColor::fromRgba(0xFF2BB673);
const QColor kDeductionsAccent = QColor::fromRgba(0xFFEE6C4D);
const QColor kStaffAccent = QColor::fromRgba(0xFF9B5DE5);
const QColor kTrendColor = QColor::fromRgba(0xFF2563EB);
const QString kCollectionsIcon = QStringLiteral("droplet-half");
// Charts and their empty states share this height, so swapping one for the other leaves the panel
// height unchanged.
constexpr int kChartHeight = 300;

} // namespace

// Each of these returns a reference to a choice list kept by the shared range helpers, which is
// the same list the pills are built from.
const QList<RangeOption> &ManagerDashboardScreen::collectionRangeOptions()
{
    return collectionRangeChoices();
}

const QList<RangeOption> &ManagerDashboardScreen::financeRangeOptions()
{
    return financeRangeChoices();
}

const QList<RangeOption> &ManagerDashboardScreen::activitiesRangeOptions()
{
    return activitiesRangeChoices();
}

QString ManagerDashboardScreen::firstName(const std::optional<User> &user)
{
    // Delegates to the base helper and passes "Manager" as the fallback name.
    return DashboardScreen::firstName(user, QStringLiteral("Manager"));
}

ManagerDashboardController *ManagerDashboardScreen::controller() const
{
    return m_controller.data();
}

ManagerDashboardScreen::ManagerDashboardScreen(QWidget *parent)
    : DashboardScreen(registeredController<ManagerDashboardController>(), QStringLiteral("Manager"), parent)
{
    setObjectName(QStringLiteral("managerDashboardScreen"));
    m_controller = static_cast<ManagerDashboardController *>(dashboardController());
    // The order of this list is the order of the panels that setUp lays out.
    setUp(buildHero(), {buildTrendPanel(), buildFinancePanel(), buildTopFarmersPanel(), buildActivitiesPanel()});
    connect(m_controller, &ManagerDashboardController::collectionRangeChanged, this, &ManagerDashboardScreen::updatePills);
    connect(m_controller, &ManagerDashboardController::financeRangeChanged, this, &ManagerDashboardScreen::updatePills);
    connect(m_controller, &ManagerDashboardController::activitiesRangeChanged, this, &ManagerDashboardScreen::updatePills);
    // Sets the pills from the controller's current ranges once, because the signals only report
    // later changes.
    updatePills();
}

bool ManagerDashboardScreen::hasDashboard() const
{
    // A destroyed controller, or one with no dashboard loaded yet, reports no dashboard.
    return m_controller && m_controller->dashboard();
}

DashboardHero *ManagerDashboardScreen::buildHero()
{
    // The four stat entries follow the order of the figures in updateFigures; Collections carries
    // a trailing "L" and Deductions a leading "KSh ", and the last list gives the banner
    // gradient's stops at 0, 0.5 and 1.
    return new DashboardHero(
        QStringLiteral("Here is your dairy operations summary for today."),
        {{QStringLiteral("statTotalFarmers"), QStringLiteral("Total Farmers"), QStringLiteral("people-fill"), kFarmersAccent,
          QStringLiteral("Active farmers"), {}, {}},
         {QStringLiteral("statCollections"), QStringLiteral("Collections"), kCollectionsIcon, kCollectionsAccent,
          QStringLiteral("Litres this month"), {}, QStringLiteral("L")},
         {QStringLiteral("statDeductions"), QStringLiteral("Deductions"), QStringLiteral("wallet2"), kDeductionsAccent,
          QStringLiteral("This month"), QStringLiteral("KSh "), {}},
         {QStringLiteral("statActiveStaff"), QStringLiteral("Active Staff"), QStringLiteral("person-workspace"), kStaffAccent,
          QStringLiteral("Currently active"), {}, {}}},
        {{0, QColor(0x1E, 0x3A, 0x8A)}, {0.5, QColor(0x25, 0x63, 0xEB)}, {1, QColor(0x4F, 0x46, 0xE5)}});
}

DashboardPanel *ManagerDashboardScreen::buildTrendPanel()
{
    auto *panel = new DashboardPanel(QStringLiteral("Collections Trend"));
    panel->setObjectName(QStringLiteral("collectionsTrendPanel"));
    m_collectionPill = new RangePill(collectionRangeOptions(), panel);
    m_collectionPill->setObjectName(QStringLiteral("collectionRangePill"));
    // A click only asks the controller for the new range; the pill's selection is then set by
    // updatePills. The guard covers a controller already destroyed.
    m_collectionPill->setOnSelected([this](const QString &key) {
        if (m_controller)
            m_controller->updateCollectionRange(key);
    });
    panel->setHeaderControl(m_collectionPill);
    // The legend is kept in a member so that updateTrend can hide it together with the chart.
    m_trendLegend = dashboardLegendItem(kTrendColor, QStringLiteral("Litres collected"));
    panel->setSubtitle(m_trendLegend);
    m_trendChart = new TrendLineChart(panel);
    m_trendChart->setObjectName(QStringLiteral("collectionsTrendChart"));
    m_trendChart->setLineColor(kTrendColor);
    m_trendChart->setFixedHeight(kChartHeight);
    m_trendChart->setValueLabel(litresAxisLabel);
    m_trendEmpty = new DashboardEmptyState(QStringLiteral("graph-up-arrow"), QStringLiteral("No Data"), kChartHeight, panel);
    m_trendEmpty->setObjectName(QStringLiteral("collectionsTrendEmpty"));
    // The chart and the empty state are both added, and updateTrend decides which of them is
    // visible.
    panel->body()->addWidget(m_trendChart);
    panel->body()->addWidget(m_trendEmpty);
    return panel;
}

DashboardPanel *ManagerDashboardScreen::buildFinancePanel()
{
    auto *panel = new DashboardPanel(QStringLiteral("Deductions vs Loans"));
    panel->setObjectName(QStringLiteral("deductionsLoansPanel"));
    m_financePill = new RangePill(financeRangeOptions(), panel);
    m_financePill->setObjectName(QStringLiteral("financeRangePill"));
    m_financePill->setOnSelected([this](const QString &key) {
        if (m_controller)
            m_controller->updateFinanceRange(key);
    });
    panel->setHeaderControl(m_financePill);
    m_financeLegend = new QWidget(panel);
    auto *legend = new QHBoxLayout(m_financeLegend);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(16);
    legend->addWidget(dashboardLegendItem(deductionsBarColor(), QStringLiteral("Deductions")));
    legend->addWidget(dashboardLegendItem(loansBarColor(), QStringLiteral("Loans")));
    legend->addStretch(1);
    panel->setSubtitle(m_financeLegend);
    m_financeChart = new GroupedBarChart(panel);
    m_financeChart->setObjectName(QStringLiteral("deductionsLoansChart"));
    m_financeChart->setFixedHeight(kChartHeight);
    m_financeChart->setValueLabel(compactAxisLabel);
    // Bar 0 of each group is deductions and any other bar is loans; the value is rounded by
    // roundClamped before it is formatted.
    m_financeChart->setTooltipText([](int, int bar, double value) {
        return (bar == 0 ? QStringLiteral("Deductions") : QStringLiteral("Loans")) + QStringLiteral("\nKSh ")
            + AnimatedCounter::formatNumber(roundClamped(value));
    });
    m_financeEmpty = new DashboardEmptyState(QStringLiteral("bar-chart"), QStringLiteral("No Data"), kChartHeight, panel);
    m_financeEmpty->setObjectName(QStringLiteral("deductionsLoansEmpty"));
    panel->body()->addWidget(m_financeChart);
    panel->body()->addWidget(m_financeEmpty);
    return panel;
}

DashboardPanel *ManagerDashboardScreen::buildTopFarmersPanel()
{
    auto *panel = new DashboardPanel(QStringLiteral("Top Farmers"));
    panel->setObjectName(QStringLiteral("topFarmersPanel"));
    m_topFarmersList = new QWidget(panel);
    m_topFarmersList->setObjectName(QStringLiteral("topFarmersList"));
    auto *list = new QVBoxLayout(m_topFarmersList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    panel->body()->addWidget(m_topFarmersList);
    return panel;
}

DashboardPanel *ManagerDashboardScreen::buildActivitiesPanel()
{
    // The shared builder returns the panel together with its pill and list, and this screen keeps
    // the pill and list for updatePills and updateActivities.
    const ActivitiesPanel built = activitiesPanel(activitiesRangeOptions(), [this](const QString &key) {
        if (m_controller)
            m_controller->updateActivitiesRange(key);
    });
    m_activitiesPill = built.pill;
    m_activitiesList = built.list;
    return built.panel;
}

void ManagerDashboardScreen::showDashboard()
{
    // Each part reads from the controller separately, so one missing dataset leaves the other
    // parts intact.
    updateFigures();
    updateTrend();
    updateFinance();
    updateTopFarmers();
    updateActivities();
}

void ManagerDashboardScreen::updatePills()
{
    // The pills are left as they are once the controller is gone.
    if (!m_controller)
        return;
    m_collectionPill->setSelectedKey(m_controller->collectionRange());
    m_financePill->setSelectedKey(m_controller->financeRange());
    m_activitiesPill->setSelectedKey(m_controller->activitiesRange());
}

void ManagerDashboardScreen::updateFigures()
{
    // A missing summary becomes a default-constructed one; the counts are converted to double to
    // match the hero's figure order.
    const DashboardSummary summary = m_controller->summary().value_or(DashboardSummary());
    hero()->setFigures({double(summary.totalFarmers), summary.totalCollectedMonth, summary.totalDeductionsMonth,
                        double(summary.totalStaff)});
}

void ManagerDashboardScreen::updateTrend()
{
    const QList<DataPoint> points = m_controller->collectionTrend().value_or(CollectionTrend()).data;
    // Data is pushed to the chart even when it is hidden, so the chart never keeps the points of
    // an earlier range.
    m_trendChart->setVisible(!points.isEmpty());
    m_trendLegend->setVisible(!points.isEmpty());
    m_trendEmpty->setVisible(points.isEmpty());
    m_trendChart->setPoints(points);
}

void ManagerDashboardScreen::updateFinance()
{
    const FinanceUpdates finance = m_controller->financeUpdates().value_or(FinanceUpdates());
    // The chart hides only when both lists are empty; one non-empty series is enough to show it.
    const bool empty = finance.deductions.isEmpty() && finance.loans.isEmpty();
    m_financeChart->setVisible(!empty);
    m_financeLegend->setVisible(!empty);
    m_financeEmpty->setVisible(empty);
    const QList<BarGroup> groups = deductionsLoansBarGroups(finance.deductions, finance.loans);
    // The axis top is derived from the same groups the chart draws.
    m_financeChart->setGroups(groups, deductionsLoansAxisTop(groups));
}

void ManagerDashboardScreen::updateTopFarmers()
{
    // The list is rebuilt from scratch on every update.
    clearListWidget(m_topFarmersList);
    auto *list = static_cast<QVBoxLayout *>(m_topFarmersList->layout());
    const QList<TopFarmer> farmers = m_controller->topFarmers();
    if (farmers.isEmpty()) {
        auto *empty = new DashboardEmptyState(QStringLiteral("trophy"), QStringLiteral("No top farmers found."), 160,
                                              m_topFarmersList);
        empty->setObjectName(QStringLiteral("topFarmersEmpty"));
        list->addWidget(empty);
        return;
    }
    // Ranks one to three take these colours in order; rank four and later use the farmers accent.
    const QColor medal[] = {QColor(0xF5, 0x9E, 0x0B), QColor(0x94, 0xA3, 0xB8), QColor(0xC2, 0x74, 0x1C)};
    for (int i = 0; i < farmers.size(); ++i) {
        const TopFarmer &f = farmers[i];
        // The first row gets no divider; each later row gets one above it, coloured from the theme
        // at the time the row is built.
        if (i > 0) {
            auto *divider = new QFrame(m_topFarmersList);
            divider->setObjectName(QStringLiteral("topFarmerDivider"));
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                                       .arg(theme().dark ? QStringLiteral("#2C2C2E") : QStringLiteral("#F0F2F5")));
            list->addWidget(divider);
        }
        auto *row = new QWidget(m_topFarmersList);
        row->setObjectName(QStringLiteral("topFarmerRow"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 12, 0, 12);
        h->setSpacing(14);
        const QColor accent = i < 3 ? medal[i] : kFarmersAccent;
        // The badge shows the one-based rank, so index 0 shows "1"; its fill is the accent at 0.16
        // tint, and its text is darkened more strongly for the top three ranks.
        h->addWidget(roundBadge(row, 36, tintedColor(accent, 0.16), {}, accent.darker(i < 3 ? 125 : 110), QString::number(i + 1)),
                     0, Qt::AlignVCenter);
        auto *names = new QVBoxLayout();
        names->setSpacing(2);
        auto *name = new TextLabel(f.firstName + QLatin1Char(' ') + f.lastName, row);
        name->setObjectName(QStringLiteral("topFarmerName"));
        name->setTextStyle(14, QFont::DemiBold);
        names->addWidget(name);
        auto *id = new TextLabel(QStringLiteral("ID: ") + f.farmerNumber, row);
        id->setObjectName(QStringLiteral("topFarmerNumber"));
        id->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
        names->addWidget(id);
        h->addLayout(names, 1);
        // Litres are rounded and given an "L" suffix in the same style as the hero's collections
        // figure.
        auto *litres = new TextLabel(AnimatedCounter::formatNumber(roundClamped(f.totalLitres))
                                         + QStringLiteral("L"),
                                     row);
        litres->setObjectName(QStringLiteral("topFarmerLitres"));
        litres->setTextStyle(14, QFont::Bold)->setColorRole([](const AppTheme &t) {
            return t.dark ? QColor(0x6E, 0xE7, 0xB7) : QColor(0x1F, 0x9D, 0x60);
        });
        h->addWidget(litres, 0, Qt::AlignVCenter);
        list->addWidget(row);
    }
}

void ManagerDashboardScreen::updateActivities()
{
    showRecentActivities(m_activitiesList, m_controller->recentActivities(), [](const RecentActivity &a) {
        // A "farmer_added" activity gets a person icon in the trend colour, and every other type
        // gets the collections icon and accent.
        const bool farmerAdded = a.type == QLatin1String("farmer_added");
        return ActivityLook{farmerAdded ? QStringLiteral("person-plus-fill") : kCollectionsIcon,
                            farmerAdded ? kTrendColor : kCollectionsAccent};
    });
}

} // namespace zembora
