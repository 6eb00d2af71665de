/*
 * Draws an outlined form field with a floating label, a leading icon and an error line, and places
 * a borderless QComboBox inside the box. Items map their texts to optional values. setValue and
 * setItems both end in syncCombo, which selects the combo index of the matching value. A user
 * choice is emitted through chosen() without changing the value, and the owner calls setValue.
 * m_syncing makes the activated handler ignore index changes made while syncing. restyle reapplies
 * theme colours, and paintEvent draws the outline, notch, label and error from the focus, hover,
 * enabled and error state.
 */
#include "widgets/form_dropdown.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/forms/closed_choice_wheel.h"

namespace zembora {

namespace {
constexpr int kTop = 8;  // room above the outline for the floating label
constexpr int kBox = 52; // the outlined box, as CustomTextField's
// An error adds kErrorGap plus kErrorLine below the box: the height is 8 + 52 = 60 without an
// error and 60 + 4 + 18 = 82 with one.
constexpr int kErrorGap = 4;
constexpr int kErrorLine = 18;
constexpr int kPad = 14;
constexpr int kIcon = 20;
constexpr int kRestingSize = 15;
constexpr int kFloatingSize = 12;
} // namespace

FormDropdown::FormDropdown(const QString &label, const QString &icon, QWidget *parent)
    : QWidget(parent), m_label(label), m_combo(new QComboBox(this)),
      m_icon(new IconView(icon, kIcon, theme().primary, this))
{
    setObjectName(QStringLiteral("formDropdown"));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Focus given to the dropdown goes to the combo, and the combo's focus is what paintEvent
    // checks.
    setFocusProxy(m_combo);
    m_combo->setObjectName(QStringLiteral("formDropdownCombo"));
    m_combo->setAccessibleName(label);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(4);
    m_combo->view()->setTextElideMode(Qt::ElideRight);
    m_combo->installEventFilter(this);
    passWheelWhileClosed(m_combo);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (m_syncing)
            return;
        choose(index);
    });
    restyle();
}

void FormDropdown::setItems(const QList<Item> &items)
{
    // An equal list is skipped, so the combo is not rebuilt. The rebuild runs under m_syncing, and
    // syncCombo then reselects the value's index.
    if (items == m_items)
        return;
    m_items = items;
    m_syncing = true;
    m_combo->clear();
    for (const Item &item : m_items)
        m_combo->addItem(item.text);
    m_syncing = false;
    syncCombo();
}

void FormDropdown::setValue(const std::optional<QString> &value)
{
    m_value = value;
    syncCombo();
}

QString FormDropdown::shownText() const
{
    return m_combo->currentIndex() >= 0 ? m_combo->currentText() : QString();
}

void FormDropdown::syncCombo()
{
    // -1 means no match, and the combo then shows its placeholder. With items a, b, c, the value
    // "b" selects index 1, while nullopt or an unknown value gives -1.
    int index = -1;
    if (m_value) {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_items[i].value == m_value) {
                index = int(i);
                break;
            }
        }
    }
    m_syncing = true;
    m_combo->setCurrentIndex(index);
    m_syncing = false;
    // The box's colour follows what it shows (adding items may have moved the index behind our back).
    if ((index < 0) != m_hintColoured)
        restyle();
    update();
}

void FormDropdown::choose(int index)
{
    // A choice made while disabled, or with an index out of range, only resyncs the combo to the
    // current value's index.
    if (!m_choiceEnabled || index < 0 || index >= m_items.size()) {
        syncCombo();
        return;
    }
    const std::optional<QString> value = m_items[index].value;
    // The owner decides what a choice does (it sets the value); until then the box shows the old value.
    syncCombo();
    // chosen is emitted after the resync, so a slot that calls setValue sets the final index.
    emit chosen(value);
}

void FormDropdown::setHint(const QString &hint)
{
    if (hint == m_combo->placeholderText())
        return;
    m_combo->setPlaceholderText(hint);
    update();
}

QString FormDropdown::hint() const
{
    return m_combo->placeholderText();
}

void FormDropdown::setChoiceEnabled(bool enabled)
{
    if (enabled == m_choiceEnabled)
        return;
    m_choiceEnabled = enabled;
    // Disabled, the combo ignores the mouse and takes no focus. Presses then fall through to
    // mousePressEvent, which calls m_onDisabledTap.
    m_combo->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    m_combo->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    if (!enabled)
        m_combo->hidePopup();
    setCursor(enabled ? Qt::ArrowCursor : Qt::ForbiddenCursor);
    restyle();
}

bool FormDropdown::validate()
{
    // With no validator there is no error. Geometry and paint are updated only when the text
    // changes, since an error line changes the height.
    const std::optional<QString> error = m_validator ? m_validator(m_value) : std::nullopt;
    const QString next = error.value_or(QString());
    if (next != m_error) {
        m_error = next;
        m_combo->setAccessibleDescription(m_error);
        updateGeometry();
        update();
    }
    // An empty error string counts as valid, so a validator that returns "" passes.
    return m_error.isEmpty();
}

void FormDropdown::clearError()
{
    if (m_error.isEmpty())
        return;
    m_error.clear();
    updateGeometry();
    update();
}

QSize FormDropdown::sizeHint() const
{
    // The width of 280 is only a preference; the Fixed vertical policy makes this height the real
    // height.
    return {280, kTop + kBox + (m_error.isEmpty() ? 0 : kErrorGap + kErrorLine)};
}

QSize FormDropdown::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

QRectF FormDropdown::boxRect() const
{
    // Half-pixel insets put a 1-pixel pen on whole pixels, so the outline stays sharp.
    return QRectF(0.5, kTop + 0.5, width() - 1.0, kBox - 1.0);
}

void FormDropdown::resizeEvent(QResizeEvent *)
{
    // The combo starts after the pad, the icon and a 12 gap (14 + 20 + 12 = 46) and stops 6 short
    // of the right edge. Its 30-high strip sits 8 + 11 + 2 = 21 from the top: centred in the box,
    // then 2 lower.
    const int left = kPad + kIcon + 12;
    const int height = 30;
    m_combo->setGeometry(left, kTop + (kBox - height) / 2 + 2, width() - left - 6, height);
    // The icon is centred vertically in the box, at 8 + 16 = 24.
    m_icon->move(kPad, kTop + (kBox - kIcon) / 2);
}

void FormDropdown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!m_choiceEnabled) {
        if (m_onDisabledTap)
            m_onDisabledTap();
        return;
    }
    // A press anywhere in the field opens the list. Focus is given first, so the outline is drawn
    // as focused.
    m_combo->setFocus(Qt::MouseFocusReason);
    m_combo->showPopup();
}

bool FormDropdown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_combo && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void FormDropdown::changeEvent(QEvent *event)
{
    // An application palette change, such as a theme switch, rebuilds the stylesheet, whose
    // colours are fixed when it is written.
    if (event->type() == QEvent::ApplicationPaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void FormDropdown::restyle()
{
    const AppTheme &t = theme();
    m_combo->setFont(t.font(14));
    const QString chevron = AppIcon::tintedFile(QStringLiteral("chevron-down"),
                                                m_choiceEnabled ? t.secondaryText : t.disabledText);
    // The box shows the hint in grey and a value in the text colour; the entries of its open list (drawn as
    // the box's items) always take the text colour, never the box's.
    m_hintColoured = m_combo->currentIndex() < 0;
    m_combo->setStyleSheet(
        QStringLiteral("QComboBox { border: none; background: transparent; padding: 0px; min-height: 0px; color: %1; }"
                       "QComboBox:focus { border: none; }"
                       "QComboBox::drop-down { border: none; width: 28px; subcontrol-origin: padding;"
                       " subcontrol-position: center right; }"
                       "QComboBox::down-arrow { image: url(%2); width: 14px; height: 14px; }"
                       "QComboBox::item { color: %3; }")
            .arg((m_hintColoured ? t.secondaryText : t.text).name(QColor::HexArgb), chevron,
                 t.text.name(QColor::HexArgb)));
    QPalette hintPalette = m_combo->palette();
    hintPalette.setColor(QPalette::PlaceholderText, t.secondaryText);
    m_combo->setPalette(hintPalette);
    m_icon->setColor(m_choiceEnabled ? t.primary : t.secondaryText);
    update();
}

void FormDropdown::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_combo->hasFocus();
    const bool error = !m_error.isEmpty();
    const QColor errorColor = t.input.errorBorder;
    QColor outline = t.dark ? QColor(255, 255, 255, 97) : QColor(0, 0, 0, 97);
    if (underMouse() && m_choiceEnabled)
        outline = t.dark ? QColor(255, 255, 255, 200) : QColor(0, 0, 0, 190);
    if (focused)
        outline = t.primary;
    // Error beats focus, and focus beats hover, through the order of these assignments.
    if (error)
        outline = errorColor;

    // The label floats above the box when there is a value, focus or a hint, since any of them
    // fills the box's text area.
    const bool floating = m_combo->currentIndex() >= 0 || focused || !m_combo->placeholderText().isEmpty();
    QFont labelFont = t.font(floating ? kFloatingSize : kRestingSize);
    const QFontMetricsF fm(labelFont);
    // The label is capped to the width between both pads and elided beyond it.
    const qreal labelWidth = std::min<qreal>(fm.horizontalAdvance(m_label), width() - 2 * kPad);
    const qreal x = floating ? kPad - 2 : kPad + kIcon + 12;
    const qreal cy = floating ? kTop : kTop + kBox / 2.0;

    const QRectF box = boxRect();
    if (!m_choiceEnabled) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.dark ? QColor(255, 255, 255, 18) : QColor(0, 0, 0, 15));
        p.drawRoundedRect(box, 4, 4);
    }
    p.save();
    if (floating && !m_label.isEmpty()) {
        // The notch cut out under the floating label breaks the outline around the text, with 4
        // spare on each side.
        const QRectF notch(x - 4, 0, labelWidth + 8, kTop + 3);
        QRegion clip(rect());
        clip -= QRegion(notch.toAlignedRect());
        p.setClipRegion(clip);
    }
    p.setPen(QPen(outline, focused && !error ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    // Focus without an error draws a 2-pixel outline inset by half a pixel, so the thicker line
    // stays inside the widget.
    p.drawRoundedRect(focused && !error ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, 4, 4);
    p.restore();

    QColor labelColor = t.secondaryText;
    if (focused)
        labelColor = t.primary;
    if (error)
        labelColor = errorColor;
    p.setFont(labelFont);
    p.setPen(labelColor);
    p.drawText(QRectF(x, cy - fm.height() / 2, labelWidth + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(m_label, Qt::ElideRight, labelWidth + 1));

    if (error) {
        const QFont small = t.font(12);
        p.setFont(small);
        p.setPen(errorColor);
        // The error text sits under the box, in the space sizeHint adds only while an error is
        // set.
        p.drawText(QRectF(kPad, kTop + kBox + kErrorGap, width() - 2 * kPad, kErrorLine), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(small).elidedText(m_error, Qt::ElideRight, width() - 2 * kPad));
    }
}

} // namespace zembora
