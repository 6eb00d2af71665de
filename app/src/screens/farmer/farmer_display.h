#pragma once

#include <QColor>
#include <QDate>
#include <QString>

#include <optional>

namespace zembora::farmerdisplay {

// The display rules of the farmer's lists, one place for the tables and the cards.

// The section's accents.
QColor green();  // #2BB673: deliveries, payments
QColor orange(); // #EE6C4D: deductions
QColor blue();   // #5B7CFF: loans

// The chip colours.
QColor chipGreen();
QColor chipOrange();
QColor chipRed();
QColor chipBlue();
QColor chipIndigo();
QColor chipPurple();
QColor chipTeal();
QColor chipGrey();

// First letter upper-cased, the rest lower-cased; a blank text unchanged.
QString capitalised(const QString &text);
// A delivery's session: orange only for exactly "morning", else indigo.
QColor sessionColor(const QString &session);
// A delivery's quality: green only for exactly "accepted", else red.
QColor qualityColor(const QString &quality);
// A payment status: green for exactly "paid", else orange.
QColor paymentStatusColor(const QString &status);
// A deduction status: orange for exactly "active", else green.
QColor deductionStatusColor(const QString &status);
// A deduction type: input blue, ai_service purple, vet teal, transport orange, loan indigo, other grey.
QColor deductionTypeColor(const QString &type);
// A deduction type's label: "_" as spaces, then capitalised ("ai_service" gives "Ai service").
QString deductionTypeLabel(const QString &type);
// The icon of a deduction type.
QString deductionTypeIcon(const QString &type);
// A loan status: active blue, cleared green, defaulted red, else grey.
QColor loanStatusColor(const QString &status);

// A calendar date ("yyyy-MM-dd", a time after "T" ignored) as "MMM d, yyyy"; shown as sent when it does not
// read.
QString deliveryDateText(const QString &date);
// An ISO-8601 date-time in local time as "MMM d, yyyy"; shown as sent when it does not read.
QString createdAtText(const QString &isoDateTime);
// Litres with one decimal ("12.0").
QString litresText(double litres);
// "75% repaid" of a loan's repaid share (0 to 1), without decimals.
QString repaidText(double share);
// A rate with one decimal followed by "%" ("12.5%").
QString rateText(double rate);

// The filter labels.
enum class RangeStyle {
    Days,      // "Mar 1, 2025 - Mar 14, 2025"
    ShortDays, // "Mar 1 - Mar 14"
    Months,    // "Mar 2025 - May 2025"
    EndYear,   // "Mar 1 - May 31, 2025"
};
QString rangeText(QDate start, QDate end, RangeStyle style);

} // namespace zembora::farmerdisplay
