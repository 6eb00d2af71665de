#pragma once

#include "widgets/result_dialog.h"

namespace zembora {

// The error result dialog: red badge with a close icon that scales in, then shakes; "OK" closes the dialog
// and then runs `onPressed` when one was given.
class AnimatedErrorDialog : public ResultDialog {
    Q_OBJECT
public:
    AnimatedErrorDialog(const QString &title, const QString &message, std::function<void()> onPressed = {},
                        QWidget *parent = nullptr)
        : ResultDialog(Kind::Error, title, message, std::move(onPressed), parent)
    {
    }
};

} // namespace zembora
