#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

#include "core/run_host.h"
#include "core/text.h"
#include "engine/qt_engine.h"
#include "platform/qt_platform.h"

namespace {

// A small dialog that tells why the program could not start. Close is its default button and has the
// focus: Enter, Escape, the button or the window's close button end the loop with exit code 1.
void showStartupError(const QString &message)
{
    auto *box = new QDialog();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("startupErrorDialog"));
    box->setWindowTitle(QStringLiteral(ZEMBORA_PRODUCT));
    auto *layout = new QVBoxLayout(box);
    auto *label = new QLabel(message, box);
    label->setObjectName(QStringLiteral("startupError"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *close = new QPushButton(QStringLiteral("Close"), box);
    close->setObjectName(QStringLiteral("startupErrorClose"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, box, &QDialog::accept);
    QObject::connect(box, &QDialog::finished, qApp, [] { QCoreApplication::exit(1); });
    layout->addWidget(label);
    layout->addWidget(close, 0, Qt::AlignRight);
    box->resize(420, 140);
    box->show();
    close->setFocus(Qt::OtherFocusReason);
}

QtMessageHandler previousHandler = nullptr;

// While the toolkit starts, a fatal message of its own (a platform plug-in that cannot start) ends the
// program with 1 and the message instead of an abort.
void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "The window system could not be started: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    _exit(1);
}

char programName[] = "zembora";

} // namespace

int main(int argc, char **argv)
{
    zembora::host::ensureStandardDescriptors();
    // Every argument after the program name goes to the application; the toolkit sees the program's name
    // alone, so no argument changes the host or the toolkit (the toolkit's environment variables still do).
    std::vector<std::string> arguments = zembora::host::engineArguments(argc, argv);
    int toolkitArgc = 1;
    char *toolkitArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};

    if (const std::string problem = zembora::host::displayProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication application(toolkitArgc, toolkitArgv);
    qInstallMessageHandler(previousHandler);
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
