/*
 * Implements the status widgets. StatusChip turns its Tone into ground, text and border colours
 * for the current light or dark theme and applies them as a style sheet; it applies them again
 * when the application palette changes. PeopleStatusChip picks its tone from the status text.
 * StatusBadge styles itself from one colour given by the caller, and requestStatusColor and
 * requestStatusBadge map request statuses to that colour. Chip and badge share chipStyle, so their
 * sizes, padding and rounding match.
 */
#include "widgets/lists/status_chip.h"

#include <QEvent>

#include "theme/app_theme.h"

namespace zembora {

namespace {

// Works on a copy: the caller's colour is untouched and the copy comes back with alpha set, for
// example 0.2 for about a fifth opaque.
QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// Style sheets take alpha as a fraction here, so alphaF is written with three decimals after the
// 0-255 channels.
QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// Wide gives radius 14, font 12, padding 6 by 12; Narrow gives 12, 11, 4 by 10. The first arg call
// fills %1 to %3, and each later call fills the lowest marker left, from %4 to %7 in order.
QString chipStyle(const QColor &ground, const QColor &text, const QColor &border, StatusChip::Size size)
{
    const bool wide = size == StatusChip::Size::Wide;
    return QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                          " font-size: %5px; font-weight: 600; padding: %6px %7px; }")
        .arg(rgba(ground), rgba(text), rgba(border))
        .arg(wide ? 14 : 12) // a pill: no more than half the chip's height
        .arg(wide ? 12 : 11)
        .arg(wide ? 6 : 4)
        .arg(wide ? 12 : 10);
}

} // namespace

StatusChip::StatusChip(const QString &text, Tone tone, Size size, QWidget *parent)
    : QLabel(text, parent), m_tone(tone), m_size(size)
{
    setObjectName(QStringLiteral("statusChip"));
    // Plain text shows the status string literally, with no rich-text interpretation.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    // A fixed policy keeps the chip at its size hint instead of stretching across its cell.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    restyle();
}

void StatusChip::setStatus(const QString &text, Tone tone)
{
    setText(text);
    // A text change alone keeps the current style sheet; the style is rebuilt only when the tone
    // changes.
    if (tone != m_tone) {
        m_tone = tone;
        restyle();
    }
}

StatusChip::Colors StatusChip::colorsOf(Tone tone, bool dark)
{
    // Light: shade 50 ground, shade 700 text. Dark: the base colour at 20% for the ground, shade 300 text.
    struct Shades {
        QColor light50, light700, base, dark300;
    };
    static const Shades green{QColor(0xE8, 0xF5, 0xE9), QColor(0x38, 0x8E, 0x3C), QColor(0x4C, 0xAF, 0x50), QColor(0x81, 0xC7, 0x84)};
    static const Shades red{QColor(0xFF, 0xEB, 0xEE), QColor(0xD3, 0x2F, 0x2F), QColor(0xF4, 0x43, 0x36), QColor(0xE5, 0x73, 0x73)};
    static const Shades orange{QColor(0xFF, 0xF3, 0xE0), QColor(0xF5, 0x7C, 0x00), QColor(0xFF, 0x98, 0x00), QColor(0xFF, 0xB7, 0x4D)};
    static const Shades blue{QColor(0xE3, 0xF2, 0xFD), QColor(0x19, 0x76, 0xD2), QColor(0x21, 0x96, 0xF3), QColor(0x64, 0xB5, 0xF6)};
    static const Shades grey{QColor(0xF5, 0xF5, 0xF5), QColor(0x61, 0x61, 0x61), QColor(0x9E, 0x9E, 0x9E), QColor(0xE0, 0xE0, 0xE0)};
    static const Shades purple{QColor(0xF3, 0xE5, 0xF5), QColor(0x7B, 0x1F, 0xA2), QColor(0x9C, 0x27, 0xB0), QColor(0xBA, 0x68, 0xC8)};
    // Grey, and any tone not named in this chain, gets the grey shades.
    const Shades &s = tone == Tone::Green ? green
                      : tone == Tone::Red ? red
                      : tone == Tone::Orange ? orange
                      : tone == Tone::Blue ? blue
                      : tone == Tone::Purple ? purple
                                             : grey;
    Colors c;
    // The dark ground is translucent, for example green's base at 20%, so the dark background
    // shows through it.
    c.ground = dark ? withAlpha(s.base, 0.2) : s.light50;
    c.text = dark ? s.dark300 : s.light700;
    // The border is derived from the text colour, so in both themes it is that colour at 30%.
    c.border = withAlpha(c.text, 0.3);
    return c;
}

void StatusChip::restyle()
{
    // The theme is read at call time, so the style must be rebuilt after a theme switch.
    const Colors c = colorsOf(m_tone, AppTheme::current().dark);
    setStyleSheet(chipStyle(c.ground, c.text, c.border, m_size));
}

void StatusChip::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // An application palette change is taken as the theme switch; the QLabel handling runs first.
    if (event->type() == QEvent::ApplicationPaletteChange)
        restyle();
}

// The tone comes from familyOf on the same text before the base is built; Family is only an alias
// of Tone.
PeopleStatusChip::PeopleStatusChip(const QString &status, Size size, QWidget *parent)
    : StatusChip(status, familyOf(status), size, parent)
{
}

// The comparison is case-insensitive through lower-casing, so "ACTIVE" is green. There is no
// trimming: " active" and an empty string both fall to orange.
PeopleStatusChip::Family PeopleStatusChip::familyOf(const QString &status)
{
    const QString s = status.toLower();
    if (s == QLatin1String("active"))
        return Family::Green;
    if (s == QLatin1String("inactive") || s == QLatin1String("suspended"))
        return Family::Red;
    return Family::Orange;
}

// m_size is set in the initializer because setStatus builds the style sheet from it.
StatusBadge::StatusBadge(const QString &text, const QColor &color, StatusChip::Size size, QWidget *parent)
    : QLabel(parent), m_size(size)
{
    setObjectName(QStringLiteral("statusBadge"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStatus(text, color);
}

void StatusBadge::setStatus(const QString &text, const QColor &color)
{
    setText(text);
    m_color = color;
    // The ground is the colour at 10% and the border at 30%. The style depends only on the given
    // colour, and nothing re-applies it on a palette change.
    setStyleSheet(chipStyle(withAlpha(color, 0.1), color, withAlpha(color, 0.3), m_size));
}

// For example "Approved" lower-cases to "approved" and is blue, while an unlisted status such as
// "draft" is grey.
QColor requestStatusColor(const QString &status)
{
    const QString s = status.toLower();
    if (s == QLatin1String("pending"))
        return QColor(0xFF, 0x98, 0x00);
    if (s == QLatin1String("approved"))
        return QColor(0x21, 0x96, 0xF3);
    if (s == QLatin1String("issued"))
        return QColor(0x4C, 0xAF, 0x50);
    if (s == QLatin1String("rejected") || s == QLatin1String("cancelled"))
        return QColor(0xF4, 0x43, 0x36);
    return QColor(0x9E, 0x9E, 0x9E);
}

StatusBadge *requestStatusBadge(const QString &status, StatusChip::Size size, QWidget *parent)
{
    // The colour comes from the original status and only the shown text is upper-cased, so
    // "issued" appears as "ISSUED" in green.
    return new StatusBadge(status.toUpper(), requestStatusColor(status), size, parent);
}

} // namespace zembora
