/*
 * Fills the fifteen colour tokens from AppColors for each theme and blends two token sets colour
 * by colour. light() and dark() use brace initialisation, so their argument order must match the
 * field order of ThemeCustomColors.
 */
#include "theme/theme_custom_colors.h"

#include <cmath>

#include "theme/app_colors.h"

namespace zembora {

ThemeCustomColors ThemeCustomColors::light()
{
    using C = AppColors;
    return {C::successContainerColorLight(), C::successTextColorLight(), C::orangeContainerColorLight(),
            C::orangeTextColorLight(),       C::infoContainerColorLight(), C::infoTextColorLight(),
            C::containerGreyLight(),         C::inputBorderColorLight(),   C::inputFillColorLight(),
            C::sidebarColorLight(),          C::greyColorLight(),          C::mediumTextColorLight(),
            C::lightContainerColorLight(),   C::errorContainerColorLight(), C::errorTextColorLight()};
}

ThemeCustomColors ThemeCustomColors::dark()
{
    using C = AppColors;
    return {C::successContainerColorDark(), C::successTextColorDark(), C::orangeContainerColorDark(),
            C::orangetextColorDark(),       C::infoContainerColorDark(), C::infotextColorDark(),
            C::containerGreyDark(),         C::inputBorderColorDark(),   C::inputFillColorDark(),
            C::sidebarColorDark(),          C::greyColorDark(),          C::mediumTextColorDark(),
            C::lightContainerColorDark(),   C::errorContainerColorDark(), C::errortextColorDark()};
}

QColor lerpColor(const QColor &a, const QColor &b, qreal t)
{
    // Rounds to the nearest integer and clamps, so a t outside 0..1 extrapolates but stays in
    // range. Red 0 to 255 at t 0.5 gives 128; 100 to 200 at t 2 gives 300, clamped to 255.
    auto mix = [t](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
    // Alpha is blended like the other channels, so blending towards a transparent token also
    // lowers opacity.
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha()));
}

ThemeCustomColors ThemeCustomColors::lerp(const ThemeCustomColors *other, qreal t) const
{
    // A null other returns a copy of this set whatever t is.
    if (!other)
        return *this;
    const ThemeCustomColors &o = *other;
    // Each field is blended with its namesake, listed in field order as in light() and dark().
    return {lerpColor(successContainerColor, o.successContainerColor, t),
            lerpColor(successTextColor, o.successTextColor, t),
            lerpColor(orangeContainerColor, o.orangeContainerColor, t),
            lerpColor(orangeTextColor, o.orangeTextColor, t),
            lerpColor(infoContainerColor, o.infoContainerColor, t),
            lerpColor(infoTextColor, o.infoTextColor, t),
            lerpColor(containerGrey, o.containerGrey, t),
            lerpColor(inputBorderColor, o.inputBorderColor, t),
            lerpColor(inputFillColor, o.inputFillColor, t),
            lerpColor(sidebarColor, o.sidebarColor, t),
            lerpColor(greyColor, o.greyColor, t),
            lerpColor(mediumTextColor, o.mediumTextColor, t),
            lerpColor(lightContainerColor, o.lightContainerColor, t),
            lerpColor(errorContainerColor, o.errorContainerColor, t),
            lerpColor(errorTextColor, o.errorTextColor, t)};
}

} // namespace zembora
