/*
 * Draws a pill-shaped button that shows the selected range option's label and opens a menu of the
 * options on click. setSelectedKey and setOptions both resolve the label through labelForOption,
 * so an unknown key shows the first option's label while m_selectedKey keeps the unknown key.
 * Choosing a menu entry only calls m_onSelected with its key; the pill changes only when its owner
 * calls setSelectedKey. sizeHint measures the text with the same font paintEvent uses, so the
 * laid-out width fits the painted label.
 */
#include "widgets/dashboard/range_pill.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"

namespace zembora {

namespace {

constexpr int kHeight = 32;
constexpr int kPadLeft = 14;
constexpr int kPadRight = 10;
constexpr int kArrow = 14;
constexpr int kGap = 6;

QColor accent()
{
    return theme().primary;
}

QString cssColor(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

RangePill::RangePill(QList<RangeOption> options, QWidget *parent) : QAbstractButton(parent), m_options(std::move(options))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An empty option list leaves the key and the label empty.
    setSelectedKey(m_options.isEmpty() ? QString() : m_options.first().key);
    connect(this, &QAbstractButton::clicked, this, &RangePill::openMenu);
}

void RangePill::setSelectedKey(const QString &key)
{
    m_selectedKey = key;
    const QString label = labelForOption(key, m_options);
    // Text and geometry are touched only when the label changes, because sizeHint depends on the
    // text width.
    if (label != text()) {
        setText(label);
        updateGeometry();
    }
    update();
}

void RangePill::setOptions(QList<RangeOption> options)
{
    m_options = std::move(options);
    // Resolves the kept key against the new list, so the label falls back to the new first option
    // if the key is gone.
    setSelectedKey(m_selectedKey);
}

QString RangePill::menuStyleSheet()
{
    const AppTheme &t = theme();
    const QColor surface = t.dark ? QColor(0x26, 0x26, 0x26) : QColor(Qt::white);
    const QColor border = t.dark ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xE5, 0xE7, 0xEB);
    QColor selected = t.primary;
    selected.setAlphaF(t.dark ? 0.22 : 0.10);
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 6px 0; }"
                          "QMenu::item { font-size: 13px; min-height: 48px; max-height: 48px; padding: 0 28px 0 18px;"
                          " color: %3; background: transparent; }"
                          "QMenu::item:selected { background: %4; }"
                          "QMenu::item:checked { color: %5; font-weight: 600; }"
                          "QMenu::indicator { width: 0; height: 0; }")
        .arg(surface.name(), border.name(), cssColor(t.text), cssColor(selected), t.primary.name());
}

void RangePill::openMenu()
{
    // The old menu deletes itself on close (WA_DeleteOnClose), which also clears the QPointer
    // m_menu.
    if (m_menu)
        m_menu->close();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rangeMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(menuStyleSheet());
    menu->setFont(theme().font(13));
    for (const RangeOption &option : m_options) {
        QAction *action = rangeMenuItem(option, menu);
        action->setCheckable(true);
        // Only an exact key match is checked; with an unknown key no entry is checked, although
        // the pill shows the first label.
        action->setChecked(option.key == m_selectedKey);
        menu->addAction(action);
    }
    connect(menu, &QMenu::triggered, this, [this](QAction *action) {
        const QString key = action->data().toString();
        if (m_onSelected)
            m_onSelected(key);
    });
    // The menu is at least as wide as the pill and never narrower than 170.
    menu->setMinimumWidth(std::max(width(), 170));
    m_menu = menu;
    // Right edges aligned: the pills sit at the right of their panels.
    const QSize hint = menu->sizeHint();
    // x places the menu's right edge on the pill's right edge. Example: pill 124 wide, menu 200
    // wide gives x = -76 in pill coordinates, and y sits 4 pixels below the pill.
    const QPoint below = mapToGlobal(QPoint(width() - std::max(hint.width(), menu->minimumWidth()), height() + 4));
    menu->popup(below);
}

QSize RangePill::sizeHint() const
{
    const QFontMetrics fm(theme().font(12, QFont::Medium));
    // Example: a label 80 wide gives 14 + 80 + 6 + 14 + 10 = 124 by 32.
    return {kPadLeft + fm.horizontalAdvance(text()) + kGap + kArrow + kPadRight, kHeight};
}

void RangePill::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RangePill::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RangePill::changeEvent(QEvent *event)
{
    // Palette or font changes can alter the measured text, so the layout is asked to re-read
    // sizeHint.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

void RangePill::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on whole pixels so it is not blurred across
    // two.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = accent();
    fill.setAlphaF(m_hovered || isDown() ? (t.dark ? 0.28 : 0.14) : (t.dark ? 0.18 : 0.08));
    QColor border = accent();
    border.setAlphaF(hasFocus() ? 0.8 : (t.dark ? 0.35 : 0.22));
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // A radius of half the height turns both ends into full semicircles.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);

    const QColor ink = t.dark ? QColor(0x90, 0xCA, 0xF9) : QColor(0x1D, 0x4E, 0xD8);
    p.setFont(t.font(12, QFont::Medium));
    p.setPen(ink);
    // Text width leaves out the arrow, the gap and the right padding that sizeHint added.
    const QRect textRect(kPadLeft, 0, width() - kPadLeft - kPadRight - kArrow - kGap, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    const qreal dpr = devicePixelRatioF();
    const QPixmap arrow = AppIcon::pixmap(QStringLiteral("chevron-down"), kArrow - 2, ink, dpr);
    // The arrow pixmap is 12 pixels, so at the 32 height it starts at y = (32 - 12) / 2 = 10.
    p.drawPixmap(QPointF(width() - kPadRight - kArrow + 1, (height() - (kArrow - 2)) / 2.0), arrow);
}

} // namespace zembora
