#include "widgets/dashboard/grouped_bar_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QEasingCurve>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "platform/frame_animation.h"
#include "theme/app_theme.h"
#include "widgets/animated_counter.h"

namespace zembora {

namespace {

constexpr qreal kBarGap = 2;

} // namespace

// The view takes its chart at construction: it makes no default chart of its own to replace.
GroupedBarChart::GroupedBarChart(QWidget *parent) : QChartView(new QChart(), parent)
{
    setObjectName(QStringLiteral("groupedBarChart"));
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent"));
    setMouseTracking(true);
    m_valueLabel = compactAxisLabel;
    m_tooltip = [](int, int, double value) { return AnimatedCounter::formatNumber(qRound64(value)); };

    QChart *chart = this->chart();
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 8, 8, 0));
    chart->setBackgroundRoundness(0);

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

    m_grow = new FrameAnimation(viewport(), 650);
    connect(m_grow, &FrameAnimation::advanced, viewport(), [this] { viewport()->update(); });
    connect(m_grow, &FrameAnimation::finished, viewport(), [this] { viewport()->update(); });
    restyle();
    rebuild();
}

void GroupedBarChart::setGroups(const QList<BarGroup> &groups, double axisTop)
{
    if (groups == m_groups && axisTop == m_top)
        return;
    m_groups = groups;
    m_top = axisTop > 0 && std::isfinite(axisTop) ? axisTop : 1;
    m_hovered.reset();
    rebuild();
    m_grow->start();
}

void GroupedBarChart::setValueLabel(LabelFunction label)
{
    m_valueLabel = std::move(label);
    rebuild();
}

void GroupedBarChart::setTooltipText(TooltipFunction text)
{
    m_tooltip = std::move(text);
}

QStringList GroupedBarChart::valueLabels() const
{
    QStringList out;
    for (const QString &l : m_y->categoriesLabels())
        out.append(l);
    return out;
}

void GroupedBarChart::restyle()
{
    const AxisLabel sample = m_valueLabel ? m_valueLabel(0) : AxisLabel();
    m_y->setLabelsFont(theme().font(sample.pixelSize));
    m_y->setLabelsColor(sample.color);
    m_y->setGridLinePen(chartGridLine());
}

void GroupedBarChart::rebuild()
{
    m_series->clear();
    int bars = 0;
    for (const BarGroup &g : m_groups)
        bars = std::max(bars, int(g.bars.size()));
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
    const double step = m_top / 5;
    m_y->setStartValue(-m_top * 1e-9);
    for (int i = 0; i <= 5; ++i) {
        const double v = step * i;
        m_y->append(m_valueLabel ? m_valueLabel(v).text : QString::number(v), v);
    }
    m_y->setRange(0, m_top);
    restyle();
    viewport()->update();
}

QRectF GroupedBarChart::barSceneRect(int group, int bar, double growth) const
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
    const double value = std::clamp(std::isfinite(b.value) ? b.value : 0.0, 0.0, m_top) * growth;
    const QPointF base = chart()->mapToScene(chart()->mapToPosition(QPointF(group, 0), m_series));
    const QPointF top = chart()->mapToScene(chart()->mapToPosition(QPointF(group, value), m_series));
    // Narrower bars when the groups would not fit their share of the width.
    const qreal slot = chart()->mapToPosition(QPointF(group + 0.5, 0), m_series).x()
        - chart()->mapToPosition(QPointF(group - 0.5, 0), m_series).x();
    const qreal scale = groupWidth > 0 ? std::min<qreal>(1.0, slot * 0.8 / groupWidth) : 1.0;
    const qreal x = base.x() - groupWidth * scale / 2 + left * scale;
    return QRectF(QPointF(x, top.y()), QPointF(x + b.width * scale, base.y()));
}

QRectF GroupedBarChart::barRect(int group, int bar) const
{
    if (group < 0 || group >= m_groups.size() || bar < 0 || bar >= m_groups[group].bars.size())
        return {};
    return mapFromScene(barSceneRect(group, bar, 1.0)).boundingRect();
}

void GroupedBarChart::hoverBar(std::optional<std::pair<int, int>> bar)
{
    if (bar == m_hovered)
        return;
    m_hovered = bar;
    viewport()->update();
}

void GroupedBarChart::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    const QPointF pos = event->position();
    std::optional<std::pair<int, int>> found;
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

void GroupedBarChart::leaveEvent(QEvent *event)
{
    QChartView::leaveEvent(event);
    hoverBar(std::nullopt);
}

void GroupedBarChart::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        restyle();
    QChartView::changeEvent(event);
}

void GroupedBarChart::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    const double growth = m_grow->isRunning() ? QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_grow->value()) : 1.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (int g = 0; g < m_groups.size(); ++g) {
        for (int b = 0; b < m_groups[g].bars.size(); ++b) {
            const ChartBar &bar = m_groups[g].bars[b];
            const QRectF r = barSceneRect(g, b, growth);
            if (r.height() <= 0.01)
                continue;
            QColor color = bar.color;
            if (m_hovered && *m_hovered != std::make_pair(g, b))
                color.setAlphaF(0.55);
            painter->setBrush(color);
            const qreal radius = std::min({bar.radius * r.width() / bar.width, r.height() / 2, r.width() / 2});
            painter->drawRoundedRect(r, radius, radius);
        }
    }
    if (m_hovered && m_tooltip) {
        const auto [g, b] = *m_hovered;
        const QRectF r = barSceneRect(g, b, 1.0);
        const QString text = m_tooltip(g, b, m_groups[g].bars[b].value);
        const QFont font = theme().font(11, QFont::Medium);
        const QFontMetricsF fm(font);
        const QStringList lines = text.split(QLatin1Char('\n'));
        double w = 0;
        for (const QString &l : lines)
            w = std::max(w, fm.horizontalAdvance(l));
        const QSizeF box(w + 20, lines.size() * fm.height() + 12);
        const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
        QPointF topLeft(r.center().x() - box.width() / 2, r.top() - box.height() - 8);
        if (topLeft.y() < plot.top() - 8)
            topLeft.setY(plot.top());
        topLeft.setX(std::clamp(topLeft.x(), plot.left() - 40, plot.right() - box.width() + 8));
        const QRectF bubble(topLeft, box);
        painter->setBrush(QColor(0x1F, 0x29, 0x37, 235));
        painter->drawRoundedRect(bubble, 8, 8);
        painter->setFont(font);
        double y = bubble.top() + 6;
        for (int i = 0; i < lines.size(); ++i) {
            painter->setPen(i == 0 && lines.size() > 1 ? QColor(0xCB, 0xD5, 0xE1) : QColor(Qt::white));
            painter->drawText(QRectF(bubble.left() + 10, y, box.width() - 20, fm.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
            y += fm.height();
        }
    }
    painter->restore();
}

} // namespace zembora
