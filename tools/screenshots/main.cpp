// Renders the client's screens with sample data at 1280 and 400 logical pixels wide into PNG files.
// Usage: screenshots <output folder>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "dev_server.h"
#include "zembora_app.h"

namespace {

void shoot(QWidget *view, const QString &file, int width, int height)
{
    view->resize(width, height);
    view->show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    view->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brantoc"));
    QCoreApplication::setApplicationName(QStringLiteral("Zembora"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);

    devserver::DevServer server;
    server.start(0);
    qputenv("ZEMBORA_API_BASE_URL", server.baseUrl().toUtf8());

    auto *view = new zembora::ZemboraApp();
    shoot(view, out + QStringLiteral("/root-1280.png"), 1280, 720);
    shoot(view, out + QStringLiteral("/root-400.png"), 400, 800);
    delete view;
    return 0;
}
