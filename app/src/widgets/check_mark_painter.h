#pragma once

#include <QLineF>
#include <QList>
#include <QSizeF>

class QPainter;

namespace zembora {

// Draws the success badge's check mark up to a progress from 0 to 1: a white stroke 5 wide with round
// caps through A = (0.25w, 0.5h), B = (0.45w, 0.7h), C = (0.75w, 0.3h). Up to 0.5 the first stroke grows
// from A towards B; beyond it the second grows from B towards C.
class CheckMarkPainter {
public:
    explicit CheckMarkPainter(qreal progress) : m_progress(progress) {}

    qreal progress() const { return m_progress; }
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const CheckMarkPainter &previous) const { return previous.m_progress != m_progress; }
    // The strokes drawn at this progress.
    QList<QLineF> segments(const QSizeF &size) const;

private:
    qreal m_progress;
};

} // namespace zembora
