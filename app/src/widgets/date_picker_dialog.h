#pragma once

#include <QDate>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QCalendarWidget;

namespace zembora {

class AppButton;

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
