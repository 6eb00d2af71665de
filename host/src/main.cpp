#include <QApplication>
#include <QTextStream>

#include <cstdio>

#include "app_loader.h"
#include "host_window.h"

int main(int argc, char **argv)
{
    // Taken before Qt removes the options it knows: every argument after the program name is handed on.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brantoc"));
    QCoreApplication::setApplicationName(QStringLiteral("Zembora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZEMBORA_VERSION));
    application.setProperty("buildNumber", QStringLiteral(ZEMBORA_BUILD_NUMBER));

    HostWindow window;
    const AppStart start = startApplication(QCoreApplication::applicationDirPath(), arguments);
    if (!start.view) {
        const QString message = start.locked ? QStringLiteral("Zembora is already running.") : start.error;
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return 1;
        showStartupError(message);
        application.exec();
        return 1;
    }
    window.setView(start.view);
    window.showWhenFirstFrameReady();
    return application.exec();
}
