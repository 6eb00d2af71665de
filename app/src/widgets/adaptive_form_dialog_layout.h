#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace zembora {

// How a form dialog sits in the window: full screen below 1025 logical pixels (mobile and tablet widths),
// otherwise inset 16 left and right and 24 above and below.
struct AdaptiveFormDialogLayout {
    bool fullScreen = false;
    QMargins insetPadding;

    static AdaptiveFormDialogLayout forWidth(std::optional<double> windowWidth);
    static AdaptiveFormDialogLayout forWidget(const QWidget *context);
    bool operator==(const AdaptiveFormDialogLayout &) const = default;
};

} // namespace zembora
