#pragma once

#include <functional>

#include "platform/dialog_host.h"
#include "widgets/surface_card.h"

namespace zembora {

// The one-time notice of a newer version: title, the policy's explanation, "Later" (closes) and, when an
// update action is given, "Update" (runs it; the dialog stays open). A tap outside closes it.
class UpdateNoticeDialog : public SurfaceCard {
    Q_OBJECT
public:
    UpdateNoticeDialog(const QString &title, const QString &message, std::function<void()> onUpdate,
                       QWidget *parent = nullptr);

    static DialogOptions dialogOptions();
};

} // namespace zembora
