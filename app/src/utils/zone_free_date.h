#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace zembora {

// Dates shown as the server wrote them, never moved into the local time zone.

// An ISO 8601 date-time ("2024-05-01T23:30:00-02:00", "…Z", "2024-05-01T01:00:00", fractions allowed) or
// date ("2024-05-01"). A text with "Z" or an offset gives its UTC time; a text without a zone gives the
// time as written. The result is marked UTC so that formatting it never shifts it. None when unreadable.
std::optional<QDateTime> readZoneFreeDateTime(const QString &text);

// The date-time in `pattern` with English month and day names ("MMM d, yyyy" gives "May 2, 2024");
// empty when the text does not read.
QString zoneFreeDateText(const QString &text, const QString &pattern = QStringLiteral("MMM d, yyyy"));

} // namespace zembora
