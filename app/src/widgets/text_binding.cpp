#include "widgets/text_binding.h"

#include <QLineEdit>

#include "utils/text_field_controller.h"

namespace zembora {

void bindText(QLineEdit *edit, TextFieldController *controller)
{
    if (!edit || !controller)
        return;
    edit->setText(controller->text());
    // The edit may change the text it is given (a validator that filters); the controller takes what the
    // edit ends up holding.
    controller->setText(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, controller, [controller](const QString &text) {
        controller->setText(text);
    });
    QObject::connect(controller, &TextFieldController::textChanged, edit, [edit](const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    });
}

} // namespace zembora
