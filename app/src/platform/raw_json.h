#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace zembora::rawjson {

// QJsonDocument sorts object keys, drops duplicates and rewrites numbers (3.0 becomes 3). Where a file or
// a claim must be read exactly as written, these helpers work on the raw text instead.

// Whether the bytes are valid UTF-8 (no replacement of bad sequences).
bool isStrictUtf8(const QByteArray &bytes);

// Parses any JSON text, top-level scalars included. On failure sets *error (never quoting the text).
std::optional<QJsonValue> parse(const QByteArray &text, QString *error = nullptr);

// Compact JSON text of a value, top-level scalars included.
QByteArray serialize(const QJsonValue &value);

// A JSON string literal for a text.
QByteArray quote(const QString &text);

struct Member {
    QString name;
    QByteArray value; // the member's raw value, with the blanks outside strings removed
};

// The top-level members of a JSON object text in file order; a repeated name keeps its first position
// and takes its last value. Empty optional when the text is not valid JSON or its top level is not an
// object.
std::optional<QList<Member>> objectMembers(const QByteArray &text);

// "{...}" from members, compact.
QByteArray writeObject(const QList<Member> &members);

// Whether a raw value is an integer as JSON writers write one: -?(0|[1-9][0-9]*), no fraction or exponent.
bool isIntegerLiteral(QByteArrayView raw);

} // namespace zembora::rawjson
