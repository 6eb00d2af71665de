/*
 * A two-tap range picker. The dialog keeps a start day and an end day, and chooseDay advances them
 * on each calendar click. repaintRange then redraws the day highlights, the headline and Save's
 * enabled state from them. finish closes the DialogRoute with a two-date QVariantList or an empty
 * QVariant, and pick turns that list back into a DateRange.
 */
#include "widgets/date_range_picker_dialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "platform/dialog_host.h"
#include "widgets/date_picker_dialog.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

QString dayText(QDate day)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM d, yyyy"));
}

} // namespace

DateRangePickerDialog::DateRangePickerDialog(std::optional<DateRange> initial, QDate first, QDate last, QColor accent,
                                             QWidget *parent)
    : QWidget(parent), m_accent(accent)
{
    setObjectName(QStringLiteral("dateRangePickerDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    auto *title = new TextLabel(QStringLiteral("Select date range"), this);
    title->setTextStyle(13, QFont::Medium)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    column->addWidget(title);
    m_headline = new TextLabel(QString(), this);
    m_headline->setObjectName(QStringLiteral("dateRangeHeadline"));
    m_headline->setTextStyle(20, QFont::DemiBold);
    column->addWidget(m_headline);

    m_calendar = new DateCalendar(this);
    m_calendar->setObjectName(QStringLiteral("dateRangeCalendar"));
    styleDateCalendar(m_calendar, accent);
    m_calendar->setDateRange(first, last);
    column->addWidget(m_calendar, 1);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangePickerDialog::chooseDay);

    auto *actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addStretch(1);
    auto *cancel = new AppButton(QStringLiteral("Cancel"), AppButton::Variant::Text, this);
    cancel->setObjectName(QStringLiteral("dateRangeCancel"));
    m_save = new AppButton(QStringLiteral("Save"), AppButton::Variant::Text, this);
    m_save->setObjectName(QStringLiteral("dateRangeSave"));
    m_save->setColors(Qt::transparent, accent);
    actions->addWidget(cancel);
    actions->addWidget(m_save);
    column->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
    connect(m_save, &QPushButton::clicked, this, [this] { finish(true); });
    setMinimumWidth(340);

    // The initial range is used only when both of its ends are valid. The calendar then opens on
    // the end's month, and otherwise on `last`.
    if (initial && initial->first.isValid() && initial->second.isValid()) {
        m_start = initial->first;
        m_end = initial->second;
        // setSelectedDate here only moves the calendar. The range itself lives in m_start and
        // m_end.
        m_calendar->setSelectedDate(m_end);
    } else {
        m_calendar->setSelectedDate(last);
    }
    repaintRange();
}

void DateRangePickerDialog::chooseDay(QDate day)
{
    if (!day.isValid())
        return;
    // A tap starts a new range when there is no start yet, when the range is complete, or when the
    // tap is before the start. Otherwise the tap sets the end. For example, with start May 10:
    // tapping May 3 makes May 3 the start, tapping May 12 sets the end, and tapping May 20 starts
    // a new range. Tapping the start day again makes a one-day range.
    if (!m_start.isValid() || m_end.isValid() || day < m_start) {
        m_start = day;
        m_end = QDate();
    } else {
        m_end = day;
    }
    repaintRange();
}

std::optional<DateRange> DateRangePickerDialog::range() const
{
    if (!m_start.isValid() || !m_end.isValid())
        return std::nullopt;
    return DateRange{m_start, m_end};
}

void DateRangePickerDialog::repaintRange()
{
    // Date text formats persist per date, so the previously painted span is cleared before
    // painting the new one.
    if (m_painted)
        for (QDate d = m_painted->first; d <= m_painted->second; d = d.addDays(1))
            m_calendar->setDateTextFormat(d, QTextCharFormat());
    // With only a start chosen, that single day is painted as both ends.
    const QDate last = m_end.isValid() ? m_end : m_start;
    if (m_start.isValid()) {
        QTextCharFormat inside;
        QColor tint = m_accent;
        tint.setAlphaF(0.18);
        inside.setBackground(tint);
        QTextCharFormat end;
        end.setBackground(m_accent);
        end.setForeground(Qt::white);
        end.setFontWeight(QFont::Bold);
        for (QDate d = m_start; d <= last; d = d.addDays(1))
            m_calendar->setDateTextFormat(d, d == m_start || d == last ? end : inside);
        // The span is remembered so the next repaint can clear exactly these days.
        m_painted = DateRange{m_start, last};
    } else {
        m_painted.reset();
    }
    if (!m_start.isValid())
        m_headline->setPlainText(QStringLiteral("Start date - End date"));
    else
        m_headline->setPlainText(dayText(m_start) + QStringLiteral(" - ")
                                 + (m_end.isValid() ? dayText(m_end) : QStringLiteral("End date")));
    // Save is enabled only once both ends are chosen.
    m_save->setEnabled(range().has_value());
}

void DateRangePickerDialog::finish(bool accept)
{
    if (DialogRoute *route = DialogRoute::of(this)) {
        const std::optional<DateRange> chosen = range();
        // Accepting with an incomplete range still sends an empty QVariant.
        route->close(accept && chosen ? QVariant(QVariantList{chosen->first, chosen->second}) : QVariant());
    }
}

void DateRangePickerDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme().dark ? QColor(0x24, 0x24, 0x24) : QColor(Qt::white));
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

QCoro::Task<std::optional<DateRange>> DateRangePickerDialog::pick(std::optional<DateRange> initial, QDate first,
                                                                  QDate last, QColor accent)
{
    DialogOptions options;
    options.cornerRadius = 16;
    options.shadow = SoftShadow{QColor(0, 0, 0, 60), QPointF(0, 8), 28, 0};
    options.name = QStringLiteral("dateRangePickerLayer");
    DialogHost::Builder build = [initial, first, last, accent] {
        return new DateRangePickerDialog(initial, first, last, accent);
    };
    QCoro::Task<QVariant> shown = DialogHost::show(std::move(build), options);
    const QVariant result = co_await std::move(shown);
    // An empty or non-list result converts to an empty list, which gives no range.
    const QVariantList ends = result.toList();
    if (ends.size() != 2)
        co_return std::nullopt;
    co_return DateRange{ends[0].toDate(), ends[1].toDate()};
}

} // namespace zembora
