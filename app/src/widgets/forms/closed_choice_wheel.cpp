#include "widgets/forms/closed_choice_wheel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>

namespace zembora {

namespace {

class ClosedChoiceWheel : public QObject {
public:
    explicit ClosedChoiceWheel(QComboBox *combo) : QObject(combo), m_combo(combo) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_combo && event->type() == QEvent::Wheel && !m_combo->view()->isVisible()) {
            // Filtered and ignored: the application hands the turn to the parent widgets.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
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
