/*
 * Reads the payload of a three-segment access token and its "exp" claim, giving nothing instead of
 * throwing. Every public method starts from payloadText, which splits the token, base64url-decodes
 * the middle segment and validates it. getTokenExpiry then reads "exp" from the payload's raw
 * member text through expirySeconds. getTimeUntilExpiry and isTokenExpired compare that instant
 * with a caller-supplied now.
 */
#include "utils/jwt_utils.h"

#include <algorithm>

#include "platform/raw_json.h"

namespace zembora {

namespace {

// The payload's JSON text when the token has three segments and the middle one decodes to a JSON object.
std::optional<QByteArray> payloadText(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    QByteArray segment = parts[1].toLatin1();
    if (parts[1].size() != segment.size())
        return std::nullopt;
    // Padding is restored because token segments omit it; a 22-character segment, for example,
    // gets two '='.
    while (segment.size() % 4 != 0)
        segment += '=';
    // Both alphabets are accepted, as base64url decoders commonly do.
    segment.replace('+', '-').replace('/', '_');
    const auto decoded = QByteArray::fromBase64Encoding(
        segment, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray bytes = *decoded;
    // The decoded bytes must be valid UTF-8 before parsing, and only a JSON object counts as a
    // payload, so an array or a number gives nothing.
    if (!rawjson::isStrictUtf8(bytes))
        return std::nullopt;
    const std::optional<QJsonValue> value = rawjson::parse(bytes);
    if (!value || !value->isObject())
        return std::nullopt;
    // Returns the raw bytes rather than the parsed value, so that expirySeconds can look at the
    // literal text of each member.
    return bytes;
}

// [+-]?[0-9]+
bool isDecimalText(QStringView text)
{
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.sliced(1) : text;
    return !digits.isEmpty()
           && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "exp" read from the raw text: the JSON reader would turn 1700000000.0 into an integer, which must not
// count as one here.
std::optional<qint64> expirySeconds(const QByteArray &payload)
{
    const auto members = rawjson::objectMembers(payload);
    if (!members)
        return std::nullopt;
    std::optional<QByteArray> raw;
    // When "exp" appears more than once, the last occurrence is used.
    for (const rawjson::Member &m : *members)
        if (m.name == QLatin1String("exp"))
            raw = m.value;
    if (!raw || *raw == "null")
        return std::nullopt;

    QString digits;
    // A quoted exp is parsed as a JSON string so that escapes are resolved, and it must then be an
    // optionally signed run of decimal digits. A quoted "1.7e9" or " 17" therefore gives nothing.
    if (raw->startsWith('"')) {
        const std::optional<QJsonValue> text = rawjson::parse(*raw);
        if (!text || !isDecimalText(text->toString()))
            return std::nullopt;
        digits = text->toString();
        if (digits.startsWith(QLatin1Char('+')))
            digits.remove(0, 1);
    } else if (rawjson::isIntegerLiteral(*raw)) {
        digits = QString::fromLatin1(*raw);
    } else {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 seconds = digits.toLongLong(&ok);
    // Beyond about 275,000 years the milliseconds no longer make a date.
    constexpr qint64 limit = 8'640'000'000'000LL;
    if (!ok || seconds > limit || seconds < -limit)
        return std::nullopt;
    return seconds;
}

} // namespace

std::optional<QJsonObject> JwtUtils::decodeToken(const QString &token)
{
    const std::optional<QByteArray> payload = payloadText(token);
    if (!payload)
        return std::nullopt;
    // payloadText has already confirmed that these bytes parse to an object, so the parse result
    // is dereferenced directly.
    return rawjson::parse(*payload)->toObject();
}

std::optional<QDateTime> JwtUtils::getTokenExpiry(const QString &token)
{
    const std::optional<QByteArray> payload = payloadText(token);
    if (!payload)
        return std::nullopt;
    const std::optional<qint64> seconds = expirySeconds(*payload);
    if (!seconds)
        return std::nullopt;
    // For example, exp 1700000000 becomes 1700000000000 ms since the epoch, shown in local time.
    return QDateTime::fromMSecsSinceEpoch(*seconds * 1000, Qt::LocalTime);
}

std::optional<std::chrono::milliseconds> JwtUtils::getTimeUntilExpiry(const QString &token, const QDateTime &now)
{
    const std::optional<QDateTime> expiry = getTokenExpiry(token);
    if (!expiry)
        return std::nullopt;
    // msecsTo counts from now to the expiry, so a negative result means the expiry has passed;
    // exactly zero still returns a value.
    const qint64 left = now.msecsTo(*expiry);
    if (left < 0)
        return std::nullopt;
    return std::chrono::milliseconds(left);
}

bool JwtUtils::isTokenExpired(const QString &token, const QDateTime &now)
{
    const std::optional<QDateTime> expiry = getTokenExpiry(token);
    return !expiry || now > *expiry;
}

} // namespace zembora
