/*
 * Turns a farmer's "collections_history" JSON into chart points and sets up a TrendLineChart to
 * draw them. points reads each entry's month through monthLabel and its litres through litres.
 * build then passes scale, valueLabel and tooltip to the chart as callbacks, so the chart asks
 * them for its ranges and texts from the points it holds.
 */
#include "screens/manager/farmers/farmer_collection_chart.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "utils/compact_number.h"
#include "utils/json_readers.h"
#include "utils/validators.h"

namespace zembora::farmerchart {

namespace {

const QColor kGrey(0x9E, 0x9E, 0x9E);

QString textOf(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull() ? QString() : json::valueText(v);
}

} // namespace

double litres(const QJsonValue &totalLitres)
{
    // A missing or null value is read as "0", so the entry still becomes a point at 0 litres
    // rather than being dropped.
    const QString text = totalLitres.isUndefined() || totalLitres.isNull() ? QStringLiteral("0") : json::valueText(totalLitres);
    return readDecimal(text).value_or(0.0);
}

QString monthLabel(const QJsonValue &month)
{
    const QString text = textOf(month);
    if (text.isEmpty())
        return {};
    // A "YYYY-MM" month becomes that month's first day, so month "03" gets the label "Mar".
    const QDate date = QDate::fromString(text + QStringLiteral("-01"), Qt::ISODate);
    if (!date.isValid())
        return text;
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMM"));
}

QList<DataPoint> points(const QJsonValue &history)
{
    QList<DataPoint> out;
    if (!history.isArray())
        return out;
    for (const QJsonValue &entry : history.toArray()) {
        // A list entry that is not an object is read as an empty object, which gives a point with
        // an empty label and 0 litres.
        const QJsonObject e = entry.toObject();
        out.append({monthLabel(e.value(QLatin1String("month"))), litres(e.value(QLatin1String("total_litres")))});
    }
    return out;
}

TrendScale scale(const QList<DataPoint> &points)
{
    double largest = 100;
    for (const DataPoint &p : points)
        largest = std::max(largest, p.amount);
    // The top sits 20 % above the largest amount and is never under 120. Amounts up to 100 give a
    // top of 120 and a step of 30. A largest amount of 250 gives 300 and 75.
    const double maxY = std::ceil(largest * 1.2);
    TrendScale s;
    s.top = maxY;
    s.step = maxY / 4;
    // A single point gets a one-unit range around x = 0 so that it sits centred. An empty list
    // takes the else branch and gets 0..0.
    if (points.size() == 1) {
        s.xMin = -0.5;
        s.xMax = 0.5;
    } else {
        s.xMin = 0;
        s.xMax = std::max<double>(points.size() - 1, 0);
    }
    return s;
}

QString valueLabel(double value)
{
    // An amount of 0 gets no label. 1500 gives "1.5k" and 999 gives "999".
    if (value == 0)
        return {};
    if (std::fabs(value) >= 1e15) // beyond a million billions: the compact form, not the digits
        return compactNumber(value);
    if (value >= 1000)
        return QString::number(value / 1000, 'f', 1) + QLatin1Char('k');
    return QString::number(value, 'f', 0);
}

QString tooltip(const DataPoint &point)
{
    return QString::number(point.amount, 'f', 1) + QStringLiteral(" L\n") + point.label;
}

TrendLineChart *build(const QList<DataPoint> &points)
{
    auto *chart = new TrendLineChart();
    chart->setObjectName(QStringLiteral("collectionChart"));
    chart->setMinimumHeight(300);
    chart->setMaximumHeight(300);
    chart->setLineColor(QColor(0x21, 0x96, 0xF3));
    chart->setLineWidth(3);
    chart->setFill(0.1, 0.1);
    QPen grid(QColor(0xE0, 0xE0, 0xE0), 1);
    grid.setDashPattern({5, 5});
    chart->setGridPen(grid);
    chart->setScale(scale);
    chart->setValueLabel([](double v) { return AxisLabel{valueLabel(v), kGrey, 12}; });
    chart->setDayLabel([](const QList<DataPoint> &pts, double x) {
        const double whole = std::round(x);
        // Only whole x values inside the list get a month. x = 2 labels the third point, while x =
        // 2.5 or −1 gets an empty label.
        if (std::abs(x - whole) > 1e-9 || whole < 0 || whole >= pts.size())
            return AxisLabel{QString(), kGrey, 12};
        return AxisLabel{pts[int(whole)].label, kGrey, 12};
    });
    chart->setTooltipText(tooltip);
    chart->setPoints(points);
    return chart;
}

} // namespace zembora::farmerchart
