#pragma once

#include <QColor>

namespace zembora {

// The named colour tokens of the two themes: fifteen roles, each in a Light and a Dark variant.
// The three Dark text tokens of the orange, info and error roles keep their lower-case "t".
struct AppColors {
    static const QColor &successContainerColorLight();
    static const QColor &successTextColorLight();
    static const QColor &orangeContainerColorLight();
    static const QColor &orangeTextColorLight();
    static const QColor &infoContainerColorLight();
    static const QColor &infoTextColorLight();
    static const QColor &containerGreyLight();
    static const QColor &inputBorderColorLight();
    static const QColor &inputFillColorLight();
    static const QColor &sidebarColorLight();
    static const QColor &greyColorLight();
    static const QColor &mediumTextColorLight();
    static const QColor &lightContainerColorLight();
    static const QColor &errorContainerColorLight();
    static const QColor &errorTextColorLight();

    static const QColor &successContainerColorDark();
    static const QColor &successTextColorDark();
    static const QColor &orangeContainerColorDark();
    static const QColor &orangetextColorDark();
    static const QColor &infoContainerColorDark();
    static const QColor &infotextColorDark();
    static const QColor &containerGreyDark();
    static const QColor &inputBorderColorDark();
    static const QColor &inputFillColorDark();
    static const QColor &sidebarColorDark();
    static const QColor &greyColorDark();
    static const QColor &mediumTextColorDark();
    static const QColor &lightContainerColorDark();
    static const QColor &errorContainerColorDark();
    static const QColor &errortextColorDark();
};

} // namespace zembora
