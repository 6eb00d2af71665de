#pragma once

#include <functional>

#include "platform/dialog_host.h"
#include "widgets/surface_card.h"

namespace zembora {

// "Log Out" / "Are you sure you want to log out of your account?" with "Cancel" and "Log Out".
// Cancel closes the dialog; Log Out closes it and then runs `onConfirm`.
class LogoutConfirmationDialog : public SurfaceCard {
    Q_OBJECT
public:
    explicit LogoutConfirmationDialog(std::function<void()> onConfirm, QWidget *parent = nullptr);
    static DialogOptions dialogOptions();

private:
    std::function<void()> m_onConfirm;
};

} // namespace zembora
