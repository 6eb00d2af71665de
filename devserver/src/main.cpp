/*
 * Entry point for a development backend that serves sample data on 127.0.0.1. It parses the
 * options and then takes one of two paths. With list-accounts it prints the sample accounts and
 * exits without starting any server. Otherwise it checks the version status, stores it on the
 * server's data, optionally restores kept state, starts listening and runs the Qt event loop. The
 * exit code is 0 after listing, 2 for an unknown version status, and 1 when state cannot be kept
 * or no port can be opened.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

#include "dev_data.h"
#include "dev_server.h"
#include "dev_state.h"
#include "endpoints.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Development backend with sample data"));
    parser.addHelpOption();
    // The default "0" asks for any free port, and start reports the port it actually got.
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption portFileOption(QStringLiteral("port-file"), QStringLiteral("File to write the chosen port to."),
                                      QStringLiteral("file"));
    QCommandLineOption accountsOption(QStringLiteral("list-accounts"), QStringLiteral("Print the sample accounts and exit."));
    QCommandLineOption versionOption(QStringLiteral("version-status"),
                                     QStringLiteral("Version policy to answer: ok, update_available, warning, blocked, expired."),
                                     QStringLiteral("status"), QStringLiteral("ok"));
    QCommandLineOption stateOption(QStringLiteral("state"),
                                   QStringLiteral("Folder that keeps the signing key and the booked collections across restarts."),
                                   QStringLiteral("folder"));
    parser.addOption(portOption);
    parser.addOption(portFileOption);
    parser.addOption(accountsOption);
    parser.addOption(versionOption);
    parser.addOption(stateOption);
    parser.process(app);

    // Listing builds its own DevData just to print the accounts, so nothing listens in this mode.
    if (parser.isSet(accountsOption)) {
        const devserver::DevData data;
        std::printf("Sample accounts:\n");
        // The header passes an empty fourth column so it uses the same format string as the data
        // rows.
        std::printf("  %-24s %-13s %-16s %s\n", "E-mail", "Password", "Role", "");
        for (const devserver::Account &a : data.accounts)
            std::printf("  %-24s %-13s %-16s %s\n", qPrintable(a.email), qPrintable(a.password), qPrintable(a.userType),
                        a.needsCode ? "asks for the e-mailed code (printed below by the backend)" : "");
        return 0;
    }
    const QString status = parser.value(versionOption);
    // Exit code 2 separates a bad argument from the runtime failures, which exit with 1.
    if (!devserver::isVersionStatus(status)) {
        std::fprintf(stderr, "Unknown version status: %s\n", qPrintable(status));
        return 2;
    }

    devserver::DevServer server;
    server.data().versionStatus = status;
    if (parser.isSet(stateOption)) {
        // keepState returns a negative value on failure and otherwise the number of booked
        // collections it restored.
        const int restored = devserver::keepState(server, parser.value(stateOption));
        if (restored < 0)
            return 1;
        std::printf("State kept in %s (%d booked collection(s) restored)\n", qPrintable(parser.value(stateOption)), restored);
    }
    // A non-numeric port text makes toUInt return 0, which means any free port. A returned port of
    // 0 means listening failed.
    const quint16 port = server.start(static_cast<quint16>(parser.value(portOption).toUInt()));
    if (!port) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1.\n");
        return 1;
    }
    std::printf("Development backend listening on %s\n", qPrintable(server.baseUrl()));
    // Flushing makes the URL visible at once to a process reading stdout through a pipe, before
    // the event loop takes over.
    std::fflush(stdout);
    if (parser.isSet(portFileOption)) {
        // QSaveFile writes the port to a temporary file and only replaces the target on commit, so
        // a reader never sees a partial number. If the file cannot be opened, the step is skipped
        // without an error.
        QSaveFile file(parser.value(portFileOption));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray::number(port));
            file.commit();
        }
    }
    return app.exec();
}
