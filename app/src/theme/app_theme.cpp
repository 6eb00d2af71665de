/*
 * Builds the light and dark themes, turns a theme into a Qt palette and a style sheet, and keeps
 * the theme in force together with the Poppins font registration. Font loading is split in two:
 * startLoadingFonts registers the faces on a pool thread, and loadFonts later takes that result
 * (or registers on the spot) once per process and records the family in a shared store. makeLight,
 * makeDark and apply copy the family from that store, so a theme built before loadFonts carries an
 * empty family until apply refreshes it. apply stores the theme as current() and then sets the
 * application's style, font, palette and style sheet.
 */
#include "theme/app_theme.h"

#include <QFileInfo>

#include <QApplication>
#include <QFontDatabase>
#include <QFuture>
#include <QStyle>
#include <QStyleFactory>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/package_info.h"
#include "platform/startup_trace.h"
#include "widgets/app_icon.h"

namespace zembora {

namespace {

// Reads the value as 0xAARRGGBB, so the top byte is alpha and a value starting 0xFF is opaque.
QColor argb(quint32 v)
{
    return QColor::fromRgba(v);
}

// Formats a colour for the style sheets below. An invalid QColor, such as a ButtonTokens border
// meaning none, becomes transparent and an opaque one becomes #rrggbb. Anything else becomes
// rgba() with alpha as a 0–255 integer, e.g. black at alpha 0.22 gives rgba(0, 0, 0, 56).
QString css(const QColor &c)
{
    if (!c.isValid())
        return QStringLiteral("transparent");
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Takes the colour by value and returns the changed copy; the alpha is a fraction from 0 to 1.
QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// Process-wide font family, empty until loadFonts finds Poppins; every theme copies it when built
// or applied.
QString &fontFamilyStore()
{
    static QString family;
    return family;
}

// The theme returned by current(). It is created on first use as the light theme, so before any
// apply it has whatever font family the store held at that moment.
AppTheme &currentStore()
{
    static AppTheme t = AppTheme::makeLight();
    return t;
}

// The five faces that are registered and checked for presence, as file names under the fonts/
// asset folder.
constexpr const char *kFontFiles[] = {"Poppins_400Regular.ttf", "Poppins_500Medium.ttf", "Poppins_600SemiBold.ttf",
                                      "Poppins_700Bold.ttf", "Poppins_800ExtraBold.ttf"};

// Registers the Poppins faces with the font database (thread-safe); true when the family is there.
bool registerFonts()
{
    // True if at least one file both registers (id not -1) and reports the Poppins family; a
    // missing or broken file is simply skipped.
    bool any = false;
    for (const char *file : kFontFiles) {
        const int id = QFontDatabase::addApplicationFont(PackageInfo::assetPath(QStringLiteral("fonts/") + QLatin1String(file)));
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Poppins")))
            any = true;
    }
    return any;
}

// The single pending registration. A default, invalid future means startLoadingFonts has not run,
// and the functions below use that as their test.
QFuture<bool> &fontRegistration()
{
    static QFuture<bool> registration;
    return registration;
}

} // namespace

// Checks only that each file exists as a regular file, not that it loads. Returns bare file names,
// and an empty list when all five are present.
QStringList AppTheme::missingFontFiles()
{
    QStringList missing;
    for (const char *file : kFontFiles)
        if (!QFileInfo(PackageInfo::assetPath(QStringLiteral("fonts/") + QLatin1String(file))).isFile())
            missing.append(QLatin1String(file));
    return missing;
}

// Starts the pool-thread registration at most once: later calls see a valid future and do nothing.
void AppTheme::startLoadingFonts()
{
    if (!fontRegistration().isValid())
        fontRegistration() = QtConcurrent::run(registerFonts);
}

// Does nothing when no registration was started; otherwise blocks until the pool thread is done,
// whether or not its result was taken.
void AppTheme::finishLoadingFonts()
{
    if (fontRegistration().isValid())
        fontRegistration().waitForFinished();
}

bool AppTheme::loadFonts()
{
    // The static initialiser runs once per process, even with several callers, so a false result
    // is never retried. If a registration was started, result() blocks until it ends; otherwise
    // the faces are registered here on the calling thread. Only a success sets the shared family.
    static const bool loaded = [] {
        QFuture<bool> &started = fontRegistration();
        const bool any = started.isValid() ? started.result() : registerFonts();
        if (any)
            fontFamilyStore() = QStringLiteral("Poppins");
        startup_trace::mark("fonts registered");
        return any;
    }();
    return loaded;
}

AppTheme AppTheme::makeLight()
{
    // Builds a fresh theme on each call. Fields not set here keep the header defaults (icon size,
    // elevations, data-table sizes), and the font family is whatever the store holds now.
    AppTheme t;
    t.dark = false;
    t.fontFamily = fontFamilyStore();
    t.primary = argb(0xFF2196F3);
    t.scaffoldBackground = argb(0xFFF5F5F5);
    t.divider = argb(0xFFEEEEEE);
    t.iconColor = argb(0xFF000000);
    t.appBarBackground = Qt::white;
    t.appBarForeground = Qt::black;
    t.drawerBackground = argb(0xFFE0E0E0);
    t.bottomSheetBackground = argb(0xFFF5F5F5);
    t.dialogBackground = Qt::white;
    // ButtonTokens in declaration order: background, foreground, border, radius, padding. The
    // invalid border colour means no border, and this filled button has radius 6 where the other
    // buttons use 10.
    t.filledButton = {argb(0xFF2196F3), Qt::white, QColor(), 6, {10, 8, 10, 8}};
    t.textButton = {QColor(Qt::transparent), argb(0x8A000000), argb(0xFFBBDEFB), 10, {10, 8, 10, 8}};
    t.outlinedButton = {QColor(Qt::transparent), argb(0xFF2196F3), argb(0xFFE3F2FD), 10, {10, 8, 10, 8}};
    t.fabForeground = Qt::white;
    t.fabBackground = argb(0xFF2196F3);
    t.bottomNavBackground = Qt::white;
    t.bottomNavSelected = argb(0xFF2196F3);
    t.bottomNavUnselected = argb(0xFF9E9E9E);
    t.dataTable.headingColor = argb(0xFF757575);
    t.dataTable.rowColor = argb(0xFF334155);
    t.input.fill = Qt::white;
    t.input.hintColor = argb(0xFF9E9E9E);
    t.input.radius = 12;
    t.input.restingBorder = QColor(Qt::transparent);
    t.input.enabledBorder = argb(0xFFE0E0E0);
    t.input.focusedBorder = argb(0xFFE0E0E0); // inputBorderColorLight
    t.input.errorBorder = argb(0xFFEF5350);
    t.input.focusedErrorBorder = argb(0xFFEF5350);
    t.custom = ThemeCustomColors::light();
    t.surface = Qt::white;
    t.text = argb(0xDE000000);
    t.secondaryText = argb(0xFF757575);
    t.disabledText = argb(0x61000000);
    t.hover = argb(0x0A000000);
    return t;
}

AppTheme AppTheme::makeDark()
{
    // The same fields as makeLight with dark values; here the input radius is 8 and the filled
    // button keeps radius 10.
    AppTheme t;
    t.dark = true;
    t.fontFamily = fontFamilyStore();
    t.primary = argb(0xFF2196F3);
    t.scaffoldBackground = argb(0xFF000000);
    t.divider = argb(0xFF424242);
    t.iconColor = Qt::white;
    t.appBarBackground = Qt::black;
    t.appBarForeground = Qt::white;
    t.drawerBackground = argb(0xFF212121);
    t.bottomSheetBackground = Qt::black;
    t.dialogBackground = argb(0xFF424242); // the toolkit's dark dialog colour
    t.filledButton = {argb(0xFF2196F3), Qt::white, QColor(), 10, {10, 8, 10, 8}};
    t.textButton = {QColor(Qt::transparent), argb(0xFF9E9E9E), argb(0xFF424242), 10, {10, 8, 10, 8}};
    t.outlinedButton = {QColor(Qt::transparent), argb(0xFF607D8B), argb(0xFF424242), 10, {10, 8, 10, 8}};
    t.fabForeground = Qt::white;
    t.fabBackground = argb(0xFF607D8B);
    t.bottomNavBackground = Qt::black;
    t.bottomNavSelected = argb(0xFF607D8B);
    t.bottomNavUnselected = argb(0xFF9E9E9E);
    t.dataTable.headingColor = argb(0xFFE0E0E0);
    t.dataTable.rowColor = argb(0xFFEEEEEE);
    t.input.fill = argb(0xFF212121);
    t.input.hintColor = argb(0xFFBDBDBD);
    t.input.radius = 8;
    t.input.restingBorder = QColor(Qt::transparent);
    t.input.enabledBorder = argb(0xFF424242);
    t.input.focusedBorder = argb(0xFF424242); // inputBorderColorDark
    t.input.errorBorder = argb(0xFFE57373);
    t.input.focusedErrorBorder = argb(0xFFE57373);
    t.custom = ThemeCustomColors::dark();
    t.surface = argb(0xFF1E1E1E);
    t.text = Qt::white;
    t.secondaryText = argb(0xB3FFFFFF);
    t.disabledText = argb(0x61FFFFFF);
    t.hover = argb(0x14FFFFFF);
    return t;
}

QFont AppTheme::font(int pixelSize, QFont::Weight weight) const
{
    // With no family (fonts not loaded, or not yet copied into this theme) the application's
    // current font is the base. The pixel size replaces any point size, and the weight is set on
    // top.
    QFont f = fontFamily.isEmpty() ? QApplication::font() : QFont(fontFamily);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QPalette AppTheme::palette() const
{
    // Each setColor without a group sets the role in every colour group, so the Disabled overrides
    // at the end must come after it. Base, the background of edit fields, follows the input fill.
    QPalette p;
    const QColor base = input.fill;
    p.setColor(QPalette::Window, scaffoldBackground);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, dark ? argb(0xFF262626) : argb(0xFFFAFAFA));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, input.hintColor);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, primary);
    // darker(120) divides the brightness by 1.2, so visited links show slightly darker than
    // primary.
    p.setColor(QPalette::LinkVisited, primary.darker(120));
    p.setColor(QPalette::ToolTipBase, dark ? argb(0xFFE0E0E0) : argb(0xFF616161));
    p.setColor(QPalette::ToolTipText, dark ? Qt::black : Qt::white);
    p.setColor(QPalette::Light, dark ? argb(0xFF616161) : Qt::white);
    p.setColor(QPalette::Midlight, dark ? argb(0xFF424242) : argb(0xFFF5F5F5));
    p.setColor(QPalette::Mid, dark ? argb(0xFF424242) : argb(0xFFE0E0E0));
    p.setColor(QPalette::Dark, dark ? argb(0xFF212121) : argb(0xFFBDBDBD));
    p.setColor(QPalette::Shadow, dark ? Qt::black : argb(0xFF9E9E9E));
    // Disabled window, edit and button text all use the theme's disabledText.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, dark ? argb(0xFF424242) : argb(0xFFBDBDBD));
    return p;
}

QString AppTheme::styleSheet() const
{
    // Builds one application style sheet from the theme's tokens. Placeholders are filled by
    // chained arg() calls, each replacing every occurrence of the lowest-numbered markers still
    // left. The arguments must therefore follow the %n order, and the %10 in the table section
    // depends on %1 to %9 being used up first. The chevron is tinted with the caption colour and
    // the check mark in white; the returned paths go into url().
    const QString chevron = AppIcon::tintedFile(QStringLiteral("chevron-down"), secondaryText);
    const QString check = AppIcon::tintedFile(QStringLiteral("check-lg"), Qt::white);
    const QColor scrollHandle = dark ? withAlpha(Qt::white, 0.22) : withAlpha(Qt::black, 0.22);
    const QColor scrollHover = dark ? withAlpha(Qt::white, 0.38) : withAlpha(Qt::black, 0.38);
    const QColor menuBorder = dark ? argb(0xFF333333) : argb(0xFFE0E0E0);
    const QColor selectedItem = withAlpha(primary, dark ? 0.22 : 0.10);
    // Truncated to whole pixels for border-radius: 12 gives 12px.
    const int r = int(input.radius);

    // Sections are appended in order. The [error="true"] rule has the same specificity as the
    // :focus rule and comes after it, so a flagged field keeps the error border while focused.
    // Table cells pad by half of horizontalMargin (20 gives 0px 10px). Push buttons pad by
    // textButton's top and by its left plus 4 (8px 14px with the defaults).
    QString s;
    // Slim scroll bars.
    s += QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
             "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }"
             "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 36px; margin: 0px 1px; }"
             "QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 36px; margin: 1px 0px; }"
             "QScrollBar::handle:hover { background: %2; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
             "QAbstractScrollArea { background: transparent; }"
             "QAbstractScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }"
             "QScrollArea { border: none; }")
             .arg(css(scrollHandle), css(scrollHover));
    // Inputs: filled, outlined, never floating labels.
    s += QStringLiteral(
             "QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {"
             " background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
             " selection-background-color: %5; selection-color: white; }"
             "QLineEdit, QAbstractSpinBox, QComboBox { padding: 0px 14px; min-height: 46px; }"
             "QPlainTextEdit, QTextEdit { padding: 10px; }"
             "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {"
             " border: 1px solid %6; }"
             "QLineEdit[error=\"true\"], QAbstractSpinBox[error=\"true\"], QComboBox[error=\"true\"],"
             " QPlainTextEdit[error=\"true\"], QTextEdit[error=\"true\"] { border: 1px solid %7; }"
             "QLineEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled { color: %8; }"
             "QComboBox::drop-down { border: none; width: 32px; subcontrol-origin: padding;"
             " subcontrol-position: center right; }"
             "QComboBox::down-arrow { image: url(%9); width: 14px; height: 14px; }"
             "QComboBox::down-arrow:disabled { image: none; }")
             .arg(css(input.fill), css(text), css(input.enabledBorder))
             .arg(r)
             .arg(css(primary), css(input.focusedBorder), css(input.errorBorder), css(disabledText), chevron);
    // Drop-down lists and menus.
    s += QStringLiteral(
             "QComboBox QAbstractItemView, QMenu { background: %1; color: %2; border: 1px solid %3;"
             " border-radius: 8px; padding: 4px; outline: 0; }"
             "QComboBox QAbstractItemView::item { min-height: 34px; padding: 0px 10px; border-radius: 6px; }"
             "QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover {"
             " background: %4; color: %2; }"
             "QMenu::item { padding: 8px 18px; border-radius: 6px; }"
             "QMenu::item:selected { background: %4; }"
             "QMenu::separator { height: 1px; background: %5; margin: 4px 8px; }")
             .arg(css(surface), css(text), css(menuBorder), css(selectedItem), css(divider));
    // Data tables.
    s += QStringLiteral(
             "QTableView { background: %1; color: %2; border: none; gridline-color: %3;"
             " selection-background-color: %4; selection-color: %2; font-size: %5px; font-weight: %6; }"
             "QTableView::item { padding: 0px %7px; border-bottom: 1px solid %3; }"
             "QHeaderView { background: %1; border: none; }"
             "QHeaderView::section { background: %1; color: %8; border: none; border-bottom: 1px solid %3;"
             " padding: 0px %7px; font-size: %9px; font-weight: %10; }")
             .arg(css(surface), css(dataTable.rowColor), css(divider), css(selectedItem))
             .arg(dataTable.rowFontSize)
             .arg(dataTable.rowWeight)
             .arg(dataTable.horizontalMargin / 2)
             .arg(css(dataTable.headingColor))
             .arg(dataTable.headingFontSize)
             .arg(dataTable.headingWeight);
    // Plain push buttons look like the theme's text buttons; AppButton paints itself.
    s += QStringLiteral(
             "QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: %3px;"
             " padding: %4px %5px; min-height: 22px; }"
             "QPushButton:hover { background: %6; }"
             "QPushButton:disabled { color: %7; }")
             .arg(css(textButton.foreground), css(textButton.border))
             .arg(textButton.radius)
             .arg(textButton.padding.top())
             .arg(textButton.padding.left() + 4)
             .arg(css(hover), css(disabledText));
    // Check boxes.
    s += QStringLiteral(
             "QCheckBox { spacing: 8px; color: %1; }"
             "QCheckBox::indicator { width: 18px; height: 18px; border-radius: 4px; border: 2px solid %2;"
             " background: transparent; }"
             "QCheckBox::indicator:checked { background: %3; border-color: %3; image: url(%4); }"
             "QToolTip { color: %5; background: %6; border: none; padding: 6px 10px; border-radius: 6px; }")
             .arg(css(text), css(secondaryText), css(primary), check)
             .arg(css(dark ? Qt::black : Qt::white), css(dark ? argb(0xFFE0E0E0) : argb(0xE6616161)));
    return s;
}

const AppTheme &AppTheme::current()
{
    // Returns a reference to the stored theme. apply overwrites that object in place, so a held
    // reference sees the new values rather than a snapshot.
    return currentStore();
}

void AppTheme::apply(const AppTheme &input)
{
    // Loads the fonts first so the shared family is known; this may block on the pool-thread
    // registration.
    loadFonts();
    AppTheme t = input;
    // Overrides the family of the given theme, so a theme built before the fonts were loaded still
    // gets Poppins.
    t.fontFamily = fontFamilyStore();
    // Stored before the application check, so current() changes even when the process has no
    // QApplication; only the widget-level steps below are skipped.
    currentStore() = t;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Switches to Fusion only when another style is active: setStyle takes ownership of the new
    // style, otherwise the spare one is deleted here. Switching style resets the application
    // palette, which is why the palette is set afterwards.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")); fusion) {
        if (QString::compare(QApplication::style()->name(), QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(fusion);
        else
            delete fusion;
    }
    // The base application font is 14 px in the theme family, with hinting turned off.
    QFont base = t.font(14);
    base.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(base);
    QApplication::setPalette(t.palette());
    // The style sheet comes last and is built from the stored copy t, with its refreshed font
    // family.
    app->setStyleSheet(t.styleSheet());
}

} // namespace zembora
