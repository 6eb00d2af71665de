#include "screens/farmer/farmer_dashboard_screen.h"

#include <QGridLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "controllers/auth_controller.h"
#include "controllers/farmer/farmer_dashboard_controller.h"
#include "platform/registry.h"
#include "utils/money.h"
#include "widgets/dashboard/chart_helpers.h"
#include "widgets/dashboard/dashboard_hero.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard/grouped_bar_chart.h"
#include "widgets/dashboard/range_pill.h"
#include "widgets/dashboard/trend_line_chart.h"
#include "widgets/dashboard_loading_skeleton.h"
#include "widgets/refresh_scroll_area.h"

namespace zembora {

namespace {

const QColor kMilkAccent = QColor::fromRgba(0xFF2BB673);
const QColor kPaymentAccent = QColor::fromRgba(0xFF5B7CFF);
const QColor kDeductionsAccent = QColor::fromRgba(0xFFEE6C4D);
const QString kMilkIcon = QStringLiteral("droplet-half");
const QString kDeductionsIcon = QStringLiteral("wallet2");
constexpr int kChartHeight = 240;
// The deductions-versus-loans axis: 0 to 10,000 while every bar fits.
constexpr double kFinanceAxisBase = 10000;

QCoro::Task<> refreshDashboardOf(QPointer<FarmerDashboardController> controller)
{
    if (!controller)
        co_return;
    QCoro::Task<> refresh = controller->refreshDashboard();
    co_await std::move(refresh);
}

RangePill *pill(const QList<RangeOption> &options, const QString &name, QWidget *parent, std::function<void(const QString &)> chosen)
{
    auto *p = new RangePill(options, parent);
    p->setObjectName(name);
    p->setOnSelected(std::move(chosen));
    return p;
}

} // namespace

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

QString FarmerDashboardScreen::firstName(const std::optional<User> &user)
{
    if (!user || !user->name || user->name->isEmpty())
        return QStringLiteral("Farmer");
    return user->name->section(QLatin1Char(' '), 0, 0);
}

FarmerDashboardController *FarmerDashboardScreen::controller() const
{
    return m_controller.data();
}

FarmerDashboardScreen::FarmerDashboardScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("farmerDashboardScreen"));
    Registry &registry = Registry::instance();
    if (!registry.isRegistered<FarmerDashboardController>())
        registry.lazyPut<FarmerDashboardController>([] { return std::make_unique<FarmerDashboardController>(); });
    m_controller = registry.find<FarmerDashboardController>();
    if (registry.isRegistered<AuthController>())
        m_auth = registry.find<AuthController>();

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_skeleton = new DashboardLoadingSkeleton(this);
    m_stack->addWidget(m_skeleton);
    buildPage();
    m_stack->addWidget(m_page);

    auto *watcher = new BreakpointWatcher(this, [this](WidthClass c) { arrange(c); });
    arrange(watcher->widthClass());

    connect(m_controller, &FarmerDashboardController::isLoadingChanged, this, &FarmerDashboardScreen::updateState);
    connect(m_controller, &FarmerDashboardController::dashboardChanged, this, &FarmerDashboardScreen::updateState);
    connect(m_controller, &FarmerDashboardController::collectionRangeChanged, this, &FarmerDashboardScreen::updatePills);
    connect(m_controller, &FarmerDashboardController::financeRangeChanged, this, &FarmerDashboardScreen::updatePills);
    connect(m_controller, &FarmerDashboardController::activitiesRangeChanged, this, &FarmerDashboardScreen::updatePills);
    if (m_auth)
        connect(m_auth, &AuthController::userChanged, this, &FarmerDashboardScreen::updateGreeting);
    updateGreeting();
    updatePills();
    updateState();
}

bool FarmerDashboardScreen::isShowingSkeleton() const
{
    return m_stack->currentWidget() == m_skeleton;
}

void FarmerDashboardScreen::buildPage()
{
    m_page = new RefreshScrollArea(this);
    m_page->setObjectName(QStringLiteral("dashboardPage"));
    m_page->setOnRefresh([c = m_controller] { return refreshDashboardOf(c); });
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("dashboardContent"));
    m_pageLayout = new QVBoxLayout(content);
    m_pageLayout->setSpacing(0);
    m_hero = new DashboardHero(
        QStringLiteral("Here is your dairy delivery summary for today."),
        {{QStringLiteral("statMilkDelivered"), QStringLiteral("Milk Delivered"), kMilkIcon, kMilkAccent,
          QStringLiteral("Litres this month"), {}, QStringLiteral("L")},
         {QStringLiteral("statExpectedPayment"), QStringLiteral("Expected Payment"), QStringLiteral("cash-coin"), kPaymentAccent,
          QStringLiteral("For current deliveries"), QStringLiteral("KSh "), {}},
         {QStringLiteral("statDeductions"), QStringLiteral("Deductions"), kDeductionsIcon, kDeductionsAccent,
          QStringLiteral("This month"), QStringLiteral("KSh "), {}}},
        {{0, QColor(0x13, 0x6F, 0x4A)}, {0.5, QColor(0x2B, 0xB6, 0x73)}, {1, QColor(0x5E, 0xCF, 0x8F)}}, content);
    m_pageLayout->addWidget(m_hero);
    m_pageLayout->addSpacing(12);
    m_panels = new QWidget(content);
    m_panels->setObjectName(QStringLiteral("dashboardPanels"));
    m_panelOrder = {buildTrendPanel(), buildFinancePanel(), buildActivitiesPanel()};
    for (DashboardPanel *panel : m_panelOrder)
        panel->setParent(m_panels);
    m_pageLayout->addWidget(m_panels);
    m_pageLayout->addStretch(1);
    m_page->setWidget(content);
    content->setAutoFillBackground(false);
    m_page->viewport()->setAutoFillBackground(false);
}

DashboardPanel *FarmerDashboardScreen::buildTrendPanel()
{
    auto *panel = new DashboardPanel(QStringLiteral("Deliveries Trend"));
    panel->setObjectName(QStringLiteral("deliveriesTrendPanel"));
    m_collectionPill = pill(collectionRangeOptions(), QStringLiteral("collectionRangePill"), panel, [this](const QString &key) {
        if (m_controller)
            m_controller->updateCollectionRange(key);
    });
    panel->setHeaderControl(m_collectionPill);
    m_trendChart = new TrendLineChart(panel);
    m_trendChart->setObjectName(QStringLiteral("deliveriesTrendChart"));
    m_trendChart->setLineColor(kMilkAccent);
    m_trendChart->setFixedHeight(kChartHeight);
    m_trendChart->setValueLabel(litresAxisLabel);
    m_trendEmpty = new DashboardEmptyState(QStringLiteral("graph-up-arrow"), QStringLiteral("No Deliveries Found"), kChartHeight, panel);
    m_trendEmpty->setObjectName(QStringLiteral("deliveriesTrendEmpty"));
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
    auto *panel = new DashboardPanel(QStringLiteral("Recent Activities"));
    panel->setObjectName(QStringLiteral("recentActivitiesPanel"));
    m_activitiesPill = pill(activitiesRangeOptions(), QStringLiteral("activitiesRangePill"), panel, [this](const QString &key) {
        if (m_controller)
            m_controller->updateActivitiesRange(key);
    });
    panel->setHeaderControl(m_activitiesPill);
    m_activitiesList = new QWidget(panel);
    m_activitiesList->setObjectName(QStringLiteral("recentActivitiesList"));
    auto *list = new QVBoxLayout(m_activitiesList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    panel->body()->addWidget(m_activitiesList);
    return panel;
}

void FarmerDashboardScreen::arrange(WidthClass widthClass)
{
    if (m_arranged == widthClass)
        return;
    m_arranged = widthClass;
    m_sideBySide = widthClass == WidthClass::Desktop || widthClass == WidthClass::LargeDesktop;
    const bool mobile = widthClass == WidthClass::Mobile;
    const int pad = mobile ? 16 : 24;
    const QMargins room = DashboardPanel::shadowRoom();
    m_pageLayout->setContentsMargins(pad - room.left(), pad, pad - room.right(), pad);
    m_hero->arrange(m_sideBySide ? DashboardHero::Cards::Row : DashboardHero::Cards::Strip, mobile);

    // The trend in five ninths beside the finance chart, the activities across below; or one column.
    for (DashboardPanel *panel : m_panelOrder)
        panel->setParent(m_panels);
    delete m_panels->layout();
    if (m_sideBySide) {
        auto *grid = new QGridLayout(m_panels);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(4);
        grid->setColumnStretch(0, 5);
        grid->setColumnStretch(1, 4);
        grid->addWidget(m_panelOrder[0], 0, 0, Qt::AlignTop);
        grid->addWidget(m_panelOrder[1], 0, 1, Qt::AlignTop);
        grid->addWidget(m_panelOrder[2], 1, 0, 1, 2, Qt::AlignTop);
    } else {
        auto *column = new QVBoxLayout(m_panels);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        for (DashboardPanel *panel : m_panelOrder)
            column->addWidget(panel);
    }
    for (DashboardPanel *panel : m_panelOrder)
        panel->show();
}

void FarmerDashboardScreen::updateState()
{
    if (!m_controller)
        return;
    const bool skeleton = m_controller->isLoading() && !m_controller->dashboardData();
    m_stack->setCurrentWidget(skeleton ? static_cast<QWidget *>(m_skeleton) : m_page);
    if (skeleton)
        return;
    const FarmerDashboardSummary summary = m_controller->summary().value_or(FarmerDashboardSummary());
    m_hero->setFigures({summary.totalCollectedMonth, summary.expectedPaymentMonth, summary.totalDeductionsMonth});

    const QList<DataPoint> points = m_controller->collectionTrend().value_or(FarmerCollectionTrend()).data;
    m_trendChart->setVisible(!points.isEmpty());
    m_trendEmpty->setVisible(points.isEmpty());
    m_trendChart->setPoints(points);

    const FarmerFinanceUpdates finance = m_controller->financeUpdates().value_or(FarmerFinanceUpdates());
    const bool noFinance = finance.deductions.isEmpty() && finance.loans.isEmpty();
    m_financeChart->setVisible(!noFinance);
    m_financeEmpty->setVisible(noFinance);
    const QList<BarGroup> groups = deductionsLoansBarGroups(finance.deductions, finance.loans);
    m_financeChart->setGroups(groups, deductionsLoansAxisTop(groups, kFinanceAxisBase));

    showRecentActivities(m_activitiesList, m_controller->recentActivities(), [](const RecentActivity &a) {
        return a.type == QLatin1String("deduction") ? ActivityLook{kDeductionsIcon, QColor(0xDC, 0x26, 0x26)}
                                                    : ActivityLook{kMilkIcon, kMilkAccent};
    });
}

void FarmerDashboardScreen::updateGreeting()
{
    const std::optional<User> user = m_auth ? m_auth->user() : std::nullopt;
    m_hero->setGreeting(QStringLiteral("Welcome back, ") + firstName(user) + QStringLiteral("!"));
}

void FarmerDashboardScreen::updatePills()
{
    if (!m_controller)
        return;
    m_collectionPill->setSelectedKey(m_controller->collectionRange());
    m_financePill->setSelectedKey(m_controller->financeRange());
    m_activitiesPill->setSelectedKey(m_controller->activitiesRange());
}

} // namespace zembora
