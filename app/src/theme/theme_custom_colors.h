#pragma once

#include <QColor>

namespace zembora {

// The application's colour tokens carried by a theme: the Light tokens of AppColors in the light theme,
// the Dark tokens in the dark one.
struct ThemeCustomColors {
    QColor successContainerColor;
    QColor successTextColor;
    QColor orangeContainerColor;
    QColor orangeTextColor;
    QColor infoContainerColor;
    QColor infoTextColor;
    QColor containerGrey;
    QColor inputBorderColor;
    QColor inputFillColor;
    QColor sidebarColor;
    QColor greyColor;
    QColor mediumTextColor;
    QColor lightContainerColor;
    QColor errorContainerColor;
    QColor errorTextColor;

    static ThemeCustomColors light();
    static ThemeCustomColors dark();

    // Component-wise interpolation towards `other` at t (0 gives this, 1 gives other). Without another set
    // of the same kind (null) this set is returned unchanged.
    ThemeCustomColors lerp(const ThemeCustomColors *other, qreal t) const;

    bool operator==(const ThemeCustomColors &) const = default;
};

// Linear interpolation of two colours, per ARGB component.
QColor lerpColor(const QColor &a, const QColor &b, qreal t);

} // namespace zembora
