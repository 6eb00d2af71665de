#include "widgets/forms/closed_choice_wheel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QWheelEvent>

namespace zembora {

namespace {

class ClosedChoiceWheel : public QObject {
public:
    explicit ClosedChoiceWheel(QComboBox *combo) : QObject(combo), m_combo(combo) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_combo || event->type() != QEvent::Wheel || m_combo->view()->isVisible())
            return QObject::eventFilter(watched, event);
        // The box never sees the turn. It goes to the widgets around the box, nearest first, until one
        // takes it (the form's scroll area). The application does that itself with a turn of the user's
        // that the box ignores; a turn sent by the program is not passed on, so it travels that way here.
        if (event->spontaneous()) {
            event->ignore();
            return true;
        }
        const auto *wheel = static_cast<const QWheelEvent *>(event);
        QPointF position = wheel->position();
        QWidget *widget = m_combo;
        bool taken = false;
        while (!taken && !widget->isWindow() && !widget->testAttribute(Qt::WA_NoMousePropagation)
               && widget->parentWidget()) {
            position += widget->pos();
            widget = widget->parentWidget();
            QWheelEvent passed(position, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                               wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                               wheel->pointingDevice());
            passed.setTimestamp(wheel->timestamp());
            QCoreApplication::sendEvent(widget, &passed);
            taken = passed.isAccepted();
        }
        event->setAccepted(taken);
        return true;
    }

private:
    QComboBox *m_combo;
};

} // namespace

void passWheelWhileClosed(QComboBox *combo)
{
    if (!combo)
        return;
    if (combo->focusPolicy() == Qt::WheelFocus)
        combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(new ClosedChoiceWheel(combo));
}

} // namespace zembora
