#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/run_host.h"
#include "core/text.h"
#include "engine/qt_engine.h"
#include "platform/qt_platform.h"

namespace {

// A small window that tells why the program could not start; closing it ends the loop.
void showStartupError(const QString &message)
{
    auto *box = new QWidget();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral(ZEMBORA_PRODUCT));
    auto *layout = new QVBoxLayout(box);
    auto *label = new QLabel(message, box);
    label->setObjectName(QStringLiteral("startupError"));
    label->setWordWrap(true);
    auto *ok = new QPushButton(QStringLiteral("Close"), box);
    QObject::connect(ok, &QPushButton::clicked, box, &QWidget::close);
    QObject::connect(box, &QObject::destroyed, qApp, [] { QCoreApplication::exit(1); });
    layout->addWidget(label);
    layout->addWidget(ok, 0, Qt::AlignRight);
    box->resize(420, 140);
    box->show();
}

} // namespace

int main(int argc, char **argv)
{
    zembora::host::ensureStandardDescriptors();
    // Taken before Qt removes the options it knows: every argument after the program name is handed on.
    std::vector<std::string> arguments = zembora::host::engineArguments(argc, argv);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral(ZEMBORA_COMPANY));
    QCoreApplication::setApplicationName(QStringLiteral(ZEMBORA_PRODUCT));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZEMBORA_VERSION));
    application.setProperty("buildNumber", QStringLiteral(ZEMBORA_BUILD_NUMBER));

    zembora::host::QtPlatform platform(std::move(arguments));
    zembora::host::QtEngineLibrary engine;
    const int code = zembora::host::runHost(platform, engine, zembora::host::nativePlugins());
    if (code != 0 && !engine.startFailure().isEmpty()) {
        const QString qpa = QGuiApplication::platformName();
        if (qpa != QLatin1String("offscreen") && qpa != QLatin1String("minimal")) {
            showStartupError(engine.startFailure());
            QApplication::exec();
        }
    }
    return code;
}
