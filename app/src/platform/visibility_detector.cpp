/*
 * Computes what fraction of a widget lies inside its window and every ancestor by intersecting
 * their rectangles in window coordinates. The event filter on the widget and each ancestor, and
 * the scroll-bar connections of ancestor scroll areas, only schedule work; a zero-delay single
 * shot then runs check once per event-loop turn, and check calls back only when the fraction has
 * really changed. A ParentChange rebuilds the watched ancestor chain, since the old chain no
 * longer clips the widget.
 */
#include "platform/visibility_detector.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

namespace zembora {

VisibilityDetector::VisibilityDetector(QWidget *target, std::function<void(double)> onChange)
    : QObject(target), m_target(target), m_onChange(std::move(onChange))
{
    watchAncestors();
    schedule();
}

double VisibilityDetector::visibleFraction(const QWidget *widget)
{
    if (!widget || !widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
        return 0;
    const QWidget *window = widget->window();
    // Example: a 100×50 widget whose scroll viewport shows only its top 20 rows gives 100·20 /
    // 5000 = 0.4.
    QRect visible(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const double full = double(visible.width()) * visible.height();
    // The walk stops as soon as the intersection is empty, because no further ancestor can make it
    // visible again.
    for (const QWidget *w = widget->parentWidget(); w && !visible.isEmpty(); w = w->parentWidget())
        visible &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    if (visible.isEmpty())
        return 0;
    return double(visible.width()) * visible.height() / full;
}

void VisibilityDetector::watchAncestors()
{
    // Drops the filters of the previous chain; ancestors deleted since then are null QPointers and
    // are skipped.
    for (const QPointer<QObject> &o : m_watched)
        if (o)
            o->removeEventFilter(this);
    m_watched.clear();
    for (QWidget *w = m_target; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                connect(bar, &QScrollBar::valueChanged, this, &VisibilityDetector::schedule, Qt::UniqueConnection);
        }
    }
}

bool VisibilityDetector::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        schedule();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void VisibilityDetector::schedule()
{
    // Many events in one turn share one pending check.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // With this as the context object the queued check is dropped if the detector is deleted
    // first.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        check();
    });
}

void VisibilityDetector::check()
{
    const double fraction = visibleFraction(m_target);
    // Both sides are shifted by 1 because qFuzzyCompare cannot match values against 0; a change
    // from 0 to a tiny fraction therefore still counts as equal.
    if (qFuzzyCompare(fraction + 1, m_fraction + 1))
        return;
    m_fraction = fraction;
    if (m_onChange)
        m_onChange(fraction);
}

} // namespace zembora
