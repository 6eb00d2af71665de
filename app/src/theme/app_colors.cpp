/*
 * Serves the app's fixed colour tokens, one accessor per token and theme, each returning a
 * reference to a function-local constant QColor. The reference stays valid for the whole run, so
 * callers may keep it instead of copying. Each value is a QRgb in 0xAARRGGBB order passed to
 * QColor::fromRgba, so its top byte is alpha. Light and dark accessors are separate functions:
 * callers pick the theme's variant themselves.
 */
#include "theme/app_colors.h"

namespace zembora {

// Each token is built once, on first use.
const QColor &AppColors::successContainerColorLight()
{
    // Container tokens share their text token's red, green and blue bytes and differ only in
    // alpha: 1A here against FF in successTextColorLight, so the container is drawn mostly
    // transparent over whatever lies beneath it.
    static const QColor c = QColor::fromRgba(0x1A4CAF50u);
    return c;
}

const QColor &AppColors::successTextColorLight()
{
    static const QColor c = QColor::fromRgba(0xFF4CAF50u);
    return c;
}

const QColor &AppColors::orangeContainerColorLight()
{
    static const QColor c = QColor::fromRgba(0x1AFF9800u);
    return c;
}

const QColor &AppColors::orangeTextColorLight()
{
    static const QColor c = QColor::fromRgba(0xFFFF9800u);
    return c;
}

const QColor &AppColors::infoContainerColorLight()
{
    static const QColor c = QColor::fromRgba(0x1A2196F3u);
    return c;
}

const QColor &AppColors::infoTextColorLight()
{
    static const QColor c = QColor::fromRgba(0xFF2196F3u);
    return c;
}

// The light neutral tokens all carry alpha FF, so they cover what lies beneath them completely.
const QColor &AppColors::containerGreyLight()
{
    static const QColor c = QColor::fromRgba(0xFFF6F7F7u);
    return c;
}

const QColor &AppColors::inputBorderColorLight()
{
    static const QColor c = QColor::fromRgba(0xFFE0E0E0u);
    return c;
}

const QColor &AppColors::inputFillColorLight()
{
    static const QColor c = QColor::fromRgba(0xFFFFFFFFu);
    return c;
}

const QColor &AppColors::sidebarColorLight()
{
    static const QColor c = QColor::fromRgba(0xFF03A9F4u);
    return c;
}

const QColor &AppColors::greyColorLight()
{
    static const QColor c = QColor::fromRgba(0xFFEEEEEEu);
    return c;
}

const QColor &AppColors::mediumTextColorLight()
{
    static const QColor c = QColor::fromRgba(0xFF757575u);
    return c;
}

const QColor &AppColors::lightContainerColorLight()
{
    static const QColor c = QColor::fromRgba(0xFFF5F5F5u);
    return c;
}

const QColor &AppColors::errorContainerColorLight()
{
    static const QColor c = QColor::fromRgba(0x1AF44336u);
    return c;
}

const QColor &AppColors::errorTextColorLight()
{
    static const QColor c = QColor::fromRgba(0xFFF44336u);
    return c;
}

// The dark success, orange, info and error tokens hold exactly the values of their light
// counterparts, so changing a status colour in one theme leaves the other theme as it was unless
// both functions are edited.
const QColor &AppColors::successContainerColorDark()
{
    static const QColor c = QColor::fromRgba(0x1A4CAF50u);
    return c;
}

const QColor &AppColors::successTextColorDark()
{
    static const QColor c = QColor::fromRgba(0xFF4CAF50u);
    return c;
}

const QColor &AppColors::orangeContainerColorDark()
{
    static const QColor c = QColor::fromRgba(0x1AFF9800u);
    return c;
}

const QColor &AppColors::orangetextColorDark()
{
    static const QColor c = QColor::fromRgba(0xFFFF9800u);
    return c;
}

const QColor &AppColors::infoContainerColorDark()
{
    static const QColor c = QColor::fromRgba(0x1A2196F3u);
    return c;
}

const QColor &AppColors::infotextColorDark()
{
    static const QColor c = QColor::fromRgba(0xFF2196F3u);
    return c;
}

// containerGreyDark, inputBorderColorDark and lightContainerColorDark hold one value, but each in
// its own static, so editing one leaves the others unchanged.
const QColor &AppColors::containerGreyDark()
{
    static const QColor c = QColor::fromRgba(0xFF424242u);
    return c;
}

const QColor &AppColors::inputBorderColorDark()
{
    static const QColor c = QColor::fromRgba(0xFF424242u);
    return c;
}

const QColor &AppColors::inputFillColorDark()
{
    static const QColor c = QColor::fromRgba(0xFF212121u);
    return c;
}

const QColor &AppColors::sidebarColorDark()
{
    static const QColor c = QColor::fromRgba(0xFF212121u);
    return c;
}

const QColor &AppColors::greyColorDark()
{
    static const QColor c = QColor::fromRgba(0xFF212121u);
    return c;
}

const QColor &AppColors::mediumTextColorDark()
{
    // Alpha B3 is below FF, so this text colour is blended with the background it is drawn on
    // rather than shown opaque.
    static const QColor c = QColor::fromRgba(0xB3FFFFFFu);
    return c;
}

const QColor &AppColors::lightContainerColorDark()
{
    static const QColor c = QColor::fromRgba(0xFF424242u);
    return c;
}

const QColor &AppColors::errorContainerColorDark()
{
    static const QColor c = QColor::fromRgba(0x1AF44336u);
    return c;
}

const QColor &AppColors::errortextColorDark()
{
    static const QColor c = QColor::fromRgba(0xFFF44336u);
    return c;
}

} // namespace zembora
