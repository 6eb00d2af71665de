/*
 * Lets self-painted buttons draw a focus ring only when the user moved focus with the keyboard. An
 * application-wide event filter, created on first use, records whether the latest key or pointer
 * input was Tab or Backtab. focusCameFromTab needs both a tab focus reason and that record, so
 * focus Qt moves by itself with a tab reason does not count. FocusRingButton stores the result on
 * focus in, clears it on focus out, and repaints on hover and focus changes.
 */
#include "widgets/focus_ring_button.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace zembora {

namespace {

// Whether the user's latest input was Tab or Backtab.
class TabTracker : public QObject {
public:
    static bool lastInputWasTab()
    {
        // The static initializer runs once, on the first call, and installs the filter on the
        // application. Parenting to qApp ties the tracker's lifetime to the application, so qApp
        // must exist before that call.
        static TabTracker *tracker = [] {
            auto *t = new TabTracker(qApp);
            qApp->installEventFilter(t);
            return t;
        }();
        return tracker->m_tab;
    }

protected:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Any other key press clears the flag, so only the latest key counts.
            m_tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            m_tab = false;
            break;
        default:
            break;
        }
        // Returning false only watches, so every event still reaches its target.
        return false;
    }

private:
    bool m_tab = false;
};

} // namespace

bool focusCameFromTab(Qt::FocusReason reason)
{
    return (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && TabTracker::lastInputWasTab();
}

FocusRingButton::FocusRingButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Called only for its side effect: the filter is installed before the first Tab can reach a
    // button.
    TabTracker::lastInputWasTab(); // starts watching
}

void FocusRingButton::enterEvent(QEnterEvent *event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void FocusRingButton::leaveEvent(QEvent *event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

void FocusRingButton::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = focusCameFromTab(event->reason());
    update();
    QAbstractButton::focusInEvent(event);
}

void FocusRingButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QAbstractButton::focusOutEvent(event);
}

} // namespace zembora
