/*
 * Registers one echo handler for GET, POST, PUT and DELETE on /api/test/echo. It answers with a
 * JSON object holding the method, the path, the fully encoded query, the headers and the body it
 * received.
 */
#include "endpoints.h"

#include <QJsonObject>

#include "dev_server.h"

namespace devserver {

// Routes that only tests use: /api/test/echo answers, for every method, what it received.
void installTestEndpoints(DevServer &server)
{
    const Handler echo = [](Request &request) {
        QJsonObject headers;
        // Header names and values are read as Latin-1, while the body below is read as UTF-8.
        for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
            headers.insert(QString::fromLatin1(it.key()), QString::fromLatin1(it.value()));
        return Reply::json(QJsonObject{
            {QStringLiteral("method"), request.method},
            {QStringLiteral("path"), request.path},
            {QStringLiteral("query"), request.query.query(QUrl::FullyEncoded)},
            {QStringLiteral("headers"), headers},
            {QStringLiteral("body"), QString::fromUtf8(request.body)},
        });
    };
    for (const char *method : {"GET", "POST", "PUT", "DELETE"})
        server.route(QString::fromLatin1(method), QStringLiteral("/api/test/echo"), echo);
}

} // namespace devserver
