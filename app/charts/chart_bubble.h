#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QSizeF>
#include <QStringList>

class QPainter;

namespace zembora::charts {

// The hover bubble of the charts: dark with rounded corners, one line of text per line of `text` in white,
// the first in grey when it titles the others.
class ChartBubble {
public:
    ChartBubble(const QFont &font, const QString &text);

    QSizeF size() const { return m_size; }
    int lineCount() const { return int(m_lines.size()); }
    void paint(QPainter *painter, const QPointF &topLeft, bool firstLineIsTitle) const;

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    QStringList m_lines;
    QSizeF m_size;
};

} // namespace zembora::charts
