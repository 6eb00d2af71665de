/*
 * Builds the farmer's dashboard page on DashboardScreen: a banner with three figures and three
 * panels (a deliveries trend line, deductions-versus-loans bars and recent activities), each
 * headed by a range pill. The constructor takes the registered FarmerDashboardController, builds
 * the panels and hands them to setUp. It then connects the controller's three range-changed
 * signals to updatePills, so each pill follows the controller's current range. A pick goes the
 * other way: the pill's callback asks the controller to update that range. showDashboard reads the
 * controller's optional summary, trend, finance and activities, and shows an empty state in place
 * of any chart that has no data.
 */
#include "screens/farmer/farmer_dashboard_screen.h"

#include <QVBoxLayout>

#include "controllers/farmer/farmer_dashboard_controller.h"
#include "utils/money.h"
#include "widgets/dashboard/chart_helpers.h"
#include "widgets/dashboard/dashboard_hero.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard/grouped_bar_chart.h"
#include "widgets/dashboard/range_pill.h"
#include "widgets/dashboard/trend_line_chart.h"

namespace zembora {

namespace {

// Accents and icons shared by the banner cards, the charts and the activity rows; the milk pair
// also marks delivery activities and the deductions icon marks deduction activities.
const QColor kMilkAccent = QColor::fromRgba(0xFF2BB673);
const QColor kPaymentAccent = QColor::fromRgba(0xFF5B7CFF);
const QColor kDeductionsAccent = QColor::fromRgba(0xFFEE6C4D);
const QString kMilkIcon = QStringLiteral("droplet-half");
const QString kDeductionsIcon = QStringLiteral("wallet2");
// Every chart and its empty state get this one fixed height, so swapping one for the other keeps
// the panel the same height.
constexpr int kChartHeight = 240;
// The deductions-versus-loans axis: 0 to 10,000 while every bar fits.
constexpr double kFinanceAxisBase = 10000;

// Makes a RangePill owned by `parent`, names it and installs `chosen` as the callback for a pick.
RangePill *pill(const QList<RangeOption> &options, const QString &name, QWidget *parent, std::function<void(const QString &)> chosen)
{
    auto *p = new RangePill(options, parent);
    p->setObjectName(name);
    p->setOnSelected(std::move(chosen));
    return p;
}

} // namespace

// These statics forward to the shared choices, so callers read the same options the pills were
// built with.
const QList<RangeOption> &FarmerDashboardScreen::collectionRangeOptions()
{
    return collectionRangeChoices();
}

const QList<RangeOption> &FarmerDashboardScreen::financeRangeOptions()
{
    return financeRangeChoices();
}

const QList<RangeOption> &FarmerDashboardScreen::activitiesRangeOptions()
{
    return activitiesRangeChoices();
}

// Falls back to "Farmer" through the base helper.
QString FarmerDashboardScreen::firstName(const std::optional<User> &user)
{
    return DashboardScreen::firstName(user, QStringLiteral("Farmer"));
}

FarmerDashboardController *FarmerDashboardScreen::controller() const
{
    // Null once the controller has been destroyed, because m_controller is a QPointer.
    return m_controller.data();
}

FarmerDashboardScreen::FarmerDashboardScreen(QWidget *parent)
    : DashboardScreen(registeredController<FarmerDashboardController>(), QStringLiteral("Farmer"), parent)
{
    setObjectName(QStringLiteral("farmerDashboardScreen"));
    // The static_cast holds because the initialiser list passed the base a
    // FarmerDashboardController.
    m_controller = static_cast<FarmerDashboardController *>(dashboardController());
    // The three figure cards are milk, expected payment and deductions in that order;
    // showDashboard's setFigures passes its values in the same order. The money cards get a "KSh "
    // prefix and the milk card an "L" suffix. The last list gives the banner gradient's stops at
    // 0, 0.5 and 1.
    auto *hero = new DashboardHero(
        QStringLiteral("Here is your dairy delivery summary for today."),
        {{QStringLiteral("statMilkDelivered"), QStringLiteral("Milk Delivered"), kMilkIcon, kMilkAccent,
          QStringLiteral("Litres this month"), {}, QStringLiteral("L")},
         {QStringLiteral("statExpectedPayment"), QStringLiteral("Expected Payment"), QStringLiteral("cash-coin"), kPaymentAccent,
          QStringLiteral("For current deliveries"), QStringLiteral("KSh "), {}},
         {QStringLiteral("statDeductions"), QStringLiteral("Deductions"), kDeductionsIcon, kDeductionsAccent,
          QStringLiteral("This month"), QStringLiteral("KSh "), {}}},
        {{0, QColor(0x13, 0x6F, 0x4A)}, {0.5, QColor(0x2B, 0xB6, 0x73)}, {1, QColor(0x5E, 0xCF, 0x8F)}});
    // The panels go to setUp in this order: trend, finance, activities.
    setUp(hero, {buildTrendPanel(), buildFinancePanel(), buildActivitiesPanel()});
    // With `this` as the context object, these connections end when the screen is destroyed.
    connect(m_controller, &FarmerDashboardController::collectionRangeChanged, this, &FarmerDashboardScreen::updatePills);
    connect(m_controller, &FarmerDashboardController::financeRangeChanged, this, &FarmerDashboardScreen::updatePills);
    connect(m_controller, &FarmerDashboardController::activitiesRangeChanged, this, &FarmerDashboardScreen::updatePills);
    // The range signals fire only on a change, so the pills are set once here from the
    // controller's current ranges.
    updatePills();
}

bool FarmerDashboardScreen::hasDashboard() const
{
    // True only while the controller still exists and holds dashboard data.
    return m_controller && m_controller->dashboardData();
}

DashboardPanel *FarmerDashboardScreen::buildTrendPanel()
{
    auto *panel = new DashboardPanel(QStringLiteral("Deliveries Trend"));
    panel->setObjectName(QStringLiteral("deliveriesTrendPanel"));
    // The guard turns a pick into a no-op once the controller is gone.
    m_collectionPill = pill(collectionRangeOptions(), QStringLiteral("collectionRangePill"), panel, [this](const QString &key) {
        if (m_controller)
            m_controller->updateCollectionRange(key);
    });
    panel->setHeaderControl(m_collectionPill);
    m_trendChart = new TrendLineChart(panel);
    m_trendChart->setObjectName(QStringLiteral("deliveriesTrendChart"));
    m_trendChart->setLineColor(kMilkAccent);
    m_trendChart->setFixedHeight(kChartHeight);
    // The chart's value axis is labelled by litresAxisLabel.
    m_trendChart->setValueLabel(litresAxisLabel);
    m_trendEmpty = new DashboardEmptyState(QStringLiteral("graph-up-arrow"), QStringLiteral("No Deliveries Found"), kChartHeight, panel);
    m_trendEmpty->setObjectName(QStringLiteral("deliveriesTrendEmpty"));
    // The chart and its empty state share the panel body; showDashboard keeps exactly one of them
    // visible.
    panel->body()->addWidget(m_trendChart);
    panel->body()->addWidget(m_trendEmpty);
    return panel;
}

DashboardPanel *FarmerDashboardScreen::buildFinancePanel()
{
    auto *panel = new DashboardPanel(QStringLiteral("Deductions vs Loans"));
    panel->setObjectName(QStringLiteral("deductionsLoansPanel"));
    m_financePill = pill(financeRangeOptions(), QStringLiteral("financeRangePill"), panel, [this](const QString &key) {
        if (m_controller)
            m_controller->updateFinanceRange(key);
    });
    panel->setHeaderControl(m_financePill);
    m_financeChart = new GroupedBarChart(panel);
    m_financeChart->setObjectName(QStringLiteral("deductionsLoansChart"));
    m_financeChart->setFixedHeight(kChartHeight);
    m_financeChart->setValueLabel(compactAxisLabel);
    // The group index is ignored. Bar 0 is deductions and any other bar is loans; for example bar
    // 1 with value 2500 shows "Loans", a line break, then formatKsh(2500).
    m_financeChart->setTooltipText([](int, int bar, double value) {
        return (bar == 0 ? QStringLiteral("Deductions") : QStringLiteral("Loans")) + QLatin1Char('\n') + formatKsh(value);
    });
    m_financeEmpty = new DashboardEmptyState(QStringLiteral("bar-chart"), QStringLiteral("No Finance Data"), kChartHeight, panel);
    m_financeEmpty->setObjectName(QStringLiteral("deductionsLoansEmpty"));
    panel->body()->addWidget(m_financeChart);
    panel->body()->addWidget(m_financeEmpty);
    return panel;
}

DashboardPanel *FarmerDashboardScreen::buildActivitiesPanel()
{
    // The base's activitiesPanel builds the panel, its pill and its list. The pill and list
    // pointers are kept so updatePills and showDashboard can reach them.
    const ActivitiesPanel built = activitiesPanel(activitiesRangeOptions(), [this](const QString &key) {
        if (m_controller)
            m_controller->updateActivitiesRange(key);
    });
    m_activitiesPill = built.pill;
    m_activitiesList = built.list;
    return built.panel;
}

void FarmerDashboardScreen::showDashboard()
{
    // A missing summary falls back to a default FarmerDashboardSummary, so the figures still get
    // values.
    const FarmerDashboardSummary summary = m_controller->summary().value_or(FarmerDashboardSummary());
    hero()->setFigures({summary.totalCollectedMonth, summary.expectedPaymentMonth, summary.totalDeductionsMonth});

    const QList<DataPoint> points = m_controller->collectionTrend().value_or(FarmerCollectionTrend()).data;
    // No trend points hides the chart and shows "No Deliveries Found"; the points are still passed
    // to the chart.
    m_trendChart->setVisible(!points.isEmpty());
    m_trendEmpty->setVisible(points.isEmpty());
    m_trendChart->setPoints(points);

    const FarmerFinanceUpdates finance = m_controller->financeUpdates().value_or(FarmerFinanceUpdates());
    // The empty state shows only when both series are empty; one non-empty series is enough to
    // show the chart.
    const bool noFinance = finance.deductions.isEmpty() && finance.loans.isEmpty();
    m_financeChart->setVisible(!noFinance);
    m_financeEmpty->setVisible(noFinance);
    const QList<BarGroup> groups = deductionsLoansBarGroups(finance.deductions, finance.loans);
    // The axis top comes from the built groups and kFinanceAxisBase, which keeps the 0 to 10,000
    // axis while every bar fits under it.
    m_financeChart->setGroups(groups, deductionsLoansAxisTop(groups, kFinanceAxisBase));

    // An activity whose type is exactly "deduction" gets the deductions icon in red; every other
    // type gets the milk icon and accent.
    showRecentActivities(m_activitiesList, m_controller->recentActivities(), [](const RecentActivity &a) {
        return a.type == QLatin1String("deduction") ? ActivityLook{kDeductionsIcon, QColor(0xDC, 0x26, 0x26)}
                                                    : ActivityLook{kMilkIcon, kMilkAccent};
    });
}

void FarmerDashboardScreen::updatePills()
{
    // Without a controller there are no ranges to show, so the pills keep their current selection.
    if (!m_controller)
        return;
    m_collectionPill->setSelectedKey(m_controller->collectionRange());
    m_financePill->setSelectedKey(m_controller->financeRange());
    m_activitiesPill->setSelectedKey(m_controller->activitiesRange());
}

} // namespace zembora
