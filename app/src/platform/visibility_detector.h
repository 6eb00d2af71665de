#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zembora {

// Reports how much of a widget is on screen: the fraction (0 to 1) of its area that is inside its window
// and inside every ancestor (scroll areas clip it). The callback runs when the fraction changes, checked
// after any move, resize, show or hide of the widget or an ancestor and after any scroll of an ancestor
// scroll area; checks are coalesced to one per turn of the event loop.
class VisibilityDetector : public QObject {
    Q_OBJECT
public:
    VisibilityDetector(QWidget *target, std::function<void(double)> onChange);

    double visibleFraction() const { return m_fraction; }
    // Checks now; calls back when the fraction changed.
    void check();
    static double visibleFraction(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchAncestors();
    void schedule();

    QPointer<QWidget> m_target;
    std::function<void(double)> m_onChange;
    QList<QPointer<QObject>> m_watched;
    double m_fraction = 0;
    bool m_scheduled = false;
};

} // namespace zembora
