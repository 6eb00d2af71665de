#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

namespace zembora {

class AppButton;

// The month calendar of the pickers: a day outside the allowed range is drawn muted, as it cannot be chosen.
class DateCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
};

// The calendar of the date pickers: English, weeks from Sunday, one-letter day names, the month arrows of the
// icon set, the chosen day in `accent`.
void styleDateCalendar(QCalendarWidget *calendar, const QColor &accent);

// The date picker: a month calendar in an in-window dialog with "Cancel" and "OK". Days outside the given
// range cannot be chosen. A tap outside or "Cancel" gives nothing.
class DatePickerDialog : public QWidget {
    Q_OBJECT
public:
    DatePickerDialog(QDate initial, QDate first, QDate last, QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }

    // Opens the picker and gives the chosen day, or nothing when it was dismissed (or could not be shown).
    static QCoro::Task<std::optional<QDate>> pick(QDate initial, QDate first, QDate last);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void finish(bool accept);

    QCalendarWidget *m_calendar;
};

} // namespace zembora
