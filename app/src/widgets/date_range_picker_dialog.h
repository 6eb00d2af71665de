#pragma once

#include <QDate>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

class QCalendarWidget;

namespace zembora {

class AppButton;
class TextLabel;

// A first and a last day, both included.
using DateRange = std::pair<QDate, QDate>;

// The date-range picker: a month calendar in an in-window dialog, in the given accent. The first tap picks
// the start, the second the end (a day before the start starts again from it); the days between are
// tinted. "Save" gives the range once both ends are chosen; a tap outside or "Cancel" gives nothing.
class DateRangePickerDialog : public QWidget {
    Q_OBJECT
public:
    DateRangePickerDialog(std::optional<DateRange> initial, QDate first, QDate last, QColor accent,
                          QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }
    // A tap on a day, as the calendar passes it on.
    void chooseDay(QDate day);
    std::optional<DateRange> range() const;

    // Opens the picker and gives the chosen range, or nothing when it was dismissed (or could not be shown).
    static QCoro::Task<std::optional<DateRange>> pick(std::optional<DateRange> initial, QDate first, QDate last,
                                                      QColor accent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void repaintRange();
    void finish(bool accept);

    QCalendarWidget *m_calendar;
    TextLabel *m_headline;
    AppButton *m_save;
    QColor m_accent;
    QDate m_start;
    QDate m_end;
    std::optional<DateRange> m_painted;
};

} // namespace zembora
