/*
 * An outlined text field: a frameless QLineEdit is placed inside a painted rounded box, and a
 * label moves between resting inside the box and floating on the outline, where the outline is
 * notched around it. A 150 ms FrameAnimation eases m_floatProgress from m_floatFrom to m_floatTo.
 * animateLabel picks the target from focus, text, placeholder and whether the resting label fits,
 * and runs on text, focus, hint and size changes. validate shows the validator's message under the
 * box, which makes the size hint one line taller.
 */
#include "widgets/custom_text_field.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QEasingCurve>

#include "platform/frame_animation.h"
#include "theme/app_theme.h"
#include "widgets/app_icon.h"

namespace zembora {

namespace {
constexpr int kTop = 8;       // room above the outline for the floating label
constexpr int kBox = 52;      // height of the outlined box
// The error line sits kErrorGap below the box and is kErrorLine tall; both count in the height
// only while an error is shown.
constexpr int kErrorGap = 4;
constexpr int kErrorLine = 18;
constexpr int kPad = 14;
constexpr int kIcon = 20;
// Label pixel sizes at rest and floating; paintEvent interpolates between them by m_floatProgress.
constexpr qreal kRestingSize = 15;
constexpr qreal kFloatingSize = 12;
} // namespace

CustomTextField::CustomTextField(const QString &label, KeyboardType keyboardType, Validator validator,
                                 const QString &prefixIcon, int maxLines, QWidget *parent)
    : QWidget(parent), m_label(label), m_keyboardType(keyboardType), m_validator(std::move(validator)),
      m_edit(new QLineEdit(this)), m_float(new FrameAnimation(this, 150))
{
    Q_UNUSED(maxLines); // every form passes one line
    setObjectName(QStringLiteral("customTextField"));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Focusing the field passes focus to the edit.
    setFocusProxy(m_edit);
    setCursor(Qt::IBeamCursor);
    m_edit->setObjectName(QStringLiteral("customTextFieldEdit"));
    m_edit->setFrame(false);
    m_edit->setAccessibleName(label);
    switch (keyboardType) {
    case KeyboardType::Number:
        m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
        break;
    case KeyboardType::Decimal:
        m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        break;
    case KeyboardType::DateTime:
        m_edit->setInputMethodHints(Qt::ImhDate | Qt::ImhTime);
        break;
    case KeyboardType::Text:
        break;
    }
    // Without a prefix icon m_icon stays null, and textLeft, resizeEvent, restyle and the focus
    // handler all check for that.
    if (!prefixIcon.isEmpty())
        m_icon = new IconView(prefixIcon, kIcon, theme().secondaryText, this);
    // The filter lets the field see the edit's own focus changes, which drive the label and icon
    // colour.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { animateLabel(); });

    connect(m_float, &FrameAnimation::advanced, this, [this] {
        // The raw value is eased with OutCubic and then mapped from m_floatFrom, so reversing
        // mid-way starts from where the label currently is.
        const qreal t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_float->value());
        m_floatProgress = m_floatFrom + (m_floatTo - m_floatFrom) * t;
        update();
    });
    // The first state is set directly, without animating.
    m_floatProgress = shouldFloat() ? 1 : 0;
    restyle();
}

void CustomTextField::setText(const QString &text)
{
    m_edit->setText(text);
    // setText's textChanged may already have started an animation; it is stopped and m_floatTo is
    // set so that a later animateLabel sees no change.
    m_float->stop();
    m_floatProgress = shouldFloat() ? 1 : 0;
    m_floatTo = m_floatProgress;
    update();
}

void CustomTextField::setHint(const QString &hint)
{
    m_edit->setPlaceholderText(hint);
    animateLabel();
}

void CustomTextField::setMasked(bool masked)
{
    m_edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    // Only the sensitive-data and predictive-text hints are toggled, so the keyboard-type hints
    // from the constructor are kept.
    m_edit->setInputMethodHints(masked ? m_edit->inputMethodHints() | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                       : m_edit->inputMethodHints() & ~(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText));
}

bool CustomTextField::validate()
{
    // Without a validator there is no error. An empty string from the validator also counts as
    // valid.
    const std::optional<QString> error = m_validator ? m_validator(m_edit->text()) : std::nullopt;
    const QString next = error.value_or(QString());
    // A relayout happens only on change, because sizeHint's height depends on whether m_error is
    // empty.
    if (next != m_error) {
        m_error = next;
        m_edit->setAccessibleDescription(m_error);
        updateGeometry();
        update();
    }
    return m_error.isEmpty();
}

void CustomTextField::clearError()
{
    if (m_error.isEmpty())
        return;
    m_error.clear();
    updateGeometry();
    update();
}

bool CustomTextField::validateAll(QWidget *form)
{
    bool ok = true;
    for (CustomTextField *field : form->findChildren<CustomTextField *>())
        ok = field->validate() && ok;
    return ok;
}

QSize CustomTextField::sizeHint() const
{
    // With an error the height is 8 + 52 + 4 + 18 = 82; without one it is 60.
    return {280, kTop + kBox + (m_error.isEmpty() ? 0 : kErrorGap + kErrorLine)};
}

QSize CustomTextField::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

bool CustomTextField::shouldFloat() const
{
    // The label floats while the edit has focus, has text or has a placeholder, or when it would
    // not fit inside the box at rest.
    return m_edit->hasFocus() || !m_edit->text().isEmpty() || !m_edit->placeholderText().isEmpty() || !restingLabelFits();
}

bool CustomTextField::restingLabelFits() const
{
    QFont font = theme().font(int(kRestingSize));
    // The room runs from textLeft to kPad before the right edge; e.g. at width 280 with no icon it
    // is 280 − 14 − 14 = 252.
    return QFontMetricsF(font).horizontalAdvance(m_label) <= width() - textLeft() - kPad;
}

void CustomTextField::animateLabel()
{
    const qreal target = shouldFloat() ? 1 : 0;
    // While running, the target in flight is compared; otherwise the current value is. This keeps
    // an animation already heading there from restarting.
    if (m_float->isRunning() ? m_floatTo == target : m_floatProgress == target)
        return;
    // A hidden field jumps straight to the target instead of animating.
    if (!isVisible()) {
        m_float->stop();
        m_floatProgress = target;
        m_floatTo = target;
        update();
        return;
    }
    m_floatFrom = m_floatProgress;
    m_floatTo = target;
    m_float->start();
}

QRectF CustomTextField::boxRect() const
{
    // Half-pixel offsets put a 1-pixel outline on pixel centres.
    return QRectF(0.5, kTop + 0.5, width() - 1.0, kBox - 1.0);
}

int CustomTextField::textLeft() const
{
    // With an icon the text starts at 14 + 20 + 12 = 46.
    return kPad + (m_icon ? kIcon + 12 : 0);
}

void CustomTextField::resizeEvent(QResizeEvent *)
{
    animateLabel(); // the label may fit at rest at this width, or no longer

    const int lineHeight = m_edit->sizeHint().height();
    // The edit is centred vertically in the box, 2 pixels lower, and spans from textLeft to kPad
    // short of the right edge.
    m_edit->setGeometry(textLeft(), kTop + (kBox - lineHeight) / 2 + 2, width() - textLeft() - kPad, lineHeight);
    if (m_icon)
        m_icon->move(kPad, kTop + (kBox - kIcon) / 2);
}

bool CustomTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        animateLabel();
        if (m_icon)
            m_icon->setColor(m_edit->hasFocus() ? theme().primary : theme().secondaryText);
        update();
    }
    // The base result is returned, so the edit still handles its own focus events.
    return QWidget::eventFilter(watched, event);
}

void CustomTextField::mousePressEvent(QMouseEvent *event)
{
    // A click anywhere on the field, padding and label included, focuses the edit.
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void CustomTextField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        restyle();
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void CustomTextField::restyle()
{
    const AppTheme &t = theme();
    m_edit->setFont(t.font(15));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0px;"
                                         " min-height: 0px; color: %1; selection-background-color: %2; }")
                              .arg(t.text.name(QColor::HexArgb), t.primary.name()));
    QPalette hintPalette = m_edit->palette();
    hintPalette.setColor(QPalette::PlaceholderText, t.secondaryText);
    m_edit->setPalette(hintPalette);
    if (m_icon)
        m_icon->setColor(m_edit->hasFocus() ? t.primary : t.secondaryText);
    update();
}

void CustomTextField::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_edit->hasFocus();
    const bool error = !m_error.isEmpty();
    const QColor errorColor = t.input.errorBorder;
    // Later checks override earlier ones: disabled beats error, error beats focus, and focus beats
    // hover.
    QColor outline = t.dark ? QColor(255, 255, 255, 97) : QColor(0, 0, 0, 97);
    if (underMouse())
        outline = t.dark ? QColor(255, 255, 255, 200) : QColor(0, 0, 0, 190);
    if (focused)
        outline = t.primary;
    if (error)
        outline = errorColor;
    if (!isEnabled())
        outline = t.dark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 31);

    // Label geometry between resting (inside the box) and floating (on the outline).
    const qreal f = m_floatProgress;
    QFont labelFont = t.font(int(kRestingSize));
    labelFont.setPixelSize(qRound(kRestingSize + (kFloatingSize - kRestingSize) * f));
    const QFontMetricsF fm(labelFont);
    // The room between the label's start and the box's far side, at rest and floating.
    const qreal room = (width() - textLeft() - kPad) + ((width() - 2 * kPad) - (width() - textLeft() - kPad)) * f;
    const qreal labelWidth = std::max<qreal>(0, std::min<qreal>(fm.horizontalAdvance(m_label), room));
    const qreal restX = textLeft();
    const qreal floatX = kPad - 2;
    const qreal x = restX + (floatX - restX) * f;
    // The label's centre moves from the box's middle (8 + 26 = 34) up to the outline's top line at
    // 8.
    const qreal restY = kTop + kBox / 2.0;
    const qreal floatY = kTop;
    const qreal cy = restY + (floatY - restY) * f;

    // Outline, with a notch for the floating label.
    const QRectF box = boxRect();
    p.save();
    // Below f = 0.01 no notch is cut.
    if (f > 0.01 && !m_label.isEmpty()) {
        // The notch widens with f and has 4 pixels of padding on each side. At kTop + 3 tall it
        // clears the outline stroke, and clipping it out leaves a gap behind the label.
        const QRectF notch(x - 4, 0, (labelWidth + 8) * f, kTop + 3);
        QRegion clip(rect());
        clip -= QRegion(notch.toAlignedRect());
        p.setClipRegion(clip);
    }
    // Focus without an error gives a 2-pixel stroke, inset by half a pixel so the thicker line
    // stays inside the box.
    p.setPen(QPen(outline, focused && !error ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    const QRectF drawn = focused && !error ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box;
    p.drawRoundedRect(drawn, 4, 4);
    p.restore();

    // Label.
    QColor labelColor = t.secondaryText;
    if (focused)
        labelColor = t.primary;
    if (error)
        labelColor = errorColor;
    if (!isEnabled())
        labelColor = t.disabledText;
    p.setFont(labelFont);
    p.setPen(labelColor);
    // The label is capped at its room and elided when it is longer.
    p.drawText(QRectF(x, cy - fm.height() / 2, labelWidth + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(m_label, Qt::ElideRight, labelWidth + 1));

    if (error) {
        p.setFont(t.font(12));
        p.setPen(errorColor);
        // The error message is elided to a single line across the box's inner width.
        p.drawText(QRectF(kPad, kTop + kBox + kErrorGap, width() - 2 * kPad, kErrorLine), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(t.font(12)).elidedText(m_error, Qt::ElideRight, width() - 2 * kPad));
    }
}

} // namespace zembora
