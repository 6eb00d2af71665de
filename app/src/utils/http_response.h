#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace zembora {

// A raw HTTP answer: any status, headers and body, unchanged.
struct HttpResponse {
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The "Authorization" header the request went out with (empty: none); unset when not known. A 401 says
    // something about the session signed in now only when the request carried that session's token.
    std::optional<QString> sentAuthorization;

    // The first header of that name (case-insensitive); empty when none.
    QByteArray header(const QByteArray &name) const;
    // The body as text: UTF-8 for "application/json" without a charset, the named charset when it is
    // known, Latin-1 otherwise. Strict: bytes invalid in that charset throw a format AppError.
    QString bodyText() const;
};

} // namespace zembora
