/*
 * Holds DateCalendar, styleDateCalendar and DatePickerDialog. DateCalendar draws the days outside
 * its range itself. styleDateCalendar sets locale, headers, stylesheet, weekend format and arrow
 * icons on any QCalendarWidget. DatePickerDialog combines the two with a headline and Cancel/OK.
 * Every way out of the dialog goes through finish, which closes the enclosing DialogRoute with the
 * selected date or an empty QVariant. pick shows the dialog through DialogHost and maps an empty
 * result to no date.
 */
#include "widgets/date_picker_dialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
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

void DateCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    // Days within the range keep Qt's own drawing.
    if (date >= minimumDate() && date <= maximumDate()) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    const AppTheme &t = theme();
    painter->save();
    // The fill and text colours match the surface and muted colours that styleDateCalendar puts in
    // the stylesheet. save/restore leaves the painter unchanged for the next cell.
    painter->fillRect(rect, t.dark ? QColor(0x24, 0x24, 0x24) : QColor(Qt::white));
    painter->setPen(t.dark ? QColor(0x66, 0x66, 0x66) : QColor(0xC0, 0xC4, 0xCC));
    painter->setFont(font());
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

void styleDateCalendar(QCalendarWidget *calendar, const QColor &accent)
{
    const AppTheme &t = theme();
    // These three strings fill %1 to %3 of the stylesheet below, and the accent fills %4.
    const QString surface = t.dark ? QStringLiteral("#242424") : QStringLiteral("#FFFFFF");
    const QString text = t.dark ? QStringLiteral("#EEEEEE") : QStringLiteral("#1F2937");
    const QString muted = t.dark ? QStringLiteral("#666666") : QStringLiteral("#C0C4CC");
    calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar->setStyleSheet(
        QStringLiteral(
            "QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
            "QCalendarWidget QToolButton { color: %2; background: transparent; border: none; font-size: 14px;"
            " font-weight: 600; padding: 6px 10px; border-radius: 8px; }"
            "QCalendarWidget QToolButton:hover { background: rgba(33, 150, 243, 0.10); }"
            "QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }"
            "QCalendarWidget QSpinBox { color: %2; background: %1; border: none; font-size: 14px; }"
            "QCalendarWidget QAbstractItemView:enabled { background: %1; color: %2; font-size: 13px;"
            " selection-background-color: %4; selection-color: white; outline: none; }"
            "QCalendarWidget QAbstractItemView:disabled { color: %3; }")
            .arg(surface, text, muted, accent.name()));
    // Saturday and Sunday take Monday's format, so weekends are drawn like weekdays instead of in
    // QCalendarWidget's default weekend colour.
    QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Monday);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    QTextCharFormat header;
    header.setForeground(t.secondaryText);
    header.setFontWeight(QFont::DemiBold);
    calendar->setHeaderTextFormat(header);
    calendar->setMinimumSize(300, 260);
    // The month arrows in the icon set's style.
    const std::pair<const char *, const char *> arrows[] = {{"qt_calendar_prevmonth", "chevron-left"},
                                                            {"qt_calendar_nextmonth", "chevron-right"}};
    // Each arrow is found by Qt's internal object name. A button that is not found is skipped.
    for (const auto &[name, icon] : arrows) {
        if (auto *button = calendar->findChild<QToolButton *>(QLatin1String(name))) {
            button->setIcon(AppIcon::icon(QLatin1String(icon), t.secondaryText));
            button->setIconSize(QSize(16, 16));
        }
    }
}

DatePickerDialog::DatePickerDialog(QDate initial, QDate first, QDate last, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("datePickerDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    auto *title = new TextLabel(QStringLiteral("Select date"), this);
    title->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    column->addWidget(title);
    auto *shown = new TextLabel(QString(), this);
    shown->setObjectName(QStringLiteral("datePickerHeadline"));
    shown->setTextStyle(24, QFont::DemiBold);
    column->addWidget(shown);

    m_calendar = new DateCalendar(this);
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    styleDateCalendar(m_calendar, theme().primary);
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(initial);
    column->addWidget(m_calendar, 1);
    // The headline includes the year. It is filled once here for the initial date, then again on
    // every selection change.
    const auto headline = [shown, this] {
        shown->setPlainText(QLocale(QLocale::English, QLocale::UnitedStates)
                                .toString(m_calendar->selectedDate(), QStringLiteral("ddd, MMM d, yyyy")));
    };
    headline();
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, headline);
    // Activating a day accepts it just as OK does.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { finish(true); });

    auto *actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addStretch(1);
    auto *cancel = new AppButton(QStringLiteral("Cancel"), AppButton::Variant::Text, this);
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    auto *ok = new AppButton(QStringLiteral("OK"), AppButton::Variant::Text, this);
    ok->setObjectName(QStringLiteral("datePickerOk"));
    // OK is drawn in the primary colour, and Cancel keeps the default.
    ok->setColors(Qt::transparent, theme().primary);
    actions->addWidget(cancel);
    actions->addWidget(ok);
    column->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
    connect(ok, &QPushButton::clicked, this, [this] { finish(true); });
    setMinimumWidth(340);
}

// Without an enclosing route this does nothing. Accepting sends a QVariant holding the selected
// QDate, and cancelling sends an empty QVariant.
void DatePickerDialog::finish(bool accept)
{
    if (DialogRoute *route = DialogRoute::of(this))
        route->close(accept ? QVariant(m_calendar->selectedDate()) : QVariant());
}

void DatePickerDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme().dark ? QColor(0x24, 0x24, 0x24) : QColor(Qt::white));
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

QCoro::Task<std::optional<QDate>> DatePickerDialog::pick(QDate initial, QDate first, QDate last)
{
    DialogOptions options;
    options.cornerRadius = 16;
    options.shadow = SoftShadow{QColor(0, 0, 0, 60), QPointF(0, 8), 28, 0};
    options.name = QStringLiteral("datePickerLayer");
    DialogHost::Builder build = [initial, first, last] { return new DatePickerDialog(initial, first, last); };
    QCoro::Task<QVariant> shown = DialogHost::show(std::move(build), options);
    const QVariant result = co_await std::move(shown);
    // An empty QVariant, which finish(false) sends, gives no date. Any other result is read as a
    // date.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toDate();
}

} // namespace zembora
