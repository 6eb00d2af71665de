/*
 * Measures a multi-line text once at construction and paints it as a rounded dark bubble. Callers
 * place it using size() before calling paint, which draws one line per font-height row.
 */
#include "chart_bubble.h"

#include <QPainter>

#include <algorithm>

namespace zembora::charts {

ChartBubble::ChartBubble(const QFont &font, const QString &text)
    : m_font(font), m_metrics(font), m_lines(text.split(QLatin1Char('\n')))
{
    double widest = 0;
    for (const QString &line : m_lines)
        widest = std::max(widest, m_metrics.horizontalAdvance(line));
    // Ten pixels of padding on each side and six above and below: three lines at a font height of
    // 15 give a height of 57.
    m_size = QSizeF(widest + 20, m_lines.size() * m_metrics.height() + 12);
}

void ChartBubble::paint(QPainter *painter, const QPointF &topLeft, bool firstLineIsTitle) const
{
    const QRectF bubble(topLeft, m_size);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x1F, 0x29, 0x37, 235));
    painter->drawRoundedRect(bubble, 8, 8);
    painter->setFont(m_font);
    double y = bubble.top() + 6;
    for (int i = 0; i < m_lines.size(); ++i) {
        painter->setPen(i == 0 && firstLineIsTitle ? QColor(0xCB, 0xD5, 0xE1) : QColor(Qt::white));
        painter->drawText(QRectF(bubble.left() + 10, y, m_size.width() - 20, m_metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, m_lines[i]);
        y += m_metrics.height();
    }
}

} // namespace zembora::charts
