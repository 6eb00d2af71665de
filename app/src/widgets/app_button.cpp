/*
 * Paints a push button entirely by hand on top of QPushButton, and the constructor's style sheet
 * switches off QPushButton's own look. Setters store colours, radius, padding, text style, icon,
 * height, gradient and busy state, then call update() for looks or updateGeometry() for size. At
 * paint time, background(), foreground() and border() take the caller's colour when it is valid
 * and otherwise the theme's colour for the variant. paintEvent layers the fill, a hover or press
 * veil, the border and the keyboard focus ring, then either the busy spinner or the icon and text,
 * using the same font and padding that sizeHint() measures with.
 */
#include "widgets/app_button.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "platform/frame_animation.h"
#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/focus_ring_button.h"

namespace zembora {

AppButton::AppButton(const QString &text, Variant variant, QWidget *parent) : QPushButton(text, parent), m_variant(variant)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(true); // Return and Enter press the focused button
    // The style sheet of the application must not draw this button, nor give it a minimum height of its own:
    // layouts keep it at its size hint at least. No minimum width is set here: the style sheet would apply it
    // whenever the button is polished and so undo a minimum width its owner gave.
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0px; min-height: 0px; }"));
}

void AppButton::setColors(const QColor &background, const QColor &foreground, const QColor &border)
{
    m_background = background;
    m_foreground = foreground;
    m_border = border;
    update();
}

void AppButton::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void AppButton::setPadding(const QMargins &padding)
{
    m_padding = padding;
    // Padding changes only the size hint, so the layout is asked to recompute rather than the
    // button repainted here.
    updateGeometry();
}

void AppButton::setTextStyle(int pixelSize, QFont::Weight weight)
{
    m_fontSize = pixelSize;
    m_weight = weight;
    updateGeometry();
    update();
}

void AppButton::setIconName(const QString &name, int size)
{
    m_iconName = name;
    m_iconSize = size;
    updateGeometry();
    update();
}

void AppButton::setFixedButtonHeight(int height)
{
    m_height = height;
    updateGeometry();
}

void AppButton::setGradient(const QColor &start, const QColor &end)
{
    m_gradientStart = start;
    m_gradientEnd = end;
    update();
}

void AppButton::setBusy(bool busy)
{
    // Returning early keeps a second setBusy(true) from restarting the spinner from its start.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        if (!m_spin) {
            // The animation is made on the first busy call, owned by the button as its parent, and
            // reused afterwards; its 900 ms repeat is one full turn of the spinner.
            m_spin = new FrameAnimation(this, 900, FrameAnimation::Mode::Repeat);
            connect(m_spin, &FrameAnimation::advanced, this, [this] { update(); });
        }
        m_spin->start();
    } else if (m_spin) {
        // Stopped, not deleted, so the next busy call only restarts it.
        m_spin->stop();
    }
    update();
}

QColor AppButton::background() const
{
    if (m_background.isValid())
        return m_background;
    const AppTheme &t = theme();
    switch (m_variant) {
    case Variant::Filled:
        return t.filledButton.background;
    case Variant::Outlined:
    case Variant::Text:
        return Qt::transparent;
    }
    return Qt::transparent;
}

QColor AppButton::foreground() const
{
    if (m_foreground.isValid())
        return m_foreground;
    const AppTheme &t = theme();
    switch (m_variant) {
    case Variant::Filled:
        return t.filledButton.foreground;
    case Variant::Outlined:
        return t.outlinedButton.foreground;
    case Variant::Text:
        return t.textButton.foreground;
    }
    return t.text;
}

QColor AppButton::border() const
{
    // A caller-given background without a border means no border: the invalid m_border is
    // returned, so the theme's outline never rings custom colours.
    if (m_border.isValid() || m_background.isValid())
        return m_border;
    const AppTheme &t = theme();
    switch (m_variant) {
    case Variant::Filled:
        return {};
    case Variant::Outlined:
        return t.outlinedButton.border;
    case Variant::Text:
        return t.textButton.border;
    }
    return {};
}

QSize AppButton::sizeHint() const
{
    QFont f = theme().font(m_fontSize, m_weight);
    const QFontMetrics fm(f);
    // The extra 2 pixels match the +2 of the text rectangle and the one-pixel tolerance of `fits`
    // in paintEvent, so text measured here is never elided there.
    int w = fm.horizontalAdvance(text()) + m_padding.left() + m_padding.right() + 2;
    int h = fm.height() + m_padding.top() + m_padding.bottom();
    if (!m_iconName.isEmpty()) {
        w += m_iconSize + (text().isEmpty() ? 0 : 8);
        h = std::max(h, m_iconSize + m_padding.top() + m_padding.bottom());
    }
    if (m_height > 0)
        h = m_height;
    // Width is never less than height, so an icon-only button is at least square, and height is at
    // least 36 even under a smaller fixed height. Example: 18-pixel icon, no text, padding 16/10,
    // font height 17: w = 0+32+2+18 = 52, h = max(37, 38) = 38, giving 52×38.
    return {std::max(w, h), std::max(h, 36)};
}

QSize AppButton::minimumSizeHint() const
{
    // Layouts may not shrink the button below its natural size, so the elision in paintEvent
    // applies only when a width is forced smaller.
    return sizeHint();
}

void AppButton::enterEvent(QEnterEvent *e)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(e);
}

void AppButton::leaveEvent(QEvent *e)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(e);
}

void AppButton::focusInEvent(QFocusEvent *e)
{
    // Tab and shortcut focus turn the ring on; focus from a mouse click or from the program leaves
    // it off.
    m_keyboardFocus = focusCameFromTab(e->reason()) || e->reason() == Qt::ShortcutFocusReason;
    QPushButton::focusInEvent(e);
}

void AppButton::focusOutEvent(QFocusEvent *e)
{
    m_keyboardFocus = false;
    QPushButton::focusOutEvent(e);
}

void AppButton::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A negative radius, the default -1, falls back to the theme's radius for the variant.
    const qreal radius = m_radius >= 0 ? m_radius
                         : m_variant == Variant::Filled ? t.filledButton.radius
                         : m_variant == Variant::Outlined ? t.outlinedButton.radius
                                                          : t.textButton.radius;
    // The half-pixel inset puts the 1-pixel border on whole pixels inside the widget instead of
    // half clipped at its edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor bg = background();
    QColor fg = foreground();
    QColor bd = border();
    // A busy button keeps its gradient even while disabled; the greying below is skipped for it as
    // well.
    const bool gradient = m_gradientStart.isValid() && m_gradientEnd.isValid() && (isEnabled() || m_busy);
    // Grey replaces the fill only where there is a visible fill, so outlined and text buttons stay
    // transparent; the border keeps its hue at half its alpha.
    if (!isEnabled() && !m_busy) {
        if (bg.alpha() > 0)
            bg = t.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0);
        fg = t.disabledText;
        if (bd.isValid())
            bd.setAlphaF(bd.alphaF() * 0.5);
    }
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    if (gradient) {
        QLinearGradient fill(r.topLeft(), r.topRight());
        fill.setColorAt(0, m_gradientStart);
        fill.setColorAt(1, m_gradientEnd);
        p.fillPath(shape, fill);
    } else if (bg.alpha() > 0) {
        p.fillPath(shape, bg);
    }
    if (isEnabled()) {
        // Hover and press: a veil of the foreground colour, as ink does.
        QColor veil = fg;
        // Press gives 16 % of the foreground colour and hover 8 %; disabled buttons get neither.
        const qreal amount = isDown() ? 0.16 : (m_hovered ? 0.08 : 0.0);
        if (amount > 0) {
            veil.setAlphaF(amount);
            p.fillPath(shape, veil);
        }
    }
    if (bd.isValid() && bd.alpha() > 0) {
        p.setPen(QPen(bd, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
    if (hasFocus() && m_keyboardFocus && isEnabled()) {
        QColor ring = t.primary;
        ring.setAlphaF(0.55);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        // The 2-pixel ring inset by 1 lies fully inside the widget, over the border.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }

    if (m_busy) {
        // A 20-across circle: a quarter-open ring turning once per 0.9 s.
        const qreal d = 20;
        // The 20-pixel box is inset by half the 2.5 pen width, 1.25 on each side, so the stroke
        // stays within the 20 pixels centred on the button.
        const QRectF ring(width() / 2.0 - d / 2 + 1.25, height() / 2.0 - d / 2 + 1.25, d - 2.5, d - 2.5);
        QPen pen(fg, 2.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree, and a negative start turns the arc clockwise as
        // the value goes from 0 to 1. For example, a value of 0.25 gives -1440, or -90°; the 270°
        // sweep leaves the quarter gap, and the return skips the icon and text.
        const int start = -int((m_spin ? m_spin->value() : 0) * 360 * 16);
        p.drawArc(ring, start, 270 * 16);
        return;
    }
    const QFont f = t.font(m_fontSize, m_weight);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int textWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    const int iconWidth = m_iconName.isEmpty() ? 0 : m_iconSize + (text().isEmpty() ? 0 : 8);
    const int available = width() - m_padding.left() - m_padding.right();
    // Content is clamped to the space inside the padding and then centred. Example: width 100,
    // padding 16+16, text 90 wide, no icon: available 68, contentWidth 68, x = 16; the text does
    // not fit and is elided to 70 pixels.
    const int contentWidth = std::min(available, textWidth + iconWidth);
    int x = (width() - contentWidth) / 2;
    if (!m_iconName.isEmpty()) {
        const QPixmap pm = AppIcon::pixmap(m_iconName, m_iconSize, fg, devicePixelRatioF());
        p.drawPixmap(QPointF(x, (height() - m_iconSize) / 2.0), pm);
        x += iconWidth;
    }
    if (!text().isEmpty()) {
        p.setPen(fg);
        // The +2 width mirrors the +2 of sizeHint.
        const QRect textRect(x, 0, contentWidth - iconWidth + 2, height());
        const bool fits = textWidth + iconWidth <= available + 1;
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   fits ? text() : fm.elidedText(text(), Qt::ElideRight, textRect.width()));
    }
}

} // namespace zembora
