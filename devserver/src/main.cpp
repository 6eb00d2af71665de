#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

#include "dev_server.h"
#include "dev_state.h"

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
    if (parser.isSet(stateOption)) {
        const int restored = devserver::keepState(server, parser.value(stateOption));
        if (restored < 0)
            return 1;
        std::printf("State kept in %s (%d booked collection(s) restored)\n", qPrintable(parser.value(stateOption)), restored);
    }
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
