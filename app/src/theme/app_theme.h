#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPalette>
#include <QString>
#include <QStringList>

#include "platform/soft_shadow.h"
#include "theme/theme_custom_colors.h"

namespace zembora {

// A filled container: fill, corner radius and one shadow.
struct ContainerDecoration {
    QColor fill;
    qreal radius = 0;
    SoftShadow shadow;
    bool operator==(const ContainerDecoration &o) const
    {
        return fill == o.fill && radius == o.radius && shadow.color == o.shadow.color && shadow.offset == o.shadow.offset
            && shadow.blur == o.shadow.blur;
    }
};

struct ButtonTokens {
    QColor background; // transparent for outline and text buttons
    QColor foreground;
    QColor border;     // invalid: none
    qreal radius = 10;
    QMargins padding{10, 8, 10, 8};
};

struct DataTableTokens {
    int headingRowHeight = 52;
    int headingFontSize = 11;
    int headingWeight = 600;
    qreal headingLetterSpacing = 0.5;
    QColor headingColor;
    int rowHeight = 52;
    int rowFontSize = 13;
    int rowWeight = 500;
    QColor rowColor;
    int horizontalMargin = 20;
    int columnSpacing = 28;
    qreal dividerThickness = 0.6;
};

// The settings of input fields: filled, labels never float, borders as outlines.
struct InputDecorationTokens {
    bool filled = true;
    QColor fill;
    int contentPadding = 16;
    QColor hintColor;
    qreal radius = 12;
    QColor restingBorder; // the resting border has no visible side: transparent
    QColor enabledBorder;
    QColor focusedBorder;
    QColor errorBorder;
    QColor focusedErrorBorder;
    qreal borderWidth = 1;
};

// Everything a theme fixes: the overridden settings of the light or dark theme, the toolkit-level defaults
// they sit on (surface and text colours), and the application's colour tokens.
struct AppTheme {
    bool dark = false;
    QString fontFamily; // Poppins once loaded, else the system font

    QColor primary;
    QColor scaffoldBackground;
    QColor divider;
    QColor iconColor;
    int iconSize = 24;
    QColor appBarBackground;
    QColor appBarForeground;
    int appBarElevation = 4;
    QColor drawerBackground;
    QColor bottomSheetBackground;
    qreal bottomSheetRadius = 16;
    QColor dialogBackground;
    int dialogElevation = 4;
    qreal dialogRadius = 12;
    ButtonTokens filledButton;
    ButtonTokens textButton;
    ButtonTokens outlinedButton;
    QColor fabForeground;
    QColor fabBackground;
    QColor bottomNavBackground;
    QColor bottomNavSelected;
    QColor bottomNavUnselected;
    DataTableTokens dataTable;
    InputDecorationTokens input;
    ThemeCustomColors custom;

    // Base colours the table does not override.
    QColor surface;       // cards and panels
    QColor text;          // primary text
    QColor secondaryText; // captions
    QColor disabledText;
    QColor hover;         // overlay on hovered controls

    static AppTheme makeLight();
    static AppTheme makeDark();

    QPalette palette() const;
    QString styleSheet() const;
    // The theme's typeface at a pixel size and weight.
    QFont font(int pixelSize, QFont::Weight weight = QFont::Normal) const;

    // The theme in force in this process (light until one is applied).
    static const AppTheme &current();
    // Makes `theme` the one in force: fonts, palette and style sheet of the application.
    static void apply(const AppTheme &theme);
    // Starts registering the Poppins faces on a pool thread (start-up calls it first thing).
    // The typeface's files that the assets folder lacks (their names), checked at start.
    static QStringList missingFontFiles();
    static void startLoadingFonts();
    // Waits for that registration, if one was started (a start that fails must not leave it running while
    // the application goes).
    static void finishLoadingFonts();
    // Loads the Poppins faces once (or waits for the registration started above); true when the family
    // is available.
    static bool loadFonts();
};

// Shorthand for widgets: the theme in force.
inline const AppTheme &theme()
{
    return AppTheme::current();
}

} // namespace zembora
