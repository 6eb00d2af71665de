#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

#include "dev_server.h"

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
    parser.addOption(portOption);
    parser.addOption(portFileOption);
    parser.process(app);

    devserver::DevServer server;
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
