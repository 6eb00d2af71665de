/*
 * Holds two widgets. DateFieldTile is a focusable, clickable tile that paints an outline, a
 * calendar icon, a caption and its date, and emits clicked so the caller can open a picker.
 * DatePickerDialog is a styled QCalendarWidget with Cancel and OK, hosted by DialogHost. pick
 * gives DialogHost a builder, awaits the QVariant that the dialog's route closes with, and turns
 * it into an optional date. The tile only displays its date, so a picked date reaches it through
 * setDate.
 */
#include "widgets/date_field_tile.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/dialog_host.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {
// The tile leaves kTop px empty above a kBox-tall outline, so the widget is 60 px tall. kPad is
// the left inset and kIcon the icon's edge length.
constexpr int kTop = 8;
constexpr int kBox = 52;
constexpr int kPad = 14;
constexpr int kIcon = 20;

// Dates are formatted in US English whatever the system locale is.
QLocale english()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
} // namespace

DateFieldTile::DateFieldTile(const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption), m_icon(new IconView(QStringLiteral("calendar3"), kIcon, theme().primary, this))
{
    setObjectName(QStringLiteral("dateFieldTile"));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(caption);
}

// The accessible description follows the shown text, so it changes on every setDate.
void DateFieldTile::setDate(const QDate &date)
{
    m_date = date;
    setAccessibleDescription(shownText());
    update();
}

QString DateFieldTile::shownText() const
{
    return english().toString(m_date, QStringLiteral("MMM dd, yyyy"));
}

// The height is always 8 + 52 = 60, which matches the Fixed vertical policy. Only the width hint
// differs between the two hints.
QSize DateFieldTile::sizeHint() const
{
    return {240, kTop + kBox};
}

QSize DateFieldTile::minimumSizeHint() const
{
    return {120, kTop + kBox};
}

void DateFieldTile::resizeEvent(QResizeEvent *)
{
    // The icon is centred in the outline: y = 8 + (52 - 20) / 2 = 24.
    m_icon->move(kPad, kTop + (kBox - kIcon) / 2);
}

void DateFieldTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The click counts only when the left button is released inside the tile.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void DateFieldTile::keyPressEvent(QKeyEvent *event)
{
    // These keys are consumed here. Any other key goes to QWidget, so focus handling keeps
    // working.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DateFieldTile::focusInEvent(QFocusEvent *event)
{
    // Repaints so that the outline and caption switch to or from the focus colours.
    update();
    QWidget::focusInEvent(event);
}

void DateFieldTile::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void DateFieldTile::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Focus beats hover, and hover beats the resting outline.
    QColor outline = t.dark ? QColor(255, 255, 255, 97) : QColor(0, 0, 0, 97);
    if (underMouse())
        outline = t.dark ? QColor(255, 255, 255, 200) : QColor(0, 0, 0, 190);
    const bool focused = hasFocus();
    if (focused)
        outline = t.primary;
    // Half-pixel offsets put the 1 px pen on the pixel grid. The 2 px focus pen is inset a further
    // half pixel so the stroke stays inside the widget.
    const QRectF box(0.5, kTop + 0.5, width() - 1.0, kBox - 1.0);
    p.setPen(QPen(outline, focused ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(focused ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, 4, 4);

    // Text starts after the icon and a 12 px gap: 14 + 20 + 12 = 46 px from the left.
    const qreal left = kPad + kIcon + 12;
    const QFont captionFont = t.font(12);
    const QFont valueFont = t.font(15, QFont::Medium);
    const QFontMetricsF cm(captionFont);
    const QFontMetricsF vm(valueFont);
    const qreal total = cm.height() + vm.height();
    // The caption and the value are stacked as one block, centred vertically in the outline.
    const qreal top = kTop + (kBox - total) / 2;
    p.setFont(captionFont);
    p.setPen(focused ? t.primary : t.secondaryText);
    p.drawText(QRectF(left, top, width() - left - kPad, cm.height()), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    p.setFont(valueFont);
    p.setPen(t.text);
    // Only the value is elided. The caption is simply clipped to its rectangle.
    p.drawText(QRectF(left, top + cm.height(), width() - left - kPad, vm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               vm.elidedText(shownText(), Qt::ElideRight, width() - left - kPad));
}

// --- Date picker ---

DatePickerDialog::DatePickerDialog(const QDate &initial, const QDate &first, const QDate &last, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("datePickerDialog"));
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    auto *title = new TextLabel(QStringLiteral("Select date"), this);
    title->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &th) { return th.secondaryText; });
    column->addWidget(title);
    // The headline starts from the initial date and is rewritten on each selection change below.
    auto *shown = new TextLabel(english().toString(initial, QStringLiteral("ddd, MMM d")), this);
    shown->setObjectName(QStringLiteral("datePickerHeadline"));
    shown->setTextStyle(26, QFont::DemiBold);
    column->addWidget(shown);

    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setLocale(english());
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    calendar->setMinimumSize(300, 280);
    QTextCharFormat weekend;
    weekend.setForeground(t.text);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    // %1 is the text colour, %2 the selection fill, %3 the hover fill and %4 the colour of
    // disabled days.
    const QString css = QStringLiteral(
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background: transparent; }"
        "QCalendarWidget QToolButton { color: %1; background: transparent; border: none; font-weight: 600;"
        " padding: 4px 8px; border-radius: 6px; }"
        "QCalendarWidget QToolButton:hover { background: %3; }"
        "QCalendarWidget QToolButton::menu-indicator { image: none; }"
        "QCalendarWidget QSpinBox { min-height: 0px; padding: 0px 4px; border: none; background: transparent; }"
        "QCalendarWidget QAbstractItemView { background: transparent; color: %1; selection-background-color: %2;"
        " selection-color: white; outline: 0; }"
        "QCalendarWidget QAbstractItemView:disabled { color: %4; }");
    calendar->setStyleSheet(css.arg(t.text.name(QColor::HexArgb), t.primary.name(), t.hover.name(QColor::HexArgb),
                                    t.disabledText.name(QColor::HexArgb)));
    // The month arrows are found by QCalendarWidget's internal object names. If one is not found,
    // its default icon stays.
    if (auto *prev = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
        prev->setIcon(AppIcon::icon(QStringLiteral("chevron-left"), t.text));
    if (auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(AppIcon::icon(QStringLiteral("chevron-right"), t.text));
    column->addWidget(calendar, 1);
    // Binding to shown as the context drops the connection if the label is destroyed first.
    connect(calendar, &QCalendarWidget::selectionChanged, shown, [calendar, shown] {
        shown->setPlainText(english().toString(calendar->selectedDate(), QStringLiteral("ddd, MMM d")));
    });

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto *cancel = new AppButton(QStringLiteral("Cancel"), AppButton::Variant::Text, this);
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    auto *ok = new AppButton(QStringLiteral("OK"), AppButton::Variant::Text, this);
    ok->setObjectName(QStringLiteral("datePickerOk"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    // Closing without a value makes pick complete with no date.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (DialogRoute *route = DialogRoute::of(this))
            route->close();
    });
    // A double-click or Enter on a day accepts the same way OK does.
    auto accept = [this, calendar] {
        if (DialogRoute *route = DialogRoute::of(this))
            route->close(calendar->selectedDate());
    };
    connect(ok, &QPushButton::clicked, this, accept);
    connect(calendar, &QCalendarWidget::activated, this, accept);
}

QSize DatePickerDialog::sizeHint() const
{
    // The width is always 360. The height follows the layout's hint.
    return {360, layout()->sizeHint().height()};
}

void DatePickerDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme().dark ? QColor(0x26, 0x26, 0x26) : QColor(Qt::white));
    // The dialog paints its own card, with the same 20 px radius given to the host.
    p.drawRoundedRect(QRectF(rect()), 20, 20);
}

QCoro::Task<std::optional<QDate>> DatePickerDialog::pick(QDate initial, QDate first, QDate last)
{
    DialogOptions options;
    options.cornerRadius = 20;
    options.shadow = SoftShadow{QColor(0, 0, 0, 60), QPointF(0, 8), 28, 0};
    options.name = QStringLiteral("datePickerLayer");
    // The dialog is only created when the host calls the builder, and the dates are captured by
    // value for that later call.
    DialogHost::Builder build = [initial, first, last] { return new DatePickerDialog(initial, first, last); };
    QCoro::Task<QVariant> shown = DialogHost::show(std::move(build), options);
    const QVariant result = co_await std::move(shown);
    // Anything but a valid QDate, such as the empty QVariant from Cancel, gives no date.
    if (result.metaType() == QMetaType::fromType<QDate>() && result.toDate().isValid())
        co_return result.toDate();
    co_return std::nullopt;
}

} // namespace zembora
