#include "widgets/dashboard/trend_line_chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QEasingCurve>
#include <QEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>

#include <algorithm>
#include <cmath>

#include "theme/app_theme.h"
#include "widgets/animated_counter.h"

namespace zembora {

namespace {

// QCategoryAxis needs distinct labels; zero-width spaces keep repeated texts apart without showing.
QString distinct(const QString &text, QStringList &used)
{
    QString out = text;
    while (used.contains(out))
        out += QChar(0x200B);
    used.append(out);
    return out;
}

void clearCategories(QCategoryAxis *axis)
{
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
}

} // namespace

// The view takes its chart at construction: it makes no default chart of its own to replace.
TrendLineChart::TrendLineChart(QWidget *parent) : QChartView(new QChart(), parent)
{
    setObjectName(QStringLiteral("trendLineChart"));
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent"));
    setMouseTracking(true);
    m_valueLabel = litresAxisLabel;
    m_scale = defaultScale;
    m_dayLabel = trendDayLabel;
    m_gridPen = chartGridLine();
    m_tooltip = [](const DataPoint &p) {
        return p.label + QStringLiteral("\n") + AnimatedCounter::formatNumber(qRound64(p.amount)) + QStringLiteral(" L");
    };

    QChart *chart = this->chart();
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 8, 8, 0));
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(700);
    chart->setAnimationEasingCurve(QEasingCurve::OutCubic);

    m_upper = new QLineSeries(chart);
    m_area = new QAreaSeries(m_upper);
    m_area->setPen(Qt::NoPen);
    m_line = new QLineSeries();
    m_dot = new QScatterSeries();
    m_dot->setMarkerSize(9);
    m_dot->setBorderColor(Qt::white);
    chart->addSeries(m_area);
    chart->addSeries(m_line);
    chart->addSeries(m_dot);

    m_x = new QCategoryAxis();
    m_x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_x->setGridLineVisible(false);
    m_x->setLineVisible(false);
    m_x->setMinorGridLineVisible(false);
    m_y = new QCategoryAxis();
    m_y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_y->setLineVisible(false);
    m_y->setMinorGridLineVisible(false);
    chart->addAxis(m_x, Qt::AlignBottom);
    chart->addAxis(m_y, Qt::AlignLeft);
    for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(m_area), static_cast<QAbstractSeries *>(m_line),
                               static_cast<QAbstractSeries *>(m_dot)}) {
        s->attachAxis(m_x);
        s->attachAxis(m_y);
    }
    restyle();
    rebuild();
}

void TrendLineChart::setPoints(const QList<DataPoint> &points)
{
    if (points == m_points)
        return;
    m_points = points;
    m_hovered.reset();
    rebuild();
}

void TrendLineChart::setLineColor(const QColor &color)
{
    m_color = color;
    restyle();
}

void TrendLineChart::setLineWidth(qreal width)
{
    m_lineWidth = width;
    restyle();
}

void TrendLineChart::setValueLabel(LabelFunction label)
{
    m_valueLabel = std::move(label);
    rebuild();
}

void TrendLineChart::setTooltipText(TooltipFunction text)
{
    m_tooltip = std::move(text);
}

void TrendLineChart::setScale(ScaleFunction scale)
{
    m_scale = std::move(scale);
    rebuild();
}

void TrendLineChart::setDayLabel(DayLabelFunction label)
{
    m_dayLabel = std::move(label);
    rebuild();
}

void TrendLineChart::setSmooth(bool smooth)
{
    m_smooth = smooth;
    rebuild();
}

void TrendLineChart::setGridPen(const QPen &pen)
{
    m_gridPen = pen;
    restyle();
}

std::pair<double, double> TrendLineChart::xRange() const
{
    return {m_x->min(), m_x->max()};
}

QList<QPointF> TrendLineChart::seriesPoints() const
{
    return m_points.size() == 1 ? m_dot->points() : m_line->points();
}

TrendScale TrendLineChart::defaultScale(const QList<DataPoint> &points)
{
    double largest = 0;
    for (const DataPoint &p : points)
        if (std::isfinite(p.amount))
            largest = std::max(largest, p.amount);
    const auto [top, step] = niceAxis(largest);
    return TrendScale{0, points.size() > 1 ? double(points.size() - 1) : 1.0, top, step};
}

QStringList TrendLineChart::valueLabels() const
{
    QStringList out;
    for (const QString &l : m_y->categoriesLabels())
        out.append(QString(l).remove(QChar(0x200B)));
    return out;
}

QStringList TrendLineChart::dayLabels() const
{
    QStringList out;
    for (const QString &l : m_x->categoriesLabels())
        out.append(QString(l).remove(QChar(0x200B)));
    return out;
}

std::pair<double, double> TrendLineChart::niceAxis(double largest)
{
    if (!std::isfinite(largest) || largest <= 0)
        return {1000, 250};
    const double rough = largest * 1.08 / 4.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double normalized = rough / magnitude;
    double unit = 10;
    for (double candidate : {1.0, 2.0, 2.5, 5.0})
        if (normalized <= candidate) {
            unit = candidate;
            break;
        }
    const double step = unit * magnitude;
    const double top = std::ceil(largest * 1.08 / step) * step;
    return {top, step};
}

QList<QPointF> TrendLineChart::smoothCurve(const QList<QPointF> &points, int samplesPerSegment)
{
    const qsizetype n = points.size();
    if (n < 3 || samplesPerSegment < 2)
        return points;
    // Fritsch-Carlson tangents: a curve that keeps each segment between its two end values.
    QList<double> slope(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i)
        slope[i] = (points[i + 1].y() - points[i].y()) / (points[i + 1].x() - points[i].x());
    QList<double> tangent(n);
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    for (qsizetype i = 1; i + 1 < n; ++i)
        tangent[i] = slope[i - 1] * slope[i] <= 0 ? 0.0 : (slope[i - 1] + slope[i]) / 2.0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (slope[i] == 0) {
            tangent[i] = tangent[i + 1] = 0;
            continue;
        }
        const double a = tangent[i] / slope[i];
        const double b = tangent[i + 1] / slope[i];
        const double h = a * a + b * b;
        if (h > 9) {
            const double t = 3.0 / std::sqrt(h);
            tangent[i] = t * a * slope[i];
            tangent[i + 1] = t * b * slope[i];
        }
    }
    QList<QPointF> out;
    out.reserve((n - 1) * samplesPerSegment + 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const double x0 = points[i].x();
        const double dx = points[i + 1].x() - x0;
        const double y0 = points[i].y();
        const double y1 = points[i + 1].y();
        for (int s = 0; s < samplesPerSegment; ++s) {
            const double t = double(s) / samplesPerSegment;
            const double t2 = t * t;
            const double t3 = t2 * t;
            const double h00 = 2 * t3 - 3 * t2 + 1;
            const double h10 = t3 - 2 * t2 + t;
            const double h01 = -2 * t3 + 3 * t2;
            const double h11 = t3 - t2;
            out.append({x0 + t * dx, h00 * y0 + h10 * dx * tangent[i] + h01 * y1 + h11 * dx * tangent[i + 1]});
        }
    }
    out.append(points.last());
    return out;
}

void TrendLineChart::setFill(double topAlpha, double bottomAlpha)
{
    m_fillTop = topAlpha;
    m_fillBottom = bottomAlpha;
    restyle();
}

void TrendLineChart::restyle()
{
    const AppTheme &t = theme();
    QPen pen(m_color, m_lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    m_line->setPen(pen);
    QLinearGradient fill(0, 0, 0, 1);
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    QColor top = m_color;
    top.setAlphaF(m_fillTop);
    QColor bottom = m_color;
    bottom.setAlphaF(m_fillBottom);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    m_area->setBrush(fill);
    m_dot->setColor(m_color);
    m_dot->setBorderColor(t.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white));
    const AxisLabel sample = m_valueLabel ? m_valueLabel(0) : AxisLabel();
    for (QCategoryAxis *axis : {m_x, m_y}) {
        axis->setLabelsFont(t.font(sample.pixelSize));
        axis->setLabelsColor(sample.color);
    }
    m_y->setGridLinePen(m_gridPen);
}

void TrendLineChart::rebuild()
{
    const qsizetype n = m_points.size();
    QList<QPointF> spots;
    for (qsizetype i = 0; i < n; ++i)
        spots.append(trendChartSpot(int(i), m_points[i]));
    const int perSegment = n > 1 ? int(std::clamp<qsizetype>(720 / (n - 1), 2, 16)) : 2;
    const QList<QPointF> curve = m_smooth ? smoothCurve(spots, perSegment) : spots;
    m_upper->replace(n > 1 ? curve : QList<QPointF>());
    m_line->replace(n > 1 ? curve : QList<QPointF>());
    // A single point has no line: it shows as a dot.
    m_dot->replace(n == 1 ? spots : QList<QPointF>());

    const TrendScale scale = m_scale ? m_scale(m_points) : defaultScale(m_points);
    const double top = scale.top > 0 && std::isfinite(scale.top) ? scale.top : 1.0;
    const double step = scale.step > 0 && std::isfinite(scale.step) ? scale.step : top;
    m_top = top;
    m_step = step;
    clearCategories(m_y);
    // The first category ends at 0, so 0 is labelled too.
    m_y->setStartValue(-top * 1e-9);
    QStringList used;
    for (int i = 0; i * step <= top + step / 2; ++i) {
        const double v = i * step;
        m_y->append(distinct(m_valueLabel ? m_valueLabel(v).text : QString::number(v), used), v);
    }
    m_y->setRange(0, top);
    m_x->setRange(scale.xMin, scale.xMax > scale.xMin ? scale.xMax : scale.xMin + 1.0);
    relabelDays();
    restyle();
    viewport()->update();
}

void TrendLineChart::relabelDays()
{
    clearCategories(m_x);
    const qsizetype n = m_points.size();
    if (n == 0)
        return;
    const QFontMetrics fm(theme().font(10));
    int widest = 0;
    for (qsizetype i = 0; i < n; ++i)
        widest = std::max(widest, fm.horizontalAdvance(dayLabelAt(double(i)).text));
    const double plotWidth = chart()->plotArea().width() > 0 ? chart()->plotArea().width() : width() - 60.0;
    const int room = widest + 18;
    const qsizetype fitting = std::max<qsizetype>(1, qsizetype(plotWidth / std::max(room, 1)));
    const qsizetype every = std::max<qsizetype>(1, (n + fitting - 1) / fitting);
    m_x->setStartValue(m_x->min() < 0 ? m_x->min() : -1e-9);
    QStringList used;
    for (qsizetype i = 0; i < n; i += every) {
        const AxisLabel label = dayLabelAt(double(i));
        m_x->append(distinct(label.text.isEmpty() ? QStringLiteral(" ") : label.text, used), double(i));
    }
}

AxisLabel TrendLineChart::dayLabelAt(double value) const
{
    return m_dayLabel ? m_dayLabel(m_points, value) : trendDayLabel(m_points, value);
}

void TrendLineChart::hoverIndex(std::optional<int> index)
{
    if (index && (*index < 0 || *index >= m_points.size()))
        index.reset();
    if (index == m_hovered)
        return;
    m_hovered = index;
    if (m_points.size() > 1)
        m_dot->replace(index ? QList<QPointF>{trendChartSpot(*index, m_points[*index])} : QList<QPointF>());
    viewport()->update();
}

void TrendLineChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    relabelDays();
}

void TrendLineChart::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    if (m_points.isEmpty())
        return;
    const QPointF scenePos = mapToScene(event->position().toPoint());
    const QPointF chartPos = chart()->mapFromScene(scenePos);
    if (!chart()->plotArea().adjusted(-12, -12, 12, 12).contains(chartPos)) {
        hoverIndex(std::nullopt);
        return;
    }
    const QPointF value = chart()->mapToValue(chartPos, m_line);
    hoverIndex(int(std::clamp<double>(std::round(value.x()), 0, double(m_points.size() - 1))));
}

void TrendLineChart::leaveEvent(QEvent *event)
{
    QChartView::leaveEvent(event);
    hoverIndex(std::nullopt);
}

void TrendLineChart::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        restyle();
    QChartView::changeEvent(event);
}

void TrendLineChart::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (!m_hovered || !m_tooltip)
        return;
    const DataPoint &point = m_points[*m_hovered];
    const QPointF anchor = chart()->mapToScene(chart()->mapToPosition(trendChartSpot(*m_hovered, point), m_line));
    const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A guide from the point down to the axis.
    QColor guide = m_color;
    guide.setAlphaF(0.35);
    painter->setPen(QPen(guide, 1, Qt::DashLine));
    painter->drawLine(QPointF(anchor.x(), anchor.y() + 6), QPointF(anchor.x(), plot.bottom()));

    const QString text = m_tooltip(point);
    const QFont font = theme().font(11, QFont::Medium);
    const QFontMetricsF fm(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    double w = 0;
    for (const QString &l : lines)
        w = std::max(w, fm.horizontalAdvance(l));
    const QSizeF box(w + 20, lines.size() * fm.height() + 12);
    QPointF topLeft(anchor.x() - box.width() / 2, anchor.y() - box.height() - 12);
    if (topLeft.y() < plot.top() - 8)
        topLeft.setY(anchor.y() + 14);
    topLeft.setX(std::clamp(topLeft.x(), plot.left() - 40, plot.right() - box.width() + 8));
    const QRectF bubble(topLeft, box);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x1F, 0x29, 0x37, 235));
    painter->drawRoundedRect(bubble, 8, 8);
    painter->setFont(font);
    double y = bubble.top() + 6;
    for (int i = 0; i < lines.size(); ++i) {
        painter->setPen(i == 0 ? QColor(0xCB, 0xD5, 0xE1) : QColor(Qt::white));
        painter->drawText(QRectF(bubble.left() + 10, y, box.width() - 20, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          lines[i]);
        y += fm.height();
    }
    painter->restore();
}

} // namespace zembora
