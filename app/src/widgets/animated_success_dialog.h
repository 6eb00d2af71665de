#pragma once

#include "widgets/result_dialog.h"

namespace zembora {

// The success result dialog: green badge that scales in, then draws its check mark; "OK" closes it.
class AnimatedSuccessDialog : public ResultDialog {
    Q_OBJECT
public:
    AnimatedSuccessDialog(const QString &title, const QString &message, QWidget *parent = nullptr)
        : ResultDialog(Kind::Success, title, message, {}, parent)
    {
    }
};

} // namespace zembora
