/*
 * Shared building blocks of the auth screens: a round icon badge, a digits-only validator, a box
 * that centres one child at a capped width, factories for styled buttons and labelled text fields,
 * and a scrolling dialog card. MaxWidthBox and AuthDialogCard both size by height-for-width: the
 * box forwards its capped width to the child, and the card measures its column at a probe width,
 * so wrapped text gets the height it needs at the width it will actually have.
 */
#include "screens/auth/auth_widgets.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "responsive/responsive.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/custom_text_field.h"

namespace zembora::auth_ui {

namespace {
// Margin of the dialog card's column on all four sides.
constexpr int kCardPadding = 30;
// Card width used once the window is in a wide class.
constexpr int kWideCardWidth = 500;
} // namespace

IconBadge::IconBadge(const QString &icon, const QColor &colour, int diameter, int iconSize, Fill fill, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_colour(colour), m_iconSize(iconSize), m_fill(fill)
{
    // The badge is a fixed square whose circle fills it; the diameter sets both sides.
    setFixedSize(diameter, diameter);
}

void IconBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF circle(rect());
    // Gradient runs from a lighter top-left to a darker bottom-right with a white icon; Tint fills
    // with the colour at 10% opacity and draws the icon in the full colour.
    if (m_fill == Fill::Gradient) {
        QLinearGradient g(circle.topLeft(), circle.bottomRight());
        g.setColorAt(0, m_colour.lighter(115));
        g.setColorAt(1, m_colour.darker(125));
        p.setBrush(g);
    } else {
        QColor tint = m_colour;
        tint.setAlphaF(0.1);
        p.setBrush(tint);
    }
    p.drawEllipse(circle);
    const QColor iconColour = m_fill == Fill::Gradient ? QColor(Qt::white) : m_colour;
    const QPixmap pm = AppIcon::pixmap(m_icon, m_iconSize, iconColour, devicePixelRatioF());
    // Centres the icon: a 64 badge with a 30 icon puts it at (17, 17).
    p.drawPixmap(QPointF((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0), pm);
}

// Rewrites the input to its digits only, cut at m_maximum, and keeps the cursor after the same
// digit; the state is always Acceptable because the input has been corrected. Example: "1a23" with
// the cursor at 3 (after "2") becomes "123" with the cursor at 2.
QValidator::State DigitsValidator::validate(QString &input, int &pos) const
{
    QString digits;
    int digitsBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (digits.size() < m_maximum) {
                digits.append(c);
                // Only digits kept and left of the old cursor move the new cursor; dropped
                // characters and digits past the maximum do not.
                if (i < pos)
                    ++digitsBeforeCursor;
            }
        }
    }
    input = digits;
    pos = std::min(digitsBeforeCursor, int(digits.size()));
    return Acceptable;
}

MaxWidthBox::MaxWidthBox(QWidget *child, int maxWidth, QWidget *parent) : QWidget(parent), m_child(child), m_maxWidth(maxWidth)
{
    // The child is positioned by hand in resizeEvent; no layout manages it.
    child->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void MaxWidthBox::setMaxContentWidth(int maxWidth)
{
    m_maxWidth = maxWidth;
    updateGeometry();
    // The resize handler ignores its event, so calling it directly re-places the child at once
    // with the new cap.
    resizeEvent(nullptr);
}

int MaxWidthBox::childWidth(int width) const
{
    // Never below 1, so a collapsed box still gives the child a positive width.
    return std::max(1, std::min(width, m_maxWidth));
}

QSize MaxWidthBox::sizeHint() const
{
    // The hinted width is the smaller of the child's preferred width and the cap, and the height
    // is measured at that width.
    const int w = std::min(m_child->sizeHint().width(), m_maxWidth);
    return {w, heightForWidth(w)};
}

QSize MaxWidthBox::minimumSizeHint() const
{
    // Height 0 leaves the real height to heightForWidth.
    return {std::min(m_child->minimumSizeHint().width(), m_maxWidth), 0};
}

int MaxWidthBox::heightForWidth(int width) const
{
    const int w = childWidth(width);
    // A child without height-for-width keeps its hinted height whatever the width.
    return m_child->hasHeightForWidth() ? m_child->heightForWidth(w) : m_child->sizeHint().height();
}

void MaxWidthBox::resizeEvent(QResizeEvent *)
{
    const int w = childWidth(width());
    // Centred horizontally at full height: a box 800 wide with a cap of 524 puts the child at x =
    // 138.
    m_child->setGeometry((width() - w) / 2, 0, w, height());
}

bool MaxWidthBox::event(QEvent *e)
{
    // A layout request means the child's size hints changed; the box passes that to its own parent
    // and re-places the child.
    if (e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        resizeEvent(nullptr);
    }
    return QWidget::event(e);
}

AppButton *primaryButton(const QString &text, int height, QWidget *parent)
{
    auto *button = new AppButton(text, AppButton::Variant::Filled, parent);
    // Filled with the theme's primary colour and white text, fixed height, stretching across its
    // row.
    button->setColors(theme().primary, Qt::white);
    button->setRadius(12);
    button->setTextStyle(16, QFont::DemiBold);
    button->setFixedButtonHeight(height);
    button->setPressedByEnter(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

AppButton *greyTextButton(const QString &text, QWidget *parent)
{
    auto *button = new AppButton(text, AppButton::Variant::Text, parent);
    // Text-only button: transparent background and grey label.
    button->setColors(Qt::transparent, QColor(0x75, 0x75, 0x75), Qt::transparent);
    button->setTextStyle(14, QFont::Medium);
    button->setPressedByEnter(false);
    return button;
}

namespace {

// Shows a hint only while the field has the focus (its label rests inside the field otherwise).
class FocusHint : public QObject {
public:
    FocusHint(QLineEdit *edit, QString hint) : QObject(edit), m_edit(edit), m_hint(std::move(hint))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The hint appears on focus and clears on leaving, so it never overlaps the label resting
        // inside an unfocused field.
        if (watched == m_edit && event->type() == QEvent::FocusIn)
            m_edit->setPlaceholderText(m_hint);
        else if (watched == m_edit && event->type() == QEvent::FocusOut)
            m_edit->setPlaceholderText(QString());
        // Returns false so the line edit still handles its focus events.
        return false;
    }

private:
    QLineEdit *m_edit;
    QString m_hint;
};

} // namespace

CustomTextField *labelledField(const QString &label, const QString &icon, QWidget *parent, bool number,
                               const QString &hint, bool hidden)
{
    auto *field = new CustomTextField(label, number ? CustomTextField::KeyboardType::Number : CustomTextField::KeyboardType::Text,
                                      {}, icon, 1, parent);
    if (hidden)
        field->lineEdit()->setEchoMode(QLineEdit::Password);
    // No helper is made for an empty hint; the helper is a child of the line edit, so it is
    // deleted with it.
    if (!hint.isEmpty())
        new FocusHint(field->lineEdit(), hint);
    return field;
}

AuthDialogCard::AuthDialogCard(QWidget *parent)
    : SurfaceCard(parent), m_scroll(new QScrollArea(this)), m_content(new QWidget()), m_column(new QVBoxLayout(m_content))
{
    setRadius(20);
    setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white); });
    m_column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    m_column->setSpacing(0);
    m_scroll->setWidget(m_content);
    // The content follows the viewport's width and the horizontal bar is off, so only vertical
    // scrolling remains.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
}

DialogOptions AuthDialogCard::dialogOptions(const QString &layerName)
{
    DialogOptions o;
    o.barrierDismissible = false;
    o.insetPadding = QMargins(40, 24, 40, 24);
    o.shadow = SoftShadow{QColor(0, 0, 0, 46), QPointF(0, 12), 32, 0};
    o.cornerRadius = 20;
    o.name = layerName;
    return o;
}

QSize AuthDialogCard::sizeHint() const
{
    // From 1025 wide the card is 500 wide; below it takes what the window less the margins allows.
    const int width = Responsive::isWide(this) ? kWideCardWidth : 4000;
    // Example: in a narrow window the hint is 4000 wide, asking for all the room the margins
    // leave, while its height is measured at 500.
    const int probe = std::min(width, kWideCardWidth);
    return {width, heightForWidth(probe)};
}

int AuthDialogCard::heightForWidth(int width) const
{
    // totalHeightForWidth includes the column's 30-pixel margins.
    return m_column->totalHeightForWidth(width);
}

void AuthDialogCard::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the dialog through DialogHost::back instead of reaching SurfaceCard; other
    // keys pass on.
    if (event->key() == Qt::Key_Escape) {
        DialogHost::back();
        return;
    }
    SurfaceCard::keyPressEvent(event);
}

} // namespace zembora::auth_ui
