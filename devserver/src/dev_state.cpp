/*
 * Persists the signing key and replays the booking journal into the server's data. It then keeps
 * the journal open for appending each new booking through DevData::onBooked.
 */
#include "dev_state.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <memory>

#include "dev_data.h"
#include "dev_server.h"

namespace devserver {

int keepState(DevServer &server, const QString &folder)
{
    QDir().mkpath(folder);
    QFile keyFile(folder + QStringLiteral("/signing.key"));
    // An existing non-empty key file wins; otherwise the current key is written atomically for the
    // next start.
    if (keyFile.open(QIODevice::ReadOnly) && keyFile.size() > 0) {
        server.setSigningKey(keyFile.readAll().trimmed());
    } else {
        QSaveFile out(keyFile.fileName());
        if (out.open(QIODevice::WriteOnly)) {
            out.write(server.signingKey());
            out.commit();
        }
    }
    DevData &data = server.data();
    const QString journalPath = folder + QStringLiteral("/bookings.jsonl");
    int restored = 0;
    {
        QFile journalIn(journalPath);
        if (journalIn.open(QIODevice::ReadOnly)) {
            while (!journalIn.atEnd()) {
                const QJsonDocument doc = QJsonDocument::fromJson(journalIn.readLine());
                // Unparsable lines, and lines bookCollection rejects, are skipped and not counted.
                if (doc.isObject() && data.bookCollection(doc.object()))
                    ++restored;
            }
        }
    }
    // Shared so the callback keeps the file open; each write is flushed at once.
    auto journal = std::make_shared<QFile>(journalPath);
    if (!journal->open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(journalPath));
        return -1;
    }
    data.onBooked = [journal](const QJsonObject &row) {
        journal->write(QJsonDocument(row).toJson(QJsonDocument::Compact) + '\n');
        journal->flush();
    };
    return restored;
}

} // namespace devserver
