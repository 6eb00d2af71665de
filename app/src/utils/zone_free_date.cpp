/*
 * Parses server date-time text into a QDateTime marked UTC and formats it with US-English names,
 * so the shown day never depends on the machine's zone. Text with an offset is moved to UTC; text
 * without a zone keeps its written clock time.
 */
#include "utils/zone_free_date.h"

#include <QLocale>
#include <QRegularExpression>

namespace zembora {

std::optional<QDateTime> readZoneFreeDateTime(const QString &text)
{
    static const QRegularExpression iso(QRegularExpression::anchoredPattern(QStringLiteral(
        R"((\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?)")));
    const auto m = iso.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.capturedLength(4) > 0) {
        // The fraction is padded and cut to milliseconds: ".5" gives 500, ".123456" gives 123;
        // finer digits are dropped.
        const int ms = m.capturedLength(7) > 0 ? (m.captured(7) + QStringLiteral("00")).left(3).toInt() : 0;
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
        if (!time.isValid())
            return std::nullopt;
    }
    QDateTime written(date, time, Qt::UTC);
    const QString zone = m.captured(8);
    if (zone.isEmpty() || zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0)
        return written;
    // "+03", "+0300" or "+03:00": the UTC time is the written time minus the offset.
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    // An offset such as +24:00 or +05:60 makes the whole text unreadable.
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    // Example: 23:30 with -02:00 gives an offset of -7200, and adding 7200 seconds lands at 01:30
    // UTC the next day.
    const int offset = (zone.startsWith(QLatin1Char('-')) ? -1 : 1) * (hours * 3600 + minutes * 60);
    return written.addSecs(-offset);
}

QString zoneFreeDateText(const QString &text, const QString &pattern)
{
    const auto at = readZoneFreeDateTime(text);
    if (!at)
        return {};
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(*at, pattern);
}

} // namespace zembora
