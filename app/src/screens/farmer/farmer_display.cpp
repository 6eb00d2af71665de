/*
 * Maps the farmer lists' raw values to chip colours, icons and display text, in free functions
 * shared by the tables and the cards. Status and type strings are compared exactly and
 * case-sensitively, and any value that is not listed gets the fallback colour or icon. The date
 * texts use a fixed English (US) locale, and input that does not parse is returned unchanged. The
 * number texts show 0 for NaN or infinity.
 */
#include "screens/farmer/farmer_display.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

#include "utils/compact_number.h"
#include "utils/money.h"

namespace zembora::farmerdisplay {

namespace {

// A fixed English (US) locale, so that "MMM" gives English month abbreviations whatever the system
// locale is.
QLocale english()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

QColor green() { return QColor(0x2B, 0xB6, 0x73); }
QColor orange() { return QColor(0xEE, 0x6C, 0x4D); }
QColor blue() { return QColor(0x5B, 0x7C, 0xFF); }

QColor chipGreen() { return QColor(0x16, 0xA3, 0x4A); }
QColor chipOrange() { return QColor(0xEA, 0x58, 0x0C); }
QColor chipRed() { return QColor(0xDC, 0x26, 0x26); }
QColor chipBlue() { return QColor(0x25, 0x63, 0xEB); }
QColor chipIndigo() { return QColor(0x4F, 0x46, 0xE5); }
QColor chipPurple() { return QColor(0x93, 0x33, 0xEA); }
QColor chipTeal() { return QColor(0x0D, 0x94, 0x88); }
QColor chipGrey() { return QColor(0x6B, 0x72, 0x80); }

QString capitalised(const QString &text)
{
    // A text that is empty or only whitespace comes back unchanged. Otherwise the first character
    // is upper-cased and the rest lower-cased, so "PAID" gives "Paid", while " paid" stays as it
    // is because its first character is the space.
    if (text.trimmed().isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}

QColor sessionColor(const QString &session)
{
    // The comparison is case-sensitive, so "Morning" gets indigo.
    return session == QLatin1String("morning") ? chipOrange() : chipIndigo();
}

QColor qualityColor(const QString &quality)
{
    return quality == QLatin1String("accepted") ? chipGreen() : chipRed();
}

QColor paymentStatusColor(const QString &status)
{
    return status == QLatin1String("paid") ? chipGreen() : chipOrange();
}

QColor deductionStatusColor(const QString &status)
{
    return status == QLatin1String("active") ? chipOrange() : chipGreen();
}

// deductionTypeIcon checks the same five keys; any other type falls through to grey here and to
// "receipt" there.
QColor deductionTypeColor(const QString &type)
{
    if (type == QLatin1String("input"))
        return chipBlue();
    if (type == QLatin1String("ai_service"))
        return chipPurple();
    if (type == QLatin1String("vet"))
        return chipTeal();
    if (type == QLatin1String("transport"))
        return chipOrange();
    if (type == QLatin1String("loan"))
        return chipIndigo();
    return chipGrey();
}

QString deductionTypeLabel(const QString &type)
{
    // For example, "ai_service" becomes "ai service", then capitalised gives "Ai service".
    QString spaced = type;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    return capitalised(spaced);
}

QString deductionTypeIcon(const QString &type)
{
    if (type == QLatin1String("input"))
        return QStringLiteral("box-seam");
    if (type == QLatin1String("ai_service"))
        return QStringLiteral("heart-pulse");
    if (type == QLatin1String("vet"))
        return QStringLiteral("bandaid");
    if (type == QLatin1String("transport"))
        return QStringLiteral("truck");
    if (type == QLatin1String("loan"))
        return QStringLiteral("bank");
    return QStringLiteral("receipt");
}

QColor loanStatusColor(const QString &status)
{
    if (status == QLatin1String("active"))
        return chipBlue();
    if (status == QLatin1String("cleared"))
        return chipGreen();
    if (status == QLatin1String("defaulted"))
        return chipRed();
    return chipGrey();
}

QString deliveryDateText(const QString &date)
{
    // Only the part before the first "T" is read, with no time-zone conversion. For example,
    // "2025-03-01T08:00:00Z" reads as 2025-03-01 and shows as "Mar 1, 2025".
    const QDate day = QDate::fromString(date.section(QLatin1Char('T'), 0, 0).trimmed(), Qt::ISODate);
    return day.isValid() ? english().toString(day, QStringLiteral("MMM d, yyyy")) : date;
}

QString createdAtText(const QString &isoDateTime)
{
    // The value is converted to local time before its date is taken, so a UTC time near midnight
    // can show the previous or next day.
    QDateTime when = QDateTime::fromString(isoDateTime.trimmed(), Qt::ISODateWithMs);
    if (!when.isValid())
        return isoDateTime;
    return english().toString(when.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

QString litresText(double litres)
{
    // Always one decimal: 12 gives "12.0".
    return QString::number(std::isfinite(litres) ? litres : 0.0, 'f', 1);
}

QString repaidText(double share)
{
    // The share is scaled to a percent, then rounded with clamping. For example, 0.754 becomes
    // 75.4, which rounds to 75 and shows as "75% repaid".
    const double percent = std::isfinite(share) ? share * 100.0 : 0.0;
    return groupedWhole(roundClamped(percent)) + QStringLiteral("% repaid");
}

QString rateText(double rate)
{
    // The rate is already a percentage and is not scaled: 12.5 gives "12.5%".
    return QString::number(std::isfinite(rate) ? rate : 0.0, 'f', 1) + QLatin1Char('%');
}

QString rangeText(QDate start, QDate end, RangeStyle style)
{
    const QLocale l = english();
    switch (style) {
    case RangeStyle::Days:
        return l.toString(start, QStringLiteral("MMM d, yyyy")) + QStringLiteral(" - ") + l.toString(end, QStringLiteral("MMM d, yyyy"));
    case RangeStyle::ShortDays:
        return l.toString(start, QStringLiteral("MMM d")) + QStringLiteral(" - ") + l.toString(end, QStringLiteral("MMM d"));
    case RangeStyle::Months:
        return l.toString(start, QStringLiteral("MMM yyyy")) + QStringLiteral(" - ") + l.toString(end, QStringLiteral("MMM yyyy"));
    case RangeStyle::EndYear:
        return l.toString(start, QStringLiteral("MMM d")) + QStringLiteral(" - ") + l.toString(end, QStringLiteral("MMM d, yyyy"));
    }
    // Reached only by a value outside the four named styles; it yields an empty string.
    return {};
}

} // namespace zembora::farmerdisplay
