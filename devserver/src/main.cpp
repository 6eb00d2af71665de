#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

#include <memory>

#include <cstdio>

#include "dev_data.h"
#include "dev_server.h"

namespace {

// Keeps what a restart must not forget in `folder`: the token signing key (sessions stay valid) and a
// journal of the collections booked (with their "uuid"s, so a replayed record is still booked once).
void keepState(devserver::DevServer &server, const QString &folder)
{
    QDir().mkpath(folder);
    QFile keyFile(folder + QStringLiteral("/signing.key"));
    if (keyFile.open(QIODevice::ReadOnly) && keyFile.size() > 0) {
        server.setSigningKey(keyFile.readAll().trimmed());
    } else {
        QSaveFile out(keyFile.fileName());
        if (out.open(QIODevice::WriteOnly)) {
            out.write(server.signingKey());
            out.commit();
        }
    }
    devserver::DevData &data = server.data();
    QFile journalIn(folder + QStringLiteral("/bookings.jsonl"));
    int restored = 0;
    if (journalIn.open(QIODevice::ReadOnly)) {
        while (!journalIn.atEnd()) {
            const QJsonDocument doc = QJsonDocument::fromJson(journalIn.readLine());
            if (doc.isObject() && data.bookCollection(doc.object()))
                ++restored;
        }
    }
    auto journal = std::make_shared<QFile>(journalIn.fileName());
    if (!journal->open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(journal->fileName()));
        return;
    }
    data.onBooked = [journal](const QJsonObject &row) {
        journal->write(QJsonDocument(row).toJson(QJsonDocument::Compact) + '\n');
        journal->flush();
    };
    std::printf("State kept in %s (%d booked collection(s) restored)\n", qPrintable(folder), restored);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Development backend with sample data"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption portFileOption(QStringLiteral("port-file"), QStringLiteral("File to write the chosen port to."),
                                      QStringLiteral("file"));
    QCommandLineOption stateOption(QStringLiteral("state"),
                                   QStringLiteral("Folder that keeps the signing key and the booked collections across restarts."),
                                   QStringLiteral("folder"));
    parser.addOption(portOption);
    parser.addOption(portFileOption);
    parser.addOption(stateOption);
    parser.process(app);

    devserver::DevServer server;
    if (parser.isSet(stateOption))
        keepState(server, parser.value(stateOption));
    const quint16 port = server.start(static_cast<quint16>(parser.value(portOption).toUInt()));
    if (!port) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1.\n");
        return 1;
    }
    std::printf("Development backend listening on %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    if (parser.isSet(portFileOption)) {
        QSaveFile file(parser.value(portFileOption));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray::number(port));
            file.commit();
        }
    }
    return app.exec();
}
