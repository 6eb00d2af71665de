/*
 * Implements the two readers of HttpResponse: a case-insensitive header lookup and a strict body
 * decoder. bodyText gets Content-Type through header() and splits it into the media type and a
 * charset parameter. It picks an encoding from those two, decodes the whole body in one pass, and
 * turns any invalid byte into a format AppError.
 */
#include "utils/http_response.h"

#include <QStringDecoder>

#include "utils/app_error.h"

namespace zembora {

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString HttpResponse::bodyText() const
{
    // With no Content-Type header, parts.value(0) still yields an empty mime, and no charset
    // parameter is found.
    const QList<QByteArray> parts = header("Content-Type").split(';');
    const QByteArray mime = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        // The check eq > 0 skips a parameter with nothing before '='. When charset appears more
        // than once, the last one wins. For example, 'text/plain; charset="utf-8"' gives utf-8
        // once the quotes are stripped below.
        if (eq > 0 && param.left(eq).trimmed().toLower() == "charset") {
            charset = param.mid(eq + 1).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }

    QStringDecoder::Encoding encoding = QStringDecoder::Latin1;
    if (!charset.isEmpty()) {
        // An unknown charset name leaves Latin-1 in place rather than failing. JSON gets UTF-8
        // only when no charset was given, so any named charset, even an unknown one, overrides it.
        if (const auto named = QStringConverter::encodingForName(charset.constData()))
            encoding = *named;
    } else if (mime == "application/json") {
        encoding = QStringDecoder::Utf8;
    }
    // Latin-1 maps every byte, so only UTF-8 or a named encoding can trip hasError and throw.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        throw AppError::format(QStringLiteral("The response body is not valid %1")
                                   .arg(QString::fromLatin1(QStringConverter::nameForEncoding(encoding))));
    return text;
}

} // namespace zembora
