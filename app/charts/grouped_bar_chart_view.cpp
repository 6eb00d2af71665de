/*
 * Draws groups of bars, each with its own width, colour and corner radius, over a chart whose
 * invisible bar sets only fix the value scale and the group positions. setGroups stores the data,
 * rebuilds the sets and the six-tick value axis, and restarts a grow clock. drawForeground then
 * paints each bar from barSceneRect, scaled by the eased clock progress, and dims every bar but
 * the hovered one. Mouse moves hit-test the same rectangles to pick the hovered bar, and a bubble
 * from the tooltip function is drawn above it.
 */
#include "chart_views.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChartView>
#include <QEasingCurve>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "chart_bubble.h"
#include "chart_view_base.h"
#include "utils/compact_number.h"

namespace zembora::charts {

namespace {

// Horizontal gap in pixels between neighbouring bars of a group, before the whole group is scaled
// down to fit its slot.
constexpr qreal kBarGap = 2;

class QtGroupedBarChartView final : public ChartViewBase, public GroupedBarChartView {
public:
    QtGroupedBarChartView(ChartHost &host, QWidget *parent);

    QWidget *view() override { return this; }
    QChartView *chartView() override { return this; }
    void setGroups(const QList<BarGroup> &groups, double axisTop) override;
    const QList<BarGroup> &groups() const override { return m_groups; }
    double axisTop() const override { return m_top; }
    QStringList valueLabels() const override;
    QBarSeries *series() const override { return m_series; }
    void setValueLabel(LabelFunction label) override;
    void setTooltipText(TooltipFunction text) override;
    std::optional<std::pair<int, int>> hoveredBar() const override { return m_hovered; }
    void hoverBar(std::optional<std::pair<int, int>> bar) override;
    QRectF barRect(int group, int bar) const override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void restyle() override;
    void forgetHover() override { hoverBar(std::nullopt); }

private:
    void rebuild();
    QRectF barSceneRect(int group, int bar, double growth) const;

    ChartHost &m_host;
    QList<BarGroup> m_groups;
    double m_top = 100000;
    LabelFunction m_valueLabel;
    TooltipFunction m_tooltip;
    QBarSeries *m_series = nullptr;
    QBarCategoryAxis *m_x = nullptr;
    QCategoryAxis *m_y = nullptr;
    // Clock for the grow-in; while it runs, its eased progress multiplies every bar's height.
    std::unique_ptr<ChartClock> m_grow;
    std::optional<std::pair<int, int>> m_hovered;
};

} // namespace

QtGroupedBarChartView::QtGroupedBarChartView(ChartHost &host, QWidget *parent)
    : ChartViewBase(parent), m_host(host)
{
    setMouseTracking(true);
    m_valueLabel = compactAxisLabel;
    m_tooltip = [](int, int, double value) { return groupedNumber(roundClamped(value)); };

    QChart *chart = this->chart();
    chart->setMargins(QMargins(0, 8, 8, 0));

    // The bar sets hold the values and fix the geometry; the bars themselves are painted over them, with
    // their rounded corners and fixed widths.
    m_series = new QBarSeries();
    m_series->setBarWidth(0.6);
    chart->addSeries(m_series);
    m_x = new QBarCategoryAxis();
    m_x->setLabelsVisible(false);
    m_x->setGridLineVisible(false);
    m_x->setLineVisible(false);
    m_y = new QCategoryAxis();
    m_y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_y->setLineVisible(false);
    chart->addAxis(m_x, Qt::AlignBottom);
    chart->addAxis(m_y, Qt::AlignLeft);
    m_series->attachAxis(m_x);
    m_series->attachAxis(m_y);

    // Each tick of the 650 ms clock only repaints the viewport, because the visible bars are
    // painted in drawForeground and not by the series.
    m_grow = m_host.newClock(viewport(), 650, [this] { viewport()->update(); });
    restyle();
    rebuild();
}

void QtGroupedBarChartView::setGroups(const QList<BarGroup> &groups, double axisTop)
{
    // Unchanged groups and top return early, so repeated updates neither clear the hover nor
    // replay the grow-in.
    if (groups == m_groups && axisTop == m_top)
        return;
    m_groups = groups;
    m_top = axisTop > 0 && std::isfinite(axisTop) ? axisTop : 1;
    m_hovered.reset();
    rebuild();
    m_grow->start();
}

void QtGroupedBarChartView::setValueLabel(LabelFunction label)
{
    m_valueLabel = std::move(label);
    rebuild();
}

void QtGroupedBarChartView::setTooltipText(TooltipFunction text)
{
    m_tooltip = std::move(text);
}

QStringList QtGroupedBarChartView::valueLabels() const
{
    QStringList out;
    for (const QString &l : m_y->categoriesLabels())
        out.append(l);
    return out;
}

void QtGroupedBarChartView::restyle()
{
    // The label function's result for 0 serves as the sample for the font size and colour of every
    // value label; with no function set, a default AxisLabel is used.
    const AxisLabel sample = m_valueLabel ? m_valueLabel(0) : AxisLabel();
    m_y->setLabelsFont(m_host.font(sample.pixelSize));
    m_y->setLabelsColor(sample.color);
    m_y->setGridLinePen(chartGridLine());
}

void QtGroupedBarChartView::rebuild()
{
    m_series->clear();
    int bars = 0;
    for (const BarGroup &g : m_groups)
        bars = std::max(bars, int(g.bars.size()));
    // One set per bar position, as many as the largest group has bars. Groups with fewer bars get
    // 0 in the missing places: groups of 3 and 1 bars give three sets, and the second and third
    // hold 0 for the short group.
    for (int b = 0; b < bars; ++b) {
        auto *set = new QBarSet(QString::number(b));
        set->setColor(Qt::transparent);
        set->setBorderColor(Qt::transparent);
        for (const BarGroup &g : m_groups)
            set->append(b < g.bars.size() ? g.bars[b].value : 0.0);
        m_series->append(set);
    }
    QStringList categories;
    for (const BarGroup &g : m_groups)
        categories.append(QString::number(g.x));
    m_x->clear();
    m_x->append(categories);

    for (const QString &label : m_y->categoriesLabels())
        m_y->remove(label);
    // Five equal steps from 0 to the top, six labels in all: a top of 500 puts ticks at 0, 100,
    // 200, 300, 400 and 500.
    const double step = m_top / 5;
    // A start just below 0 makes the first category end at 0, so 0 gets a label too.
    m_y->setStartValue(-m_top * 1e-9);
    for (int i = 0; i <= 5; ++i) {
        const double v = step * i;
        m_y->append(m_valueLabel ? m_valueLabel(v).text : QString::number(v), v);
    }
    m_y->setRange(0, m_top);
    restyle();
    viewport()->update();
}

// Centres the group on its category, lays its bars left to right with kBarGap between them, and
// sets the height to the clamped value times growth. For example, widths 10 and 14 make a group of
// 26. With a slot of 30, 0.8 of it is 24, so the scale is 24/26, and the second bar starts
// (10+2)·24/26 ≈ 11.1 from the group's left edge.
QRectF QtGroupedBarChartView::barSceneRect(int group, int bar, double growth) const
{
    const BarGroup &g = m_groups[group];
    const ChartBar &b = g.bars[bar];
    qreal groupWidth = 0;
    for (const ChartBar &each : g.bars)
        groupWidth += each.width;
    groupWidth += kBarGap * (g.bars.size() - 1);
    qreal left = 0;
    for (int i = 0; i < bar; ++i)
        left += g.bars[i].width + kBarGap;
    // Non-finite values are drawn as 0, and values above the axis top are cut at it.
    const double value = std::clamp(std::isfinite(b.value) ? b.value : 0.0, 0.0, m_top) * growth;
    const QPointF base = chart()->mapToScene(chart()->mapToPosition(QPointF(group, 0), m_series));
    const QPointF top = chart()->mapToScene(chart()->mapToPosition(QPointF(group, value), m_series));
    // Narrower bars when the groups would not fit their share of the width.
    const qreal slot = chart()->mapToPosition(QPointF(group + 0.5, 0), m_series).x()
        - chart()->mapToPosition(QPointF(group - 0.5, 0), m_series).x();
    // A group with zero total width keeps scale 1 rather than dividing by zero; the scale never
    // exceeds 1, so bars only ever shrink.
    const qreal scale = groupWidth > 0 ? std::min<qreal>(1.0, slot * 0.8 / groupWidth) : 1.0;
    const qreal x = base.x() - groupWidth * scale / 2 + left * scale;
    return QRectF(QPointF(x, top.y()), QPointF(x + b.width * scale, base.y()));
}

QRectF QtGroupedBarChartView::barRect(int group, int bar) const
{
    if (group < 0 || group >= m_groups.size() || bar < 0 || bar >= m_groups[group].bars.size())
        return {};
    // Uses the full height, ignoring the grow-in, and maps the scene rectangle into view
    // coordinates.
    return mapFromScene(barSceneRect(group, bar, 1.0)).boundingRect();
}

void QtGroupedBarChartView::hoverBar(std::optional<std::pair<int, int>> bar)
{
    if (bar == m_hovered)
        return;
    m_hovered = bar;
    viewport()->update();
}

void QtGroupedBarChartView::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    const QPointF pos = event->position();
    std::optional<std::pair<int, int>> found;
    // Takes the first bar whose padded rectangle holds the pointer, scanning groups and then bars
    // in order; if no bar is hit, the hover clears.
    for (int g = 0; g < m_groups.size() && !found; ++g)
        for (int b = 0; b < m_groups[g].bars.size(); ++b) {
            QRectF r = barRect(g, b);
            // Short bars stay easy to point at.
            if (r.height() < 12)
                r.setTop(r.bottom() - 12);
            if (r.adjusted(-1, 0, 1, 0).contains(pos)) {
                found = std::make_pair(g, b);
                break;
            }
        }
    hoverBar(found);
}

void QtGroupedBarChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    // While the clock runs, its progress eased by OutCubic scales every bar's height; once it
    // stops, bars are drawn at full height.
    const double growth = m_grow->isRunning() ? QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_grow->value()) : 1.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (int g = 0; g < m_groups.size(); ++g) {
        for (int b = 0; b < m_groups[g].bars.size(); ++b) {
            const ChartBar &bar = m_groups[g].bars[b];
            const QRectF r = barSceneRect(g, b, growth);
            // Bars with practically no height, such as zero values or bars early in the grow-in,
            // are skipped.
            if (r.height() <= 0.01)
                continue;
            QColor color = bar.color;
            // While any bar is hovered, every other bar drops to 0.55 opacity.
            if (m_hovered && *m_hovered != std::make_pair(g, b))
                color.setAlphaF(0.55);
            painter->setBrush(color);
            // The radius shrinks with the bar's width scale and is capped at half the width and
            // half the height: radius 4 on a bar 12 wide that is drawn 6 wide becomes 2.
            const qreal radius = std::min({bar.radius * r.width() / bar.width, r.height() / 2, r.width() / 2});
            painter->drawRoundedRect(r, radius, radius);
        }
    }
    if (m_hovered && m_tooltip) {
        const auto [g, b] = *m_hovered;
        const QRectF r = barSceneRect(g, b, 1.0);
        const ChartBubble bubble(m_host.font(11, QFont::Medium), m_tooltip(g, b, m_groups[g].bars[b].value));
        const QSizeF box = bubble.size();
        const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
        QPointF topLeft(r.center().x() - box.width() / 2, r.top() - box.height() - 8);
        // A bubble that would rise more than 8 pixels above the plot is pinned to the plot's top
        // edge instead.
        if (topLeft.y() < plot.top() - 8)
            topLeft.setY(plot.top());
        // The bubble may reach up to 40 pixels past the plot's left edge and 8 past its right
        // edge, no further.
        topLeft.setX(std::clamp(topLeft.x(), plot.left() - 40, plot.right() - box.width() + 8));
        // The first line is styled as a title only when the tooltip has more than one line.
        bubble.paint(painter, topLeft, bubble.lineCount() > 1);
    }
    painter->restore();
}

GroupedBarChartView *newGroupedBarChartView(ChartHost &host, QWidget *parent)
{
    return new QtGroupedBarChartView(host, parent);
}

} // namespace zembora::charts
