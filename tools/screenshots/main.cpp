// Renders the client's screens and the component gallery with sample data at 1280 and 400 logical pixels
// wide into PNG files, in the light and the dark theme.
// Usage: screenshots <output folder>
#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cstdio>

#include "dev_server.h"
#include "collection_dialog_shots.h"
#include "gallery.h"
#include "platform/dialog_host.h"
#include "theme/app_theme.h"
#include "utils/dialog_utils.h"
#include "widgets/animated_error_dialog.h"
#include "widgets/app_button.h"
#include "widgets/responsive_dialog_wrapper.h"
#include "zembora_app.h"

using namespace std::chrono_literals;
using namespace zembora;

namespace {

QString g_out;

void save(QWidget *view, const QString &name)
{
    const QString file = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    view->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

QCoro::Task<> settle(std::chrono::milliseconds time = 60ms)
{
    co_await QCoro::sleepFor(time);
}

// A window of the given width showing the gallery (scrolled to the top) with a dialog host over it.
QWidget *makeWindow(int width, int height)
{
    auto *window = new QWidget();
    window->setAttribute(Qt::WA_StyledBackground);
    window->setAutoFillBackground(true);
    window->resize(width, height);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new GalleryPage(window));
    layout->addWidget(scroll);
    new DialogHost(window);
    window->show();
    return window;
}

QCoro::Task<> shootGallery(const QString &themeName, int width)
{
    // The whole page, as tall as it needs to be.
    auto *window = new QWidget();
    window->setAutoFillBackground(true);
    window->resize(width, 800);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new GalleryPage(window);
    layout->addWidget(page);
    window->show();
    co_await settle();
    window->resize(width, layout->totalHeightForWidth(width));
    co_await settle(2400ms); // counters finish
    save(window, QStringLiteral("gallery-%1-%2").arg(themeName).arg(width));
    delete window;
}

QCoro::Task<> shootDialogs(const QString &themeName, int width)
{
    const QString suffix = QStringLiteral("-%1-%2").arg(themeName).arg(width);
    const int height = width < 600 ? 820 : 800;

    {
        QWidget *w = makeWindow(width, height);
        co_await settle();
        DialogUtils::showErrorDialog(
            MessageText(QStringLiteral("Failed to fetch price history: Exception: Request timed out after 30 seconds. "
                                       "Check the connection and try again.")),
            TitleText(QStringLiteral("Error")));
        co_await settle(1500ms);
        save(w, QStringLiteral("dialog-error") + suffix);
        delete w;
    }
    {
        QWidget *w = makeWindow(width, height);
        co_await settle();
        DialogUtils::showSuccessDialog(MessageText(QStringLiteral("Milk price updated to KSh 52.00 per litre.")),
                                       TitleText(QStringLiteral("Success")));
        co_await settle(1700ms);
        save(w, QStringLiteral("dialog-success") + suffix);
        delete w;
    }
    {
        QWidget *w = makeWindow(width, height);
        co_await settle();
        DialogUtils::loadingDialog(MessageText(QStringLiteral("Signing out...")));
        co_await settle(700ms);
        save(w, QStringLiteral("dialog-loading") + suffix);
        delete w;
    }
    {
        QWidget *w = makeWindow(width, height);
        co_await settle();
        DialogUtils::showLogoutConfirmationDialog();
        co_await settle(400ms);
        save(w, QStringLiteral("dialog-logout") + suffix);
        delete w;
    }
    {
        QWidget *w = makeWindow(width, height);
        co_await settle();
        DialogUtils::showSessionExpiryDialog(90s, [] {}, [] {});
        co_await settle(400ms);
        save(w, QStringLiteral("dialog-session-expiry") + suffix);
        delete w;
    }
    {
        QWidget *w = makeWindow(width, height);
        co_await settle();
        DialogUtils::showActionRequiredSnackBar(MessageText(QStringLiteral("Please select a route before saving the collection.")));
        co_await settle(500ms);
        save(w, QStringLiteral("snackbar-action-required") + suffix);
        DialogUtils::showErrorSnackBar(MessageText(QStringLiteral("Litres must be a number")));
        co_await settle(500ms);
        save(w, QStringLiteral("snackbar-error") + suffix);
        delete w;
    }
    {
        QWidget *w = makeWindow(width, height);
        co_await settle();
        auto *submit = new AppButton(QStringLiteral("Save Product"), AppButton::Variant::Filled);
        auto *wrapper = new ResponsiveDialogWrapper(QStringLiteral("Add Product"), buildSampleForm(), {submit},
                                                    [] { DialogHost::back(); }, 500);
        wrapper->open();
        co_await settle(400ms);
        save(w, QStringLiteral("dialog-form") + suffix);
        delete w;
    }
}

QCoro::Task<> shootAll()
{
    {
        devserver::DevServer server;
        server.start(0);
        qputenv("ZEMBORA_API_BASE_URL", server.baseUrl().toUtf8());
        auto *view = new ZemboraApp();
        view->resize(1280, 720);
        view->show();
        co_await settle(200ms);
        save(view, QStringLiteral("root-1280"));
        view->resize(400, 800);
        co_await settle(200ms);
        save(view, QStringLiteral("root-400"));
        delete view;
    }
    if (qEnvironmentVariableIsSet("ZEMBORA_SHOTS_ONLY_COLLECTION")) {
        co_await shootCollectionDialog(g_out);
        QCoreApplication::quit();
        co_return;
    }
    for (const bool dark : {false, true}) {
        AppTheme::apply(dark ? AppTheme::makeDark() : AppTheme::makeLight());
        const QString name = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const int width : {1280, 400}) {
            co_await shootGallery(name, width);
            co_await shootDialogs(name, width);
        }
    }
    AppTheme::apply(AppTheme::makeLight());
    co_await shootCollectionDialog(g_out);
    QCoreApplication::quit();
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
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brantoc"));
    QCoreApplication::setApplicationName(QStringLiteral("Zembora"));
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(g_out);
    QTimer::singleShot(0, [] { shootAll(); });
    return app.exec();
}
