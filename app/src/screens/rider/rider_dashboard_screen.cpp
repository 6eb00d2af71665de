/*
 * Builds the rider's dashboard in a narrow or a wide arrangement: a hero banner with four figures,
 * a collections trend chart and a list of recent collections, with a range pill on each panel.
 * RiderDashboardView registers its controller when none is registered and places the page inside a
 * DashboardStack, which chooses between a skeleton, a failure view and the page. updateState fills
 * figures, chart and list once for each new dashboardData, tracked by m_showsCurrent. A pill
 * choice goes to the controller, which answers through its range-changed signals and updatePills.
 * The sync queue only feeds the note shown with a failure.
 */
#include "screens/rider/rider_dashboard_screen.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "controllers/auth_controller.h"
#include "controllers/rider/rider_dashboard_controller.h"
#include "platform/registry.h"
#include "services/sync_service.h"
#include "theme/app_theme.h"
#include "widgets/dashboard/chart_helpers.h"
#include "utils/compact_number.h"
#include "widgets/dashboard/dashboard_hero.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard/dashboard_stack.h"
#include "widgets/dashboard/range_pill.h"
#include "widgets/dashboard/trend_line_chart.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/text_label.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

// Fully opaque ARGB colours: one for the trend line and one accent for each of the four hero
// figures.
const QColor kTrendColor = QColor::fromRgba(0xFF2563EB);
const QColor kCollectedAccent = QColor::fromRgba(0xFF2BB673);
const QColor kFarmersAccent = QColor::fromRgba(0xFF5B7CFF);
const QColor kRoutesAccent = QColor::fromRgba(0xFFF59E0B);
const QColor kMonthAccent = QColor::fromRgba(0xFF9B5DE5);
const QString kCollectionIcon = QStringLiteral("droplet-half");

// Lets the pull-to-refresh callback hold only a weak pointer. A controller that is already gone
// ends the task at once; otherwise the task awaits the controller's refresh to its end.
QCoro::Task<> refreshOf(QPointer<RiderDashboardController> controller)
{
    if (!controller)
        co_return;
    QCoro::Task<> refresh = controller->refreshDashboard();
    co_await std::move(refresh);
}

// A narrow period list also lists the current key when only the wide list has it.
QList<RangeOption> withCurrent(QList<RangeOption> options, const QString &current)
{
    // If the controller's range is "90d", the narrow list 7D/30D gains {"90d", "90D"}, so the pill
    // can still show it as selected. An empty key, or one already listed, adds nothing.
    if (!current.isEmpty() && std::none_of(options.cbegin(), options.cend(), rangeOptionMatches(current)))
        options.append({current, current.toUpper()});
    return options;
}

// One hero figure: its object name, titles and captions for both widths, icon, accent colour and
// unit suffix, which is empty for plain counts.
struct Figure {
    const char *name;
    QString wideTitle, wideCaption, narrowTitle, narrowCaption, icon;
    QColor accent;
    QString suffix;
};

// Built once as a function-local static. Its order must match the values in updateFigures: litres
// today, farmers visited, active routes, then litres this month.
const QList<Figure> &figures()
{
    static const QList<Figure> list{
        {"statCollectedToday", QStringLiteral("Collected Today"), QStringLiteral("Litres today"), QStringLiteral("Collected"),
         QStringLiteral("Today"), kCollectionIcon, kCollectedAccent, QStringLiteral("L")},
        {"statFarmersVisited", QStringLiteral("Farmers Visited"), QStringLiteral("Today"), QStringLiteral("Visited"),
         QStringLiteral("Farmers"), QStringLiteral("people-fill"), kFarmersAccent, QString()},
        {"statActiveRoutes", QStringLiteral("Active Routes"), QStringLiteral("Assigned"), QStringLiteral("Routes"),
         QStringLiteral("Assigned"), QStringLiteral("signpost-split"), kRoutesAccent, QString()},
        {"statCollectedMonth", QStringLiteral("Collected Month"), QStringLiteral("Litres this month"), QStringLiteral("Month"),
         QStringLiteral("Collected"), QStringLiteral("calendar3"), kMonthAccent, QStringLiteral("L")},
    };
    return list;
}

} // namespace

QList<RangeOption> RiderDashboardView::trendOptions(bool narrow, const QString &current)
{
    // Narrow pills have short labels and only the two shortest ranges, plus the current key when
    // it is a different one. Wide pills always list the same three ranges and ignore `current`.
    if (narrow)
        return withCurrent({{QStringLiteral("7d"), QStringLiteral("7D")}, {QStringLiteral("30d"), QStringLiteral("30D")}}, current);
    return {{QStringLiteral("7d"), QStringLiteral("Last 7 Days")},
            {QStringLiteral("30d"), QStringLiteral("Last 30 Days")},
            {QStringLiteral("90d"), QStringLiteral("Last 90 Days")}};
}

QList<RangeOption> RiderDashboardView::activitiesOptions(bool narrow, const QString &current)
{
    if (narrow)
        return withCurrent({{QStringLiteral("today"), QStringLiteral("Today")}, {QStringLiteral("7d"), QStringLiteral("7D")}},
                           current);
    return {{QStringLiteral("today"), QStringLiteral("Today")},
            {QStringLiteral("7d"), QStringLiteral("Last 7 Days")},
            {QStringLiteral("30d"), QStringLiteral("Last 30 Days")}};
}

// Keeps the text before the first space, so "A B" gives "A". A missing user, a missing name or an
// empty name falls back to "Rider".
QString RiderDashboardView::firstName(const std::optional<User> &user)
{
    if (!user || !user->name || user->name->isEmpty())
        return QStringLiteral("Rider");
    return user->name->section(QLatin1Char(' '), 0, 0);
}

// Formats with US English separators and two decimals, then trims trailing zeros and a bare point.
// 1234.5 becomes "1,234.50" and then "1,234.5", and 3.0 becomes "3". NaN and infinities show as 0,
// and a small negative such as -0.001 ("-0.00", trimmed to "-0") also shows as "0".
QString RiderDashboardView::figureText(double value)
{
    if (!std::isfinite(value))
        value = 0;
    QString text = QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Returns an empty note when nothing is queued. With 3 queued, 1 of them for another account, it
// gives "3 collections recorded offline are waiting to be sent (1 for another account)."
QString RiderDashboardView::queuedNote(int queued, int ofOthers)
{
    if (queued <= 0)
        return {};
    QString note = queued == 1 ? QStringLiteral("1 collection recorded offline is waiting to be sent")
                               : QStringLiteral("%1 collections recorded offline are waiting to be sent").arg(queued);
    if (ofOthers > 0)
        note += QStringLiteral(" (%1 for another account)").arg(ofOthers);
    return note + QLatin1Char('.');
}

RiderDashboardScreen::RiderDashboardScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RiderDashboardScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each width change builds a new view, so every view runs the registration and signal wiring
    // below on its own.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new RiderDashboardMobile();
        return new RiderDashboardDesktop();
    }));
}

RiderDashboardView::RiderDashboardView(bool narrow, QWidget *parent) : QWidget(parent), m_narrow(narrow)
{
    setObjectName(narrow ? QStringLiteral("RiderDashboardMobile") : QStringLiteral("RiderDashboardDesktop"));
    Registry &registry = Registry::instance();
    // The dashboard registers its own controller when it is absent. AuthController is looked up
    // only when it is registered, which leaves m_auth null otherwise.
    if (!registry.isRegistered<RiderDashboardController>())
        registry.lazyPut<RiderDashboardController>([] { return std::make_unique<RiderDashboardController>(); });
    m_controller = registry.find<RiderDashboardController>();
    if (registry.isRegistered<AuthController>())
        m_auth = registry.find<AuthController>();

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    // The stack's retry callback asks the controller for a fresh fetch, capturing the guarded
    // pointer rather than `this`.
    m_stack = new DashboardStack([c = m_controller] {
        if (c)
            c->fetchDashboard();
    }, this);
    frame->addWidget(m_stack);

    m_page = new RefreshScrollArea(m_stack);
    m_page->setObjectName(QStringLiteral("dashboardPage"));
    // The refresh area is given a task from refreshOf that it can await, and the task itself copes
    // with a vanished controller.
    m_page->setOnRefresh([c = m_controller] { return refreshOf(c); });
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("dashboardContent"));
    auto *column = new QVBoxLayout(content);
    // The side margins are reduced by the panels' shadow room, so the panel edges rather than
    // their shadows line up with the padding: 24 px wide, 16 px narrow.
    const QMargins room = DashboardPanel::shadowRoom();
    const int pad = narrow ? 16 : 24;
    column->setContentsMargins(pad - room.left(), pad, pad - room.right(), 0);
    column->setSpacing(12);
    column->addWidget(buildHero());
    DashboardPanel *trend = buildTrendPanel();
    DashboardPanel *recent = buildActivitiesPanel();
    // Narrow stacks the two panels. Wide puts them side by side with stretch 5:4, aligned to the
    // top so the shorter panel is not stretched to the taller one's height.
    if (narrow) {
        column->addWidget(trend);
        column->addWidget(recent);
    } else {
        auto *row = new QHBoxLayout();
        row->setSpacing(4);
        row->addWidget(trend, 5, Qt::AlignTop);
        row->addWidget(recent, 4, Qt::AlignTop);
        column->addLayout(row);
    }
    // Leaves 100 px of empty scroll below the last panel before the stretch takes the rest.
    column->addSpacing(100);
    column->addStretch(1);
    m_page->setWidget(content);
    // Neither the content nor the viewport fills its background, so the scroll area shows what
    // lies behind it instead of a solid backdrop.
    content->setAutoFillBackground(false);
    m_page->viewport()->setAutoFillBackground(false);
    m_stack->setPage(m_page);

    if (m_controller) {
        connect(m_controller, &RiderDashboardController::isLoadingChanged, this, &RiderDashboardView::updateState);
        connect(m_controller, &RiderDashboardController::loadErrorChanged, this, &RiderDashboardView::updateState);
        // Only new data clears m_showsCurrent, so updateState fills the page again exactly once.
        // Loading and error changes on their own only switch the stack.
        connect(m_controller, &RiderDashboardController::dashboardDataChanged, this, [this] {
            m_showsCurrent = false;
            updateState();
        });
        connect(m_controller, &RiderDashboardController::collectionRangeChanged, this, &RiderDashboardView::updatePills);
        connect(m_controller, &RiderDashboardController::activitiesRangeChanged, this, &RiderDashboardView::updatePills);
    }
    if (m_auth)
        connect(m_auth, &AuthController::userChanged, this, &RiderDashboardView::updateGreeting);
    if (registry.isRegistered<SyncService>())
        connect(registry.find<SyncService>(), &SyncService::queueChanged, this, &RiderDashboardView::updateQueuedNote);
    // An initial pass, so the view reflects the current user, ranges, queue and load state before
    // any signal arrives.
    updateGreeting();
    updatePills();
    updateQueuedNote();
    updateState();
}

bool RiderDashboardView::isShowingSkeleton() const
{
    return m_stack->state() == DashboardStack::State::Skeleton;
}

bool RiderDashboardView::isShowingFailure() const
{
    return m_stack->state() == DashboardStack::State::Failed;
}

void RiderDashboardView::updateQueuedNote()
{
    Registry &registry = Registry::instance();
    // The SyncService is looked up again on every change. Without it the failure note is cleared.
    SyncService *sync = registry.isRegistered<SyncService>() ? registry.find<SyncService>() : nullptr;
    m_stack->setFailureNote(sync ? queuedNote(sync->queuedCount(), sync->queuedForOthersCount()) : QString());
}

QWidget *RiderDashboardView::buildHero()
{
    QList<DashboardStat> stats;
    for (const Figure &f : figures())
        stats.append({QLatin1String(f.name), m_narrow ? f.narrowTitle : f.wideTitle, f.icon, f.accent,
                      m_narrow ? f.narrowCaption : f.wideCaption, {}, f.suffix});
    m_hero = new DashboardHero(QStringLiteral("Here is your field operations summary."), stats,
                               {{0, QColor(0x1E, 0x3A, 0x8A)}, {0.55, QColor(0x25, 0x63, 0xEB)}, {1, QColor(0x4F, 0x46, 0xE5)}},
                               nullptr, DashboardHero::Figures::Text);
    // Wide, the row of cards sits over the banner's lower edge; narrow, the banner holds the whole column.
    m_hero->arrange(m_narrow ? DashboardHero::Cards::Column : DashboardHero::Cards::Row, m_narrow);
    return m_hero;
}

DashboardPanel *RiderDashboardView::buildTrendPanel()
{
    auto *panel = new DashboardPanel(m_narrow ? QStringLiteral("Trend") : QStringLiteral("Collections Trend"));
    panel->setObjectName(QStringLiteral("collectionsTrendPanel"));
    m_trendPill = new RangePill(trendOptions(m_narrow), panel);
    m_trendPill->setObjectName(QStringLiteral("collectionRangePill"));
    m_trendPill->setOnSelected([c = m_controller](const QString &key) {
        if (c)
            c->updateCollectionRange(key);
    });
    panel->setHeaderControl(m_trendPill);
    // The chart and its empty state share one height, 200 px narrow and 300 px wide, so swapping
    // between them does not make the panel jump.
    const int height = m_narrow ? 200 : 300;
    m_chart = new TrendLineChart(panel);
    m_chart->setObjectName(QStringLiteral("collectionsTrendChart"));
    m_chart->setLineColor(kTrendColor);
    m_chart->setLineWidth(m_narrow ? 3 : 4);
    m_chart->setFixedHeight(height);
    // Axis labels come from litresAxisLabel and only their pixel size depends on width. The lambda
    // captures the flag by value and does not depend on the view.
    m_chart->setValueLabel([narrow = m_narrow](double v) {
        AxisLabel label = litresAxisLabel(v);
        label.pixelSize = narrow ? 10 : 12;
        return label;
    });
    m_chartEmpty = new DashboardEmptyState(QStringLiteral("graph-up-arrow"), QStringLiteral("No Data"), height, panel);
    m_chartEmpty->setObjectName(QStringLiteral("collectionsTrendEmpty"));
    panel->body()->addWidget(m_chart);
    panel->body()->addWidget(m_chartEmpty);
    return panel;
}

DashboardPanel *RiderDashboardView::buildActivitiesPanel()
{
    auto *panel = new DashboardPanel(QStringLiteral("Recent Collections"));
    panel->setObjectName(QStringLiteral("recentCollectionsPanel"));
    m_activitiesPill = new RangePill(activitiesOptions(m_narrow), panel);
    m_activitiesPill->setObjectName(QStringLiteral("activitiesRangePill"));
    m_activitiesPill->setOnSelected([c = m_controller](const QString &key) {
        if (c)
            c->updateActivitiesRange(key);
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

void RiderDashboardView::updateState()
{
    if (!m_controller)
        return;
    // A failure is passed only when the last load failed. The stack weighs it against whether data
    // exists and whether a load is running.
    const std::optional<QString> failure =
        m_controller->lastLoadFailed() ? std::optional(m_controller->loadError()) : std::nullopt;
    const DashboardStack::State state =
        m_stack->present(m_controller->dashboardData().has_value(), m_controller->isLoading(), failure);
    // Filled once per reply: the end of the load that brought it changes nothing on the page.
    if (state != DashboardStack::State::Page || m_showsCurrent)
        return;
    // All three fills read the same reply. m_showsCurrent is set only after they have run.
    updateFigures();
    updateTrend();
    updateActivities();
    m_showsCurrent = true;
}

void RiderDashboardView::updateGreeting()
{
    // Without an AuthController, or with no user, firstName falls back so the greeting reads
    // "Welcome back, Rider!".
    const std::optional<User> user = m_auth ? m_auth->user() : std::nullopt;
    m_hero->setGreeting(QStringLiteral("Welcome back, ") + firstName(user) + QStringLiteral("!"));
}

void RiderDashboardView::updatePills()
{
    if (!m_controller)
        return;
    // Only narrow pills rebuild their options, because only those lists can gain the current key.
    // Wide lists are fixed and are only reselected.
    if (m_narrow) {
        m_trendPill->setOptions(trendOptions(true, m_controller->collectionRange()));
        m_activitiesPill->setOptions(activitiesOptions(true, m_controller->activitiesRange()));
    }
    // The key is selected after the options are set, so it can be found in the list being selected
    // from.
    m_trendPill->setSelectedKey(m_controller->collectionRange());
    m_activitiesPill->setSelectedKey(m_controller->activitiesRange());
}

void RiderDashboardView::updateFigures()
{
    // A missing summary shows zeros. The order of this list must follow figures().
    const RiderDashboardSummary s = m_controller->summary().value_or(RiderDashboardSummary());
    const QList<double> figures{s.totalLitresToday, double(s.farmersVisitedToday), double(s.activeRoutes), s.totalLitresMonth};
    QStringList texts;
    QStringList compact;
    for (double figure : figures) {
        texts.append(figureText(figure));
        // Each figure gets a full text from figureText and a short form from compactNumber, both
        // handed to the hero together.
        compact.append(compactNumber(figure));
    }
    m_hero->setFigureTexts(texts, compact);
}

void RiderDashboardView::updateTrend()
{
    // A missing trend counts as an empty point list, which hides the chart and shows the "No Data"
    // state of the same height.
    const QList<DataPoint> points = m_controller->collectionTrend().value_or(RiderCollectionsTrend()).data;
    m_chart->setVisible(!points.isEmpty());
    m_chartEmpty->setVisible(points.isEmpty());
    m_chart->setPoints(points);
}

void RiderDashboardView::updateActivities()
{
    // The list is cleared first and then rebuilt from scratch on every fill.
    clearListWidget(m_activitiesList);
    // The cast holds because buildActivitiesPanel gave m_activitiesList a QVBoxLayout.
    auto *list = static_cast<QVBoxLayout *>(m_activitiesList->layout());
    const QList<RiderRecentActivity> activities = m_controller->recentActivities();
    if (activities.isEmpty()) {
        auto *empty = new DashboardEmptyState(QStringLiteral("clock-history"), QStringLiteral("No recent collections."), 160,
                                              m_activitiesList);
        empty->setObjectName(QStringLiteral("recentActivitiesEmpty"));
        list->addWidget(empty);
        return;
    }
    for (int i = 0; i < activities.size(); ++i) {
        const RiderRecentActivity &a = activities[i];
        // Gaps go only between rows: narrow uses a separator widget built for index i, wide a 16
        // px space.
        if (i > 0) {
            if (m_narrow)
                list->addWidget(dashboardListSeparator(i));
            else
                list->addSpacing(16);
        }
        // Narrow uses activityTimestampText's default format, while wide spells out the month,
        // day, year and 12-hour time.
        const QString time = m_narrow ? activityTimestampText(a.timestamp)
                                      : activityTimestampText(a.timestamp, QStringLiteral("MMM d, yyyy • h:mm AP"));
        list->addWidget(dashboardActivityRow(a.description, time, kCollectionIcon, kCollectedAccent, m_activitiesList));
    }
}

} // namespace zembora
