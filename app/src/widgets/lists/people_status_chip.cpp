/*
 * Status chip: a fixed-size QLabel showing the status text as a rounded pill. The status picks a
 * colour family, the theme's dark flag picks the shades, and restyle writes them, with the size's
 * radius, font size and padding, into the label's style sheet. restyle runs at construction and
 * again on each application palette change.
 */
#include "widgets/lists/people_status_chip.h"

#include <QEvent>

#include "theme/app_theme.h"

namespace zembora {

namespace {

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

QString rgba(const QColor &c)
{
    // Alpha is written as a fraction with three decimals, so a 0.3 border alpha prints as 0.300.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

} // namespace

PeopleStatusChip::PeopleStatusChip(const QString &status, Size size, QWidget *parent)
    : QLabel(status, parent), m_size(size)
{
    setObjectName(QStringLiteral("statusChip"));
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    restyle();
}

PeopleStatusChip::Family PeopleStatusChip::familyOf(const QString &status)
{
    // Matching is case-insensitive: "Active" is green, "Inactive" and "Suspended" red, and any
    // other text, the empty string included, orange.
    const QString s = status.toLower();
    if (s == QLatin1String("active"))
        return Family::Green;
    if (s == QLatin1String("inactive") || s == QLatin1String("suspended"))
        return Family::Red;
    return Family::Orange;
}

PeopleStatusChip::Colors PeopleStatusChip::colorsOf(Family family, bool dark)
{
    // Light: shade 50 ground, shade 700 text. Dark: the base colour at 20% for the ground, shade 300 text.
    struct Shades {
        QColor light50, light700, base, dark300;
    };
    static const Shades green{QColor(0xE8, 0xF5, 0xE9), QColor(0x38, 0x8E, 0x3C), QColor(0x4C, 0xAF, 0x50), QColor(0x81, 0xC7, 0x84)};
    static const Shades red{QColor(0xFF, 0xEB, 0xEE), QColor(0xD3, 0x2F, 0x2F), QColor(0xF4, 0x43, 0x36), QColor(0xE5, 0x73, 0x73)};
    static const Shades orange{QColor(0xFF, 0xF3, 0xE0), QColor(0xF5, 0x7C, 0x00), QColor(0xFF, 0x98, 0x00), QColor(0xFF, 0xB7, 0x4D)};
    const Shades &s = family == Family::Green ? green : family == Family::Red ? red : orange;
    Colors c;
    c.ground = dark ? withAlpha(s.base, 0.2) : s.light50;
    c.text = dark ? s.dark300 : s.light700;
    // The border is the text colour at 30% opacity, so it follows the text in both themes.
    c.border = withAlpha(c.text, 0.3);
    return c;
}

void PeopleStatusChip::restyle()
{
    const Colors c = colorsOf(family(), AppTheme::current().dark);
    const bool wide = m_size == Size::Wide;
    // Wide uses radius 14, font 12, padding 6 by 12; any other size uses radius 12, font 11,
    // padding 4 by 10.
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                                 " font-size: %5px; font-weight: 600; padding: %6px %7px; }")
                      .arg(rgba(c.ground), rgba(c.text), rgba(c.border))
                      .arg(wide ? 14 : 12) // a pill: no more than half the chip's height
                      .arg(wide ? 12 : 11)
                      .arg(wide ? 6 : 4)
                      .arg(wide ? 12 : 10));
}

void PeopleStatusChip::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Restyling here re-reads AppTheme::current(), so a switch between light and dark recolours
    // the chip without a rebuild.
    if (event->type() == QEvent::ApplicationPaletteChange)
        restyle();
}

} // namespace zembora
