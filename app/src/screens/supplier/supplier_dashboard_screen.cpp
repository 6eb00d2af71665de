#include "screens/supplier/supplier_dashboard_screen.h"

#include <QChart>
#include <QEasingCurve>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "controllers/auth_controller.h"
#include "controllers/supplier/supplier_dashboard_controller.h"
#include "platform/done_task.h"
#include "platform/registry.h"
#include "utils/money.h"
#include "widgets/dashboard/chart_helpers.h"
#include "widgets/dashboard/dashboard_hero.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard/range_pill.h"
#include "widgets/dashboard/trend_line_chart.h"
#include "widgets/dashboard_loading_skeleton.h"
#include "widgets/refresh_scroll_area.h"

namespace zembora {

namespace {

const QColor kSupplierPink = QColor::fromRgba(0xFFEC4899);
const QColor kActivityBlue = QColor::fromRgba(0xFF2563EB);
constexpr int kChartHeight = 240;

QCoro::Task<> refreshDashboardOf(QPointer<SupplierDashboardController> controller)
{
    if (!controller)
        return doneTask();
    return controller->refreshDashboard();
}

} // namespace

const QList<RangeOption> &SupplierDashboardScreen::ordersRangeOptions()
{
    return collectionRangeChoices();
}

const QList<RangeOption> &SupplierDashboardScreen::activitiesRangeOptions()
{
    return activitiesRangeChoices();
}

QString SupplierDashboardScreen::firstName(const std::optional<User> &user)
{
    if (!user || !user->name || user->name->isEmpty())
        return QStringLiteral("Supplier");
    return user->name->section(QLatin1Char(' '), 0, 0);
}

SupplierDashboardController *SupplierDashboardScreen::controller() const
{
    return m_controller.data();
}

SupplierDashboardScreen::SupplierDashboardScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("supplierDashboardScreen"));
    Registry &registry = Registry::instance();
    if (!registry.isRegistered<SupplierDashboardController>())
        registry.lazyPut<SupplierDashboardController>([] { return std::make_unique<SupplierDashboardController>(); });
    m_controller = registry.find<SupplierDashboardController>();
    if (registry.isRegistered<AuthController>())
        m_auth = registry.find<AuthController>();

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_skeleton = new DashboardLoadingSkeleton(this);
    m_stack->addWidget(m_skeleton);
    buildPage();
    m_stack->addWidget(m_page);

    m_watcher = new BreakpointWatcher(this, [this](WidthClass c) { arrange(c); });
    arrange(m_watcher->widthClass());

    connect(m_controller, &SupplierDashboardController::isLoadingChanged, this, &SupplierDashboardScreen::updateState);
    connect(m_controller, &SupplierDashboardController::dashboardChanged, this, &SupplierDashboardScreen::updateState);
    connect(m_controller, &SupplierDashboardController::ordersRangeChanged, this, &SupplierDashboardScreen::updatePills);
    connect(m_controller, &SupplierDashboardController::activitiesRangeChanged, this, &SupplierDashboardScreen::updatePills);
    if (m_auth)
        connect(m_auth, &AuthController::userChanged, this, &SupplierDashboardScreen::updateGreeting);
    updateGreeting();
    updatePills();
    updateState();
}

bool SupplierDashboardScreen::isShowingSkeleton() const
{
    return m_stack->currentWidget() == m_skeleton;
}

void SupplierDashboardScreen::buildPage()
{
    m_page = new RefreshScrollArea(this);
    m_page->setObjectName(QStringLiteral("dashboardPage"));
    m_page->setOnRefresh([c = m_controller] { return refreshDashboardOf(c); });
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("dashboardContent"));
    m_pageLayout = new QVBoxLayout(content);
    m_pageLayout->setSpacing(0);
    m_hero = new DashboardHero(
        QStringLiteral("Here is your supplier dashboard summary."),
        {{QStringLiteral("statTotalOrders"), QStringLiteral("Total Orders"), QStringLiteral("cart-check"),
          QColor::fromRgba(0xFF3B82F6), QStringLiteral("Orders this month"), {}, {}},
         {QStringLiteral("statTotalValue"), QStringLiteral("Total Value"), QStringLiteral("cash-stack"),
          QColor::fromRgba(0xFF10B981), QStringLiteral("Value this month"), QStringLiteral("KSh "), {}},
         {QStringLiteral("statPendingOrders"), QStringLiteral("Pending Orders"), QStringLiteral("clock"),
          QColor::fromRgba(0xFFF59E0B), QStringLiteral("Awaiting delivery"), {}, {}},
         {QStringLiteral("statProducts"), QStringLiteral("Products"), QStringLiteral("box-seam"), kSupplierPink,
          QStringLiteral("Active products"), {}, {}}},
        {{0, kSupplierPink.darker(115)}, {0.5, kSupplierPink}, {1, QColor::fromRgba(0xFFF472B6)}}, content);
    m_pageLayout->addWidget(m_hero);
    m_pageLayout->addSpacing(12);
    m_panels = new QWidget(content);
    m_panels->setObjectName(QStringLiteral("dashboardPanels"));
    m_trendPanel = buildTrendPanel();
    m_activitiesPanel = buildActivitiesPanel();
    m_trendPanel->setParent(m_panels);
    m_activitiesPanel->setParent(m_panels);
    m_pageLayout->addWidget(m_panels);
    m_pageLayout->addSpacing(100);
    m_pageLayout->addStretch(1);
    m_page->setWidget(content);
    content->setAutoFillBackground(false);
    m_page->viewport()->setAutoFillBackground(false);
}

DashboardPanel *SupplierDashboardScreen::buildTrendPanel()
{
    auto *panel = new DashboardPanel(QStringLiteral("Orders Trend"));
    panel->setObjectName(QStringLiteral("ordersTrendPanel"));
    m_ordersPill = new RangePill(ordersRangeOptions(), panel);
    m_ordersPill->setObjectName(QStringLiteral("ordersRangePill"));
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
    m_trendChart->setTooltipText([](const DataPoint &p) {
        return p.label + QStringLiteral("\n") + formatKsh(p.amount);
    });
    m_trendChart->chart()->setAnimationDuration(150);
    m_trendChart->chart()->setAnimationEasingCurve(QEasingCurve::Linear);
    m_trendEmpty = new DashboardEmptyState(QStringLiteral("graph-up-arrow"), QStringLiteral("No Orders Found"), kChartHeight, panel);
    m_trendEmpty->setObjectName(QStringLiteral("ordersTrendEmpty"));
    panel->body()->addWidget(m_trendChart);
    panel->body()->addWidget(m_trendEmpty);
    return panel;
}

DashboardPanel *SupplierDashboardScreen::buildActivitiesPanel()
{
    auto *panel = new DashboardPanel(QStringLiteral("Recent Activities"));
    panel->setObjectName(QStringLiteral("recentActivitiesPanel"));
    m_activitiesPill = new RangePill(activitiesRangeOptions(), panel);
    m_activitiesPill->setObjectName(QStringLiteral("activitiesRangePill"));
    m_activitiesPill->setOnSelected([this](const QString &key) {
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

void SupplierDashboardScreen::arrange(WidthClass widthClass)
{
    if (m_arranged == widthClass)
        return;
    m_arranged = widthClass;
    m_sideBySide = widthClass == WidthClass::Desktop || widthClass == WidthClass::LargeDesktop;
    const int pad = widthClass == WidthClass::Mobile ? 16 : 24;
    // The panels' shadow room sits inside the margins, so their cards keep the page's outer margin.
    const QMargins room = DashboardPanel::shadowRoom();
    m_pageLayout->setContentsMargins(pad - room.left(), pad, pad - room.right(), pad);
    m_hero->arrange(m_sideBySide ? DashboardHero::Cards::Row : DashboardHero::Cards::Strip,
                    widthClass == WidthClass::Mobile);

    m_trendPanel->setParent(m_panels);
    m_activitiesPanel->setParent(m_panels);
    delete m_panels->layout();
    QBoxLayout *row = m_sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout(m_panels))
                                   : static_cast<QBoxLayout *>(new QVBoxLayout(m_panels));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_trendPanel, m_sideBySide ? 5 : 0, m_sideBySide ? Qt::AlignTop : Qt::Alignment());
    row->addWidget(m_activitiesPanel, m_sideBySide ? 4 : 0, m_sideBySide ? Qt::AlignTop : Qt::Alignment());
    m_trendPanel->show();
    m_activitiesPanel->show();
}

void SupplierDashboardScreen::updateState()
{
    if (!m_controller)
        return;
    const bool skeleton = m_controller->isLoading() && !m_controller->dashboardData();
    m_stack->setCurrentWidget(skeleton ? static_cast<QWidget *>(m_skeleton) : m_page);
    if (skeleton)
        return;
    const SupplierDashboardSummary summary = m_controller->summary().value_or(SupplierDashboardSummary());
    m_hero->setFigures({double(summary.totalOrdersMonth), double(roundToWhole(summary.totalValueMonth).value_or(0)),
                        double(summary.pendingOrders), double(summary.totalProducts)});

    const QList<SupplierDataPoint> points = m_controller->trend().value_or(SupplierOrdersTrend()).points;
    m_trendChart->setVisible(!points.isEmpty());
    m_trendEmpty->setVisible(points.isEmpty());
    m_trendChart->setPoints(points);
    updateActivities();
}

void SupplierDashboardScreen::updateGreeting()
{
    const std::optional<User> user = m_auth ? m_auth->user() : std::nullopt;
    m_hero->setGreeting(QStringLiteral("Welcome back, ") + firstName(user) + QStringLiteral("!"));
}

void SupplierDashboardScreen::updatePills()
{
    if (!m_controller)
        return;
    m_ordersPill->setSelectedKey(m_controller->ordersRange());
    m_activitiesPill->setSelectedKey(m_controller->activitiesRange());
}

void SupplierDashboardScreen::updateActivities()
{
    showRecentActivities(m_activitiesList, m_controller->recentActivities(), [](const RecentActivity &) {
        return ActivityLook{QStringLiteral("activity"), kActivityBlue};
    });
}

} // namespace zembora
