/*
 * Picks the dialog layout from the width class Responsive reports: mobile and tablet give full
 * screen with no inset, every other class the 16/24 inset.
 */
#include "widgets/adaptive_form_dialog_layout.h"

#include "responsive/responsive.h"

namespace zembora {

AdaptiveFormDialogLayout AdaptiveFormDialogLayout::forWidth(std::optional<double> windowWidth)
{
    const WidthClass c = Responsive::classify(windowWidth);
    if (c == WidthClass::Mobile || c == WidthClass::Tablet)
        return {true, QMargins()};
    return {false, QMargins(16, 24, 16, 24)};
}

AdaptiveFormDialogLayout AdaptiveFormDialogLayout::forWidget(const QWidget *context)
{
    return forWidth(Responsive::windowWidth(context));
}

} // namespace zembora
