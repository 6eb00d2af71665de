/*
 * Builds the reports and analytics page from the operations controller's analytics data.
 * ReportCharts holds stateless helpers that turn that JSON into texts, colours, trend points and
 * an axis scale. ManagerReportsView builds the shared pieces and stores pointers to their widgets;
 * buildBody must run last, because it wires the controller signals and runs refresh and
 * updateState, which write to those widgets. The desktop and mobile classes only arrange the same
 * pieces at different sizes. ManagerReportsScreen swaps between them at the desktop breakpoint and
 * reports its visibility to the controller.
 */
#include "screens/manager/operations/manager_reports_screen.h"

#include <QDate>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "controllers/manager/manager_operations_controller.h"
#include "platform/registry.h"
#include "platform/spinner.h"
#include "responsive/responsive.h"
#include "theme/app_theme.h"
#include "utils/compact_number.h"
#include "utils/json_readers.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard/range_pill.h"
#include "widgets/dashboard/ring_chart.h"
#include "widgets/lists/failed_state.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

const QColor kBlue = QColor::fromRgba(0xFF2196F3);
const QColor kGreen = QColor::fromRgba(0xFF4CAF50);
const QColor kOrange = QColor::fromRgba(0xFFFF9800);
const QString kTitle = QStringLiteral("Reports & Analytics");

// The colour is taken by value, so the caller's colour is untouched; only the alpha of the
// returned copy changes.
QColor tinted(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

// An icon on a rounded tile tinted with its colour.
class IconTile : public QWidget {
public:
    IconTile(const QString &icon, const QColor &color, int size, QWidget *parent) : QWidget(parent), m_color(color)
    {
        setFixedSize(size, size);
        // The glyph is drawn at half the tile size, but its view covers the whole tile. The tinted
        // rounded background is painted beneath it in paintEvent.
        auto *glyph = new IconView(icon, size / 2, color, this);
        glyph->setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The tint is stronger on the dark theme, with alpha 0.22 against 0.12 on the light one.
        p.setBrush(tinted(m_color, theme().dark ? 0.22 : 0.12));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    QColor m_color;
};

// Wraps content in a frameless, transparent scroll area that stretches the content to its width
// and never scrolls sideways. setWidget makes the area own the content.
QScrollArea *transparentScroll(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace

// --- Chart computations ---

QJsonArray ReportCharts::entries(const QJsonObject &data, const QString &key)
{
    const QJsonValue v = data.value(key);
    // A missing key or any non-array value gives an empty array, so callers can count and loop
    // without checking.
    return v.isArray() ? v.toArray() : QJsonArray();
}

double ReportCharts::chartValue(const QJsonValue &total)
{
    const std::optional<double> value = doubleFromJson(total);
    // Values that doubleFromJson cannot read, and NaN or infinities, all become 0. The charts
    // therefore only ever get finite numbers.
    return value && std::isfinite(*value) ? *value : 0.0;
}

QString ReportCharts::receivedText(const QJsonValue &value)
{
    return json::valueText(value);
}

QString ReportCharts::totalVolumeText(const QJsonObject &data)
{
    const QJsonValue v = data.value(QStringLiteral("totalLitres"));
    // A missing or null total shows as "0 L". Any other value is shown as its received text
    // followed by " L".
    return (v.isUndefined() || v.isNull() ? QStringLiteral("0") : receivedText(v)) + QStringLiteral(" L");
}

QColor ReportCharts::sliceColor(int index)
{
    static const QColor colors[] = {kBlue,
                                    kGreen,
                                    kOrange,
                                    QColor::fromRgba(0xFF9C27B0), // purple
                                    QColor::fromRgba(0xFFF44336), // red
                                    QColor::fromRgba(0xFF009688)}; // teal
    constexpr int count = int(std::size(colors));
    // The double modulo keeps any index in range. With six colours, index 7 gives 1 and index -1
    // gives 5, so colours repeat after the sixth slice.
    return colors[((index % count) + count) % count];
}

QString ReportCharts::legendText(const QJsonValue &entry, const QString &labelKey)
{
    const QJsonObject o = entry.toObject();
    const QJsonValue label = o.value(labelKey);
    const QJsonValue total = o.value(QStringLiteral("total"));
    // A missing or null label reads "Unknown". Only a missing total reads "0"; a null total is
    // passed on as received. For example, label "North" with total 40 gives "North (40 L)" when
    // the total's text is "40".
    const QString name = label.isUndefined() || label.isNull() ? QStringLiteral("Unknown") : receivedText(label);
    const QString amount = total.isUndefined() ? QStringLiteral("0") : receivedText(total);
    return name + QStringLiteral(" (") + amount + QStringLiteral(" L)");
}

QList<DataPoint> ReportCharts::trendPoints(const QJsonArray &trend)
{
    QList<DataPoint> points;
    points.reserve(trend.size());
    for (const QJsonValue &v : trend) {
        const QJsonObject o = v.toObject();
        const QJsonValue date = o.value(QStringLiteral("date"));
        // A non-string date gives an empty label. dayLabel then finds no valid date and leaves
        // that tick blank.
        points.append(DataPoint{date.isString() ? date.toString() : QString(), chartValue(o.value(QStringLiteral("total")))});
    }
    return points;
}

TrendScale ReportCharts::trendScale(const QList<DataPoint> &points)
{
    // largest starts at 0, so an empty or all-negative series scales as if its top value were 0.
    double largest = 0;
    for (const DataPoint &p : points)
        if (std::isfinite(p.amount))
            largest = std::max(largest, p.amount);
    TrendScale scale;
    // A single point gets a unit-wide x range centred on it. n points span 0 to n-1, with a
    // minimum of 1, so an empty list still has a non-zero range.
    if (points.size() == 1) {
        scale.xMin = -0.5;
        scale.xMax = 0.5;
    } else {
        scale.xMin = 0;
        scale.xMax = std::max<double>(1.0, double(points.size() - 1));
    }
    // The top has 20% headroom above the largest value: a largest of 50 gives a top of 60 and a
    // grid step of 10. With no positive value, both the top and the step are 1.
    scale.top = largest > 0 ? largest * 1.2 : 1.0;
    scale.step = largest / 5 > 0 ? largest / 5 : 1.0;
    return scale;
}

QString ReportCharts::dayLabel(const QList<DataPoint> &points, double axisValue)
{
    if (!std::isfinite(axisValue))
        return {};
    // The axis value is truncated toward zero to pick a point. A value of 2.7 reads point 2, and
    // -0.5 truncates to zero, so on the single-point range from -0.5 to 0.5 every tick reads point
    // 0.
    const double index = std::trunc(axisValue);
    if (index < 0 || index >= double(points.size()))
        return {};
    // Only the first ten characters are parsed, so a timestamp with a time part still reads by its
    // date. The result is day/month without zero padding.
    const QDate date = QDate::fromString(points[qsizetype(index)].label.left(10), Qt::ISODate);
    if (!date.isValid())
        return {};
    return QString::number(date.day()) + QLatin1Char('/') + QString::number(date.month());
}

QString ReportCharts::valueLabel(double axisValue)
{
    if (!std::isfinite(axisValue))
        return QStringLiteral("0");
    // Beyond a million billions the digits give way to the compact form.
    if (std::fabs(axisValue) >= 1e15)
        return compactNumber(axisValue);
    // Smaller values are cut to whole numbers, so a tick at 12.8 shows 12 and one at -3.9 shows
    // -3.
    return QString::number(qint64(std::trunc(axisValue)));
}

// --- Shared view ---

ManagerReportsView::ManagerReportsView(const Sizes &sizes, QWidget *parent)
    : QWidget(parent), m_controller(Registry::instance().find<ManagerOperationsController>()), m_sizes(sizes)
{
}

bool ManagerReportsView::isShowingSpinner() const
{
    // Both state checks are false until buildBody has created the stack.
    return m_stack && m_stack->currentWidget() == m_spinnerPage;
}

bool ManagerReportsView::isShowingFailure() const
{
    return m_stack && m_stack->currentWidget() == m_failedPage;
}

RangePill *ManagerReportsView::buildPeriodSelector()
{
    QList<RangeOption> options;
    for (const QString &period : ManagerOperationsController::periods())
        options.append(RangeOption{period, period});
    m_selector = new RangePill(options, this);
    m_selector->setObjectName(QStringLiteral("periodSelector"));
    // The handler checks the captured controller on each selection, so a choice made after the
    // controller is gone does nothing.
    m_selector->setOnSelected([c = m_controller](const QString &period) {
        if (c)
            c->updateAnalyticsPeriod(period);
    });
    return m_selector;
}

QWidget *ManagerReportsView::buildSummaryCard(Summary which)
{
    struct Look {
        const char *name;
        const char *title;
        const char *icon;
        QColor color;
    };
    // Picks the name, title, icon and colour. Any value other than Volume or Routes gets the
    // Sessions look.
    const Look look = which == Summary::Volume   ? Look{"totalVolume", "Total Volume", "droplet", kBlue}
                      : which == Summary::Routes ? Look{"totalRoutes", "Total Routes", "signpost-split", kGreen}
                                                 : Look{"sessions", "Sessions", "clock", kOrange};
    const QString name = QLatin1String(look.name);
    const QString icon = QLatin1String(look.icon);
    const QColor color = look.color;
    const QString title = QLatin1String(look.title);
    auto *card = new SurfaceCard();
    card->setObjectName(name + QStringLiteral("Card"));
    stylePanelCard(card);
    const QMargins room = DashboardPanel::shadowRoom();

    auto *titleLabel = new TextLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("summaryTitle"));
    titleLabel->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    // The value label starts empty; refresh fills it through the pointer stored at the end of this
    // method.
    auto *value = new TextLabel(QString(), card);
    value->setObjectName(name + QStringLiteral("Value"));
    value->setTextStyle(m_sizes.compact ? 20 : 24, QFont::Bold);
    value->setElideMode(Qt::ElideRight);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(value);

    // The compact layout stacks the icon above the texts, while the wide layout puts it beside
    // them, vertically centred.
    QBoxLayout *box = m_sizes.compact ? static_cast<QBoxLayout *>(new QVBoxLayout(card)) : new QHBoxLayout(card);
    box->setContentsMargins(room + (m_sizes.compact ? QMargins(16, 16, 16, 16) : QMargins(20, 18, 20, 18)));
    box->setSpacing(m_sizes.compact ? 12 : 16);
    box->addWidget(new IconTile(icon, color, m_sizes.compact ? 40 : 48, card), 0,
                   m_sizes.compact ? Qt::AlignLeft : Qt::AlignVCenter);
    box->addLayout(texts, 1);

    (which == Summary::Volume ? m_volume : which == Summary::Routes ? m_routes : m_sessions) = value;
    return card;
}

QWidget *ManagerReportsView::buildTrendChart()
{
    auto *panel = new DashboardPanel(QStringLiteral("Volume Trend"));
    panel->setObjectName(QStringLiteral("trendCard"));
    const QMargins room = DashboardPanel::shadowRoom();
    // The panel's height is fixed to the size from Sizes plus the shadow room above and below.
    panel->setFixedHeight(m_sizes.trendHeight + room.top() + room.bottom());
    m_trend = new TrendLineChart(panel);
    m_trend->setObjectName(QStringLiteral("trendChart"));
    m_trend->setLineColor(kBlue);
    m_trend->setLineWidth(2);
    m_trend->setSmooth(false);
    // The chart takes its axis range and grid step from trendScale, and its tick texts from the
    // two label helpers below.
    m_trend->setScale(ReportCharts::trendScale);
    m_trend->setValueLabel([](double v) {
        AxisLabel label;
        label.text = ReportCharts::valueLabel(v);
        return label;
    });
    m_trend->setDayLabel([](const QList<DataPoint> &points, double v) {
        AxisLabel label;
        label.text = ReportCharts::dayLabel(points, v);
        label.gap = 8;
        return label;
    });
    m_trend->setTooltipText([](const DataPoint &p) {
        // The tooltip shows the raw date label, a line break, then the amount with up to 12
        // significant digits and " L".
        return p.label + QLatin1Char('\n') + QString::number(p.amount, 'g', 12) + QStringLiteral(" L");
    });
    // The grid line is grey at alpha 70 and one cosmetic pixel wide, so its width ignores
    // transforms, with 5-on, 5-off dashes.
    QPen grid(QColor(0x9E, 0x9E, 0x9E, 70), 1);
    grid.setCosmetic(true);
    grid.setDashPattern({5, 5});
    m_trend->setGridPen(grid);
    // The chart and the empty state share the panel body, and refresh keeps exactly one of them
    // visible.
    m_trendEmpty = new DashboardEmptyState(QStringLiteral("graph-up"), QStringLiteral("No data for this period"), 0, panel);
    m_trendEmpty->setObjectName(QStringLiteral("trendEmpty"));
    panel->body()->addWidget(m_trend, 1);
    panel->body()->addWidget(m_trendEmpty, 1);
    return panel;
}

QWidget *ManagerReportsView::buildPieChart(const QString &title, const QString &labelKey, const QString &name)
{
    auto *panel = new DashboardPanel(title);
    panel->setObjectName(name + QStringLiteral("Card"));
    const QMargins room = DashboardPanel::shadowRoom();
    panel->setFixedHeight(m_sizes.breakdownHeight + room.top() + room.bottom());

    Breakdown b;
    // The data key follows the name: "route" reads routeBreakdown, and any other name reads
    // sessionBreakdown.
    b.dataKey = name == QLatin1String("route") ? QStringLiteral("routeBreakdown") : QStringLiteral("sessionBreakdown");
    b.labelKey = labelKey;
    b.filled = new QWidget(panel);
    auto *row = new QHBoxLayout(b.filled);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m_sizes.compact ? 12 : 20);
    b.chart = new RingChart(b.filled);
    b.chart->setObjectName(name + QStringLiteral("Chart"));
    if (m_sizes.compact) {
        // A narrow card gives the legend the room: its texts are long, the ring reads at any size.
        b.chart->setFixedWidth(120);
        row->addWidget(b.chart);
    } else {
        row->addWidget(b.chart, 1);
    }
    // The legend is created without a parent; transparentScroll hands it to the scroll area, which
    // then owns it.
    b.legend = new QWidget();
    b.legend->setObjectName(name + QStringLiteral("Legend"));
    auto *legendColumn = new QVBoxLayout(b.legend);
    legendColumn->setContentsMargins(0, 0, 4, 0);
    legendColumn->setSpacing(10);
    QScrollArea *legendScroll = transparentScroll(b.legend, b.filled);
    row->addWidget(legendScroll, 1);
    b.empty = new DashboardEmptyState(QStringLiteral("pie-chart"), QStringLiteral("No data"), 0, panel);
    b.empty->setObjectName(name + QStringLiteral("Empty"));
    panel->body()->addWidget(b.filled, 1);
    panel->body()->addWidget(b.empty, 1);
    // The Breakdown is stored by value with its widget pointers, and refresh fills each stored
    // breakdown in build order.
    m_breakdowns.append(b);
    return panel;
}

QWidget *ManagerReportsView::buildStaleNote()
{
    m_staleNote = new TextLabel(QString());
    m_staleNote->setObjectName(QStringLiteral("staleNote"));
    m_staleNote->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    m_staleNote->setWordWrap(true);
    const QMargins room = DashboardPanel::shadowRoom();
    m_staleNote->setContentsMargins(room.left(), 0, room.right(), 8);
    m_staleNote->hide();
    return m_staleNote;
}

QWidget *ManagerReportsView::buildBody(QWidget *content)
{
    auto *body = new QWidget(this);
    m_stack = new QStackedLayout(body);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_spinnerPage = new QWidget(body);
    auto *center = new QVBoxLayout(m_spinnerPage);
    auto *spinner = new Spinner(m_spinnerPage);
    spinner->setObjectName(QStringLiteral("reportsSpinner"));
    center->addWidget(spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(m_spinnerPage);

    // The failed state in a panel card where the figures would be, at the content's margins.
    m_failedPage = new QWidget(body);
    m_failedPage->setObjectName(QStringLiteral("reportsFailedPage"));
    auto *failedColumn = new QVBoxLayout(m_failedPage);
    const QMargins room = DashboardPanel::shadowRoom();
    const int pad = m_sizes.compact ? 16 : 24;
    // The shadow room is taken off the sides, so the card's visible edge sits at the content
    // padding: 16 on compact, 24 on wide.
    failedColumn->setContentsMargins(pad - room.left(), m_sizes.compact ? 8 : 0, pad - room.right(), pad);
    auto *card = new SurfaceCard(m_failedPage);
    card->setObjectName(QStringLiteral("reportsFailedCard"));
    stylePanelCard(card);
    auto *inCard = new QVBoxLayout(card);
    inCard->setContentsMargins(room + QMargins(0, 8, 0, 8));
    // Retry asks the controller for the analytics again only while the controller still exists.
    m_failed = new ListFailedState([c = m_controller] {
        if (c)
            c->fetchAnalytics();
    }, 280, card);
    inCard->addWidget(m_failed);
    failedColumn->addWidget(card);
    failedColumn->addStretch(1);
    m_stack->addWidget(m_failedPage);
    // The stack holds the spinner, failed and content pages in that order, and updateState picks
    // the one to show.
    m_contentPage = transparentScroll(content, body);
    m_contentPage->setObjectName(QStringLiteral("reportsContent"));
    m_stack->addWidget(m_contentPage);

    if (m_controller) {
        // Data changes refill the figures. Changes to loading, period or error only re-pick the
        // page, the selector key and the stale note.
        connect(m_controller, &ManagerOperationsController::analyticsDataChanged, this, &ManagerReportsView::refresh);
        connect(m_controller, &ManagerOperationsController::isAnalyticsLoadingChanged, this, &ManagerReportsView::updateState);
        connect(m_controller, &ManagerOperationsController::selectedPeriodChanged, this, &ManagerReportsView::updateState);
        connect(m_controller, &ManagerOperationsController::analyticsErrorChanged, this, &ManagerReportsView::updateState);
    }
    // Both run once here, so the figures and the page match the controller's state before any
    // signal arrives.
    refresh();
    updateState();
    return body;
}

void ManagerReportsView::updateState()
{
    if (!m_controller)
        return;
    if (m_selector)
        m_selector->setSelectedKey(m_controller->selectedPeriod());
    // Figures kept from an earlier load say which period they belong to while the latest load has failed.
    const bool stale = m_controller->analyticsFailed() && m_controller->hasAnalytics();
    // For example, after a failed reload the note reads "Showing " plus the loaded period, then
    // the error text. The selected period may already differ from the loaded one.
    m_staleNote->setPlainText(stale ? QStringLiteral("Showing %1. The latest load failed: %2")
                                          .arg(m_controller->loadedPeriod(), m_controller->analyticsError())
                                    : QString());
    m_staleNote->setVisible(stale);
    m_failed->setText(m_controller->analyticsError());
    // Loading takes priority over failure, and failure over content, so a reload shows the spinner
    // even when earlier figures exist.
    m_stack->setCurrentWidget(m_controller->isAnalyticsLoading()            ? m_spinnerPage
                              : m_controller->showsAnalyticsFailedState() ? m_failedPage
                                                                          : m_contentPage);
}

void ManagerReportsView::refresh()
{
    // With no controller everything reads from an empty object: "0 L", counts of 0, and the empty
    // states.
    const QJsonObject data = m_controller ? m_controller->analyticsData() : QJsonObject();
    m_volume->setPlainText(ReportCharts::totalVolumeText(data));
    // The Routes and Sessions cards show the number of breakdown entries, not a sum of their
    // totals.
    m_routes->setPlainText(QString::number(ReportCharts::entries(data, QStringLiteral("routeBreakdown")).size()));
    m_sessions->setPlainText(QString::number(ReportCharts::entries(data, QStringLiteral("sessionBreakdown")).size()));

    const QList<DataPoint> points = ReportCharts::trendPoints(ReportCharts::entries(data, QStringLiteral("trend")));
    m_trend->setVisible(!points.isEmpty());
    m_trendEmpty->setVisible(points.isEmpty());
    // The points are set even when empty, so a hidden chart keeps no figures from an earlier load.
    m_trend->setPoints(points);

    for (Breakdown &b : m_breakdowns)
        fillBreakdown(b, ReportCharts::entries(data, b.dataKey));
}

void ManagerReportsView::fillBreakdown(Breakdown &b, const QJsonArray &list)
{
    b.filled->setVisible(!list.isEmpty());
    b.empty->setVisible(list.isEmpty());
    QList<RingChart::Slice> slices;
    QLayout *column = b.legend->layout();
    // Clears the legend: every layout item is removed and its widget is deleted later. Old rows
    // can still be on screen until the event loop runs.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // An expanding spacer before the rows and another after them keep the rows vertically centred.
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    for (int i = 0; i < list.size(); ++i) {
        const QColor color = ReportCharts::sliceColor(i);
        // The slice and the legend row share index i, so the ring colours and the legend colours
        // match.
        slices.append({ReportCharts::chartValue(list[i].toObject().value(QStringLiteral("total"))), color});
        QWidget *row = dashboardLegendItem(color, ReportCharts::legendText(list[i], b.labelKey));
        row->setObjectName(QStringLiteral("legendRow"));
        if (auto *text = row->findChild<TextLabel *>()) {
            text->setObjectName(QStringLiteral("legendText"));
            text->setTextStyle(m_sizes.compact ? 12 : 13)->setColorRole([](const AppTheme &t) { return t.text; });
            // Long names are cut on the narrow layout and wrap on the wide one.
            if (m_sizes.compact)
                text->setElideMode(Qt::ElideRight);
        }
        column->addWidget(row);
    }
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    b.chart->setSlices(slices);
}

// --- Layouts ---

ManagerReportsDesktop::ManagerReportsDesktop(QWidget *parent)
    : ManagerReportsView(Sizes{false, 400, 300}, parent)
{
    // Desktop layout: a title with the period selector on one header row, three summary cards side
    // by side, the trend chart, then the two breakdowns side by side.
    setObjectName(QStringLiteral("ManagerReportsDesktop"));
    const QMargins room = DashboardPanel::shadowRoom();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QHBoxLayout();
    header->setContentsMargins(24, 24, 24, 12);
    header->setSpacing(16);
    auto *title = new TextLabel(kTitle, this);
    title->setObjectName(QStringLiteral("reportsTitle"));
    title->setTextStyle(24, QFont::Bold);
    title->setWordWrap(false);
    header->addWidget(title, 1, Qt::AlignVCenter);
    header->addWidget(buildPeriodSelector(), 0, Qt::AlignVCenter);
    outer->addLayout(header);

    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    // The cards' shadow room sits inside the margins, so their edges line up with the header.
    column->setContentsMargins(24 - room.left(), 0, 24 - room.right(), 16);
    column->setSpacing(0);
    column->addWidget(buildStaleNote());
    auto *summary = new QHBoxLayout();
    summary->setSpacing(0);
    summary->addWidget(buildSummaryCard(Summary::Volume), 1);
    summary->addWidget(buildSummaryCard(Summary::Routes), 1);
    summary->addWidget(buildSummaryCard(Summary::Sessions), 1);
    column->addLayout(summary);
    column->addWidget(buildTrendChart());
    auto *pies = new QHBoxLayout();
    pies->setSpacing(0);
    pies->addWidget(buildPieChart(QStringLiteral("Route Breakdown"), QStringLiteral("route_name"), QStringLiteral("route")), 1);
    pies->addWidget(buildPieChart(QStringLiteral("Session Breakdown"), QStringLiteral("session"), QStringLiteral("session")), 1);
    column->addLayout(pies);
    column->addStretch(1);
    outer->addWidget(buildBody(content), 1);
    // The selector's edge stays in line with the cards' when the page's scroll bar takes its room.
    QScrollBar *bar = contentScroll()->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [header, bar](int, int max) {
        // The right margin grows by the scroll bar's width only while the page can scroll, that is
        // while max is above 0.
        header->setContentsMargins(24, 24, 24 + (max > 0 ? bar->sizeHint().width() : 0), 12);
    });
}

ManagerReportsMobile::ManagerReportsMobile(QWidget *parent) : ManagerReportsView(Sizes{true, 300, 250}, parent)
{
    // Mobile layout: a fixed 56-high title bar, then a full-width selector, the volume card, the
    // two count cards side by side, the trend chart and the stacked breakdowns, all in one scroll.
    setObjectName(QStringLiteral("ManagerReportsMobile"));
    const QMargins room = DashboardPanel::shadowRoom();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("reportsAppBar"));
    bar->setFixedHeight(56);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 0, 16, 0);
    auto *title = new TextLabel(kTitle, bar);
    title->setObjectName(QStringLiteral("reportsTitle"));
    title->setTextStyle(18, QFont::DemiBold);
    title->setWordWrap(false);
    barRow->addWidget(title, 1, Qt::AlignVCenter);
    outer->addWidget(bar);

    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    // The side margins subtract the shadow room so card edges sit 16 from the sides. The selector
    // row adds the room back so the selector lines up with those edges.
    column->setContentsMargins(16 - room.left(), 8, 16 - room.right(), 0);
    column->setSpacing(0);
    RangePill *selector = buildPeriodSelector();
    selector->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    selector->setFixedHeight(44);
    auto *selectorRow = new QHBoxLayout();
    selectorRow->setContentsMargins(room.left(), 0, room.right(), 6);
    selectorRow->addWidget(selector);
    column->addLayout(selectorRow);
    column->addWidget(buildStaleNote());
    column->addWidget(buildSummaryCard(Summary::Volume));
    auto *counts = new QHBoxLayout();
    counts->setSpacing(0);
    counts->addWidget(buildSummaryCard(Summary::Routes), 1);
    counts->addWidget(buildSummaryCard(Summary::Sessions), 1);
    column->addLayout(counts);
    column->addWidget(buildTrendChart());
    column->addWidget(buildPieChart(QStringLiteral("Route Breakdown"), QStringLiteral("route_name"), QStringLiteral("route")));
    column->addWidget(buildPieChart(QStringLiteral("Session Breakdown"), QStringLiteral("session"), QStringLiteral("session")));
    column->addSpacing(80);
    column->addStretch(1);
    outer->addWidget(buildBody(content), 1);
}

// --- Screen ---

ManagerReportsScreen::ManagerReportsScreen(QWidget *parent)
    : QWidget(parent), m_controller(Registry::instance().find<ManagerOperationsController>())
{
    setObjectName(QStringLiteral("ManagerReportsScreen"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // The watcher rebuilds whenever the width class changes, and the first build uses the current
    // class.
    m_watcher = new BreakpointWatcher(this, [this](WidthClass c) { build(c == WidthClass::Desktop); });
    build(m_watcher->widthClass() == WidthClass::Desktop);
}

ManagerReportsScreen::~ManagerReportsScreen()
{
    // Destroying the screen also tells the controller that the reports are no longer shown.
    if (m_controller)
        m_controller->setReportsShown(false);
}

void ManagerReportsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_controller)
        m_controller->setReportsShown(true);
    // The width class is re-checked on each show; build does nothing when the mode has not
    // changed.
    build(Responsive::isDesktop(this));
}

void ManagerReportsScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window still shows the reports.
    if (m_controller && !event->spontaneous())
        m_controller->setReportsShown(false);
}

void ManagerReportsScreen::build(bool desktop)
{
    // m_mode holds the last built mode as 0 or 1. A repeat call for the same mode keeps the
    // current layout and its widgets.
    if (m_mode == int(desktop))
        return;
    m_mode = int(desktop);
    // Deleting the old layout destroys its widgets and their connections. The new layout connects
    // afresh and reads the controller's current state in buildBody.
    delete m_current;
    m_current = desktop ? static_cast<QWidget *>(new ManagerReportsDesktop(this)) : new ManagerReportsMobile(this);
    layout()->addWidget(m_current);
}

} // namespace zembora
