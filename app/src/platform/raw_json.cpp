/*
 * Works on JSON text directly, so that object members keep their file order, a repeated name
 * collapses to one member, and each value keeps the spelling it was written with; Qt's JSON
 * classes are used only to validate text and to encode single values. objectMembers first
 * validates the whole text with parse, then walks its bytes with the scanning helpers, which can
 * therefore assume well-formed input. compact strips blanks outside string literals from each
 * value, and writeObject joins names (re-quoted through quote) with the stored raw values.
 */
#include "platform/raw_json.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

namespace zembora::rawjson {

bool isStrictUtf8(const QByteArray &bytes)
{
    // Stateless keeps no state between calls, so a sequence cut off at the end of the buffer
    // counts as an error rather than being held back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

std::optional<QJsonValue> parse(const QByteArray &text, QString *error)
{
    // Wrapped in a list so that top-level scalars parse too; exactly one element must come out.
    QJsonParseError parseError;
    // For example "42" becomes "[42]" and yields one element; "1,2" yields two and empty text
    // yields none, and both are refused by the size check below.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + text + ']', &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                         ? QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(qMax(0, parseError.offset - 1))
                         : QStringLiteral("Unexpected end of input");
        return std::nullopt;
    }
    return doc.array().first();
}

QByteArray serialize(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Compact output of a one-element array has no blanks, so its first and last bytes are the
    // brackets, e.g. ["a"] gives "a" with its quotes.
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray quote(const QString &text)
{
    return serialize(QJsonValue(text));
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void skipBlanks(const QByteArray &t, qsizetype &i)
{
    while (i < t.size() && isBlank(t[i]))
        ++i;
}

// Index just past the string literal that starts at t[i] == '"'.
qsizetype endOfString(const QByteArray &t, qsizetype i)
{
    // A backslash skips the byte after it, so an escaped quote does not end the string; an
    // unterminated string runs to the end of the text.
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return t.size();
}

// Index just past the value that starts at t[i]; the text is known to be valid JSON.
qsizetype endOfValue(const QByteArray &t, qsizetype i)
{
    if (i >= t.size())
        return i;
    if (t[i] == '"')
        return endOfString(t, i);
    if (t[i] == '{' || t[i] == '[') {
        // One counter serves both bracket kinds because valid JSON nests them properly; strings
        // are skipped whole so brackets inside them are not counted.
        int depth = 0;
        while (i < t.size()) {
            const char c = t[i];
            if (c == '"') {
                i = endOfString(t, i);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']') {
                if (--depth == 0)
                    return i + 1;
            }
            ++i;
        }
        return i;
    }
    // A scalar ends at a blank, a comma or a closing bracket, e.g. "true," stops before the comma.
    while (i < t.size() && !isBlank(t[i]) && t[i] != ',' && t[i] != '}' && t[i] != ']')
        ++i;
    return i;
}

QByteArray compact(const QByteArray &raw)
{
    QByteArray out;
    out.reserve(raw.size());
    // For example [ 1, "a b" ] becomes [1,"a b"]; the blank inside the string literal is kept.
    for (qsizetype i = 0; i < raw.size();) {
        if (raw[i] == '"') {
            const qsizetype end = endOfString(raw, i);
            out += raw.mid(i, end - i);
            i = end;
        } else {
            if (!isBlank(raw[i]))
                out += raw[i];
            ++i;
        }
    }
    return out;
}

} // namespace

std::optional<QList<Member>> objectMembers(const QByteArray &text)
{
    // Validating first is what lets the byte walk below skip each ':' and ',' without checking it.
    const std::optional<QJsonValue> value = parse(text);
    if (!value || !value->isObject())
        return std::nullopt;

    QList<Member> members;
    qsizetype i = 0;
    skipBlanks(text, i);
    ++i; // '{'
    skipBlanks(text, i);
    // An empty object returns here, before the loop would read '}' as a member name.
    if (i < text.size() && text[i] == '}')
        return members;
    while (i < text.size()) {
        skipBlanks(text, i);
        const qsizetype nameEnd = endOfString(text, i);
        const QString name = parse(text.mid(i, nameEnd - i)).value_or(QJsonValue()).toString();
        i = nameEnd;
        skipBlanks(text, i);
        ++i; // ':'
        skipBlanks(text, i);
        const qsizetype valueEnd = endOfValue(text, i);
        const QByteArray raw = compact(text.mid(i, valueEnd - i));
        i = valueEnd;

        bool merged = false;
        // Linear search over the members so far: a repeated name keeps its first position and
        // takes the later value.
        for (Member &m : members) {
            if (m.name == name) {
                m.value = raw;
                merged = true;
                break;
            }
        }
        if (!merged)
            members.append({name, raw});

        skipBlanks(text, i);
        if (i >= text.size() || text[i] == '}')
            break;
        ++i; // ','
    }
    return members;
}

QByteArray writeObject(const QList<Member> &members)
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i)
            out += ',';
        // Names are re-encoded through quote, so their escaping may differ from the file; values
        // are written exactly as stored.
        out += quote(members[i].name);
        out += ':';
        out += members[i].value;
    }
    out += '}';
    return out;
}

bool isIntegerLiteral(QByteArrayView raw)
{
    // "-0" is accepted; "007", "-" and "1e3" are refused by the leading-zero, empty and digit
    // checks.
    const QByteArrayView digits = raw.startsWith('-') ? raw.sliced(1) : raw;
    if (digits.isEmpty() || (digits.front() == '0' && digits.size() > 1))
        return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace zembora::rawjson
