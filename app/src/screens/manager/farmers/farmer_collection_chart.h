#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include "models/data_point.h"
#include "widgets/dashboard/trend_line_chart.h"

namespace zembora::farmerchart {

// The litres of a history entry's "total_litres": its text form read under readDecimal; missing, null,
// unreadable or not finite ("1e999", "Infinity", "NaN") gives 0.
double litres(const QJsonValue &totalLitres);
// The month label: "MMM" (English) of the text followed by "-01" read as an ISO date; the text itself when
// that does not read ("2024-3"); "" for an empty or missing month.
QString monthLabel(const QJsonValue &month);
// The points of a "collections_history" value (a missing or non-list value gives none), in the order sent.
QList<DataPoint> points(const QJsonValue &history);
// maxY = ceil(max(largest, 100) × 1.2), four steps; x from 0 to n − 1 (−0.5 to 0.5 for one entry).
TrendScale scale(const QList<DataPoint> &points);
// The left labels: "" at 0, one decimal and "k" from 1000 ("1.2k"), whole numbers below.
QString valueLabel(double value);
// "12.5 L" over the month label.
QString tooltip(const DataPoint &point);

// The chart of a farmer's monthly litres: a blue curve (3 wide) with a flat 10 % fill, a dashed grid.
TrendLineChart *build(const QList<DataPoint> &points);

} // namespace zembora::farmerchart
