// Renders the client's screens and the component gallery with sample data at 1280 and 400 logical pixels
// wide into PNG files, in the light and the dark theme.
// Usage: screenshots <output folder> [group]: "manager" or one of the groups in kGroups; all without one.
// Exits 0 once every picture is written, 1 when a shot cannot be taken (within its time limit), 2 on bad usage.
#include <QApplication>
#include <QPushButton>
#include <QDir>
#include <QDateTime>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cstdio>

#include "controllers/auth_controller.h"
#include "dev_server.h"
#include "collection_dialog_shots.h"
#include "logistics_shots.h"
#include "reports_shots.h"
#include "staff_shots.h"
#include "farmer_portal_shots.h"
#include "farmer_shots.h"
#include "farmer_requests_shots.h"
#include "finance_shots.h"
#include "rider_shots.h"
#include "supplier_shots.h"
#include "inventory_shots.h"
#include "purchasing_shots.h"
#include "gallery.h"
#include "platform/registry.h"
#include "screens/manager/dashboard/manager_dashboard_screen.h"
#include "screens/manager/pricing/manager_pricing_screen.h"
#include "screens/manager/pricing/update_price_dialog.h"
#include "shell_page_shots.h"
#include "shells.h"
#include "shot_support.h"
#include "platform/dialog_host.h"
#include "theme/app_theme.h"
#include "utils/dialog_utils.h"
#include "widgets/animated_error_dialog.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/responsive_dialog_wrapper.h"
#include "controllers/app_version_controller.h"
#include "controllers/auth_controller.h"
#include "controllers/language_controller.h"
#include "dev_data.h"
#include "platform/registry.h"
#include "screens/auth/forgot_password_dialog.h"
#include "screens/auth/login_page.h"
#include "screens/auth/reset_password_dialog.h"
#include "zembora_app.h"

using namespace std::chrono_literals;
using namespace zembora;

namespace {

// Output folder from the first argument, "screenshots" without one.
QString g_out;
// Empty runs everything. "manager" stops after the manager pages. A group name from kGroups runs
// only that group.
QString g_only; // a group of shots to take alone, else all

// The groups that render on their own, in the order of a full run. One line each.
struct ShotGroup {
    const char *name;
    // Each group's coroutine takes the output folder.
    QCoro::Task<> (*shoot)(QString outFolder);
};
// This array sets the order of a full run and also the group names that main accepts.
const ShotGroup kGroups[] = {
    {"collection", shootCollectionDialog},
    {"reports", shootReports},
    {"logistics", shootLogistics},
    {"staff", shootStaff},
    {"farmerportal", shootFarmerPortal},
    {"farmers", shootFarmers},
    {"farmerrequests", shootFarmerRequests},
    {"finance", shootFinance},
    {"rider", shootRider},
    {"supplier", shootSupplier},
    {"inventory", shootInventory},
    {"purchasing", shootPurchasing},
    {"shellpages", shootShellPages},
};

// Binds the output folder, so this function can be passed as a save callback, as shootShells
// receives it.
void save(QWidget *view, const QString &name)
{
    shots::save(view, g_out, name);
}

// Sleeps on the event loop, so layouts, paints, animations and network replies can run before the
// next step. 60 ms is just enough for a first layout.
QCoro::Task<> settle(std::chrono::milliseconds time = 60ms)
{
    co_await QCoro::sleepFor(time);
}

// A window of the given width showing the gallery (scrolled to the top) with a dialog host over it.
QWidget *makeWindow(int width, int height)
{
    // Each dialog shot gets its own fresh window, deleted after its save, so no dialog or snackbar
    // carries into the next shot.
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
    // The dialog host is parented to the window, so dialogs opened through DialogUtils and
    // DialogHost appear over this gallery.
    new DialogHost(window);
    window->show();
    return window;
}

// Unlike makeWindow, there is no scroll area. The window first lays out at 800 high, then is grown
// to the height the layout needs for this width, so one image holds the whole page.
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
    // totalHeightForWidth works through the FlowLayouts' heightForWidth, so wrapped rows at 400
    // wide are counted.
    window->resize(width, layout->totalHeightForWidth(width));
    co_await settle(2400ms); // counters finish
    save(window, QStringLiteral("gallery-%1-%2").arg(themeName).arg(width));
    delete window;
}

QCoro::Task<> shootDialogs(const QString &themeName, int width)
{
    const QString suffix = QStringLiteral("-%1-%2").arg(themeName).arg(width);
    // Narrow shots are 20 px taller than wide ones.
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
        // A 90-second countdown with callbacks that do nothing; only its look is captured.
        DialogUtils::showSessionExpiryDialog(90s, [] {}, [] {});
        co_await settle(400ms);
        save(w, QStringLiteral("dialog-session-expiry") + suffix);
        delete w;
    }
    {
        QWidget *w = makeWindow(width, height);
        co_await settle();
        // Both snackbars are captured on the same window, one after the other.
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
        // The sample form inside the responsive dialog frame, with one filled button; closing goes
        // back through DialogHost.
        auto *wrapper = new ResponsiveDialogWrapper(QStringLiteral("Add Product"), buildSampleForm(), {submit},
                                                    [] { DialogHost::back(); }, 500);
        wrapper->open();
        co_await settle(400ms);
        save(w, QStringLiteral("dialog-form") + suffix);
        delete w;
    }
}

// The root view on the development backend: the login page in both languages at both widths, the
// sign-in dialogs, the version notice line and the block screen.
QCoro::Task<> shootSignIn(devserver::DevServer &server)
{
    for (const QString &language : {QStringLiteral("en_US"), QStringLiteral("sw_KE")}) {
        const QString tag = language == QLatin1String("en_US") ? QStringLiteral("en") : QStringLiteral("sw");
        for (const int width : {1280, 400}) {
            // A new app view for each language and width, deleted after its shots.
            auto *view = new ZemboraApp();
            view->resize(width, width < 600 ? 820 : 800);
            view->show();
            // The task is kept in a local and then awaited, so the language is switched before the
            // wait for the login page.
            QCoro::Task<bool> changed = view->languageController()->changeLanguage(language);
            co_await std::move(changed);
            // The narrow form shows at the end of its 5.4-second staged entry.
            co_await settle(width < 600 ? 6000ms : 1800ms);
            save(view, QStringLiteral("login-%1-%2").arg(tag).arg(width));
            // Only the English pass takes the validation and sign-in dialog shots.
            if (language == QLatin1String("en_US")) {
                // Validation messages under the fields.
                if (auto *button = view->findChild<QPushButton *>(QStringLiteral("loginButton")))
                    button->click();
                co_await settle(200ms);
                save(view, QStringLiteral("login-errors-%1").arg(width));
                auto *auth = Registry::instance().find<AuthController>();
                // Fills three digits of the code, marks the code step pending and starts the
                // resend timer, so the code dialog shows a partly typed, counting-down state.
                auth->mfaCodeController()->setText(QStringLiteral("482"));
                auth->setMfaPending(true);
                auth->startResendTimer();
                auth->openMfaDialog();
                co_await settle(500ms);
                save(view, QStringLiteral("dialog-code-%1").arg(width));
                // Pending is cleared before the dialog is dismissed.
                auth->setMfaPending(false);
                DialogHost::back();
                co_await settle(300ms);
                ForgotPasswordDialog::open();
                co_await settle(500ms);
                save(view, QStringLiteral("dialog-forgot-password-%1").arg(width));
                DialogHost::back();
                co_await settle(300ms);
                ResetPasswordDialog::open();
                co_await settle(500ms);
                save(view, QStringLiteral("dialog-reset-password-%1").arg(width));
                DialogHost::back();
                co_await settle(300ms);
            }
            delete view;
            co_await settle();
        }
    }
    {
        // Returns the registered language controller to English before the version shots, since
        // the loop above ended on Swahili.
        QCoro::Task<bool> changed = Registry::instance().find<LanguageController>()->changeLanguage(QStringLiteral("en_US"));
        co_await std::move(changed);
    }
    auto *version = Registry::instance().find<AppVersionController>();
    for (const QString &status : {QStringLiteral("warning"), QStringLiteral("blocked")}) {
        // The development server is switched to each version status and the policy is refreshed
        // and awaited. Only then is a new view built, so it starts with that policy.
        server.data().versionStatus = status;
        QCoro::Task<void> refreshed = version->refreshPolicy();
        co_await std::move(refreshed);
        for (const int width : {1280, 400}) {
            auto *view = new ZemboraApp();
            view->resize(width, width < 600 ? 820 : 800);
            view->show();
            // Only the narrow warning view waits the full 6 seconds, as the narrow login does; the
            // others need 1.5 seconds.
            co_await settle(width < 600 && status == QLatin1String("warning") ? 6000ms : 1500ms);
            save(view, QStringLiteral("version-%1-%2").arg(status).arg(width));
            delete view;
            co_await settle();
        }
    }
    // The status goes back to "ok" and is refreshed, so later shots see no version notice.
    server.data().versionStatus = QStringLiteral("ok");
    QCoro::Task<void> refreshed = version->refreshPolicy();
    co_await std::move(refreshed);
}

// Signs a manager in against the in-process backend.
void signInManager(devserver::DevServer &server)
{
    // Uses the registered AuthController, or registers a new one if none exists yet.
    Registry &registry = Registry::instance();
    AuthController *auth = registry.isRegistered<AuthController>() ? registry.find<AuthController>()
                                                                    : registry.put(std::make_unique<AuthController>());
    shots::signInManager(auth, server, QStringLiteral("Grace Wanjiru"));
}

// A window of the given size showing one page in its own route scope, with a dialog host over it.
struct PageWindow {
    QWidget *window = nullptr;
    QWidget *page = nullptr;
    std::unique_ptr<RouteScope> scope;
    ~PageWindow()
    {
        delete window;
        scope.reset();
    }
};

// Builds a window for page type Page. The scope is made before the page, so the page is
// constructed inside it, and the dialog host is added last.
template <class Page>
std::unique_ptr<PageWindow> openPage(int width, int height)
{
    auto w = std::make_unique<PageWindow>();
    w->window = new QWidget();
    w->window->setAttribute(Qt::WA_StyledBackground);
    w->window->setAutoFillBackground(true);
    w->window->resize(width, height);
    auto *layout = new QVBoxLayout(w->window);
    layout->setContentsMargins(0, 0, 0, 0);
    w->scope = std::make_unique<RouteScope>();
    w->page = new Page();
    layout->addWidget(w->page);
    new DialogHost(w->window);
    w->window->show();
    return w;
}

// The content height of the page's first vertical scroll area (the whole page when the window is that tall).
int fullHeight(QWidget *page, int fallback)
{
    for (QScrollArea *area : page->findChildren<QScrollArea *>()) {
        // Skips hidden areas, empty areas and areas whose content already fits.
        if (!area->isVisible() || !area->widget() || area->verticalScrollBar()->maximum() <= 0)
            continue;
        QLayout *layout = area->widget()->layout();
        const int width = area->viewport()->width();
        // A height-for-width layout is asked for its height at the viewport's width; otherwise the
        // content widget's size hint is used.
        const int content = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                                  : area->widget()->sizeHint().height();
        return content + (page->height() - area->height()) + 8;
    }
    return fallback;
}

QCoro::Task<> shootManagerPages(int width)
{
    // A local server on port 0, meaning any free port. The environment variable points the
    // client's API calls at it and is cleared at the end of this function.
    devserver::DevServer server;
    server.start(0);
    qputenv("ZEMBORA_API_BASE_URL", server.baseUrl().toUtf8());
    signInManager(server);
    const int height = width < 600 ? 860 : 820;
    {
        auto w = openPage<ManagerDashboardScreen>(width, height);
        co_await settle(2800ms);
        save(w->window, QStringLiteral("manager-dashboard-%1").arg(width));
        // The dashboard is saved once at window height, then again grown to its full content
        // height.
        w->window->resize(width, fullHeight(w->page, height));
        co_await settle(600ms);
        save(w->window, QStringLiteral("manager-dashboard-full-%1").arg(width));
    }
    {
        // A first load that fails, its dialog closed: the failed state in place of the figures.
        server.setFault(QStringLiteral("/api/staff/manager/dashboard"), devserver::Fault{devserver::Fault::Status, 500, {}, 0, 1});
        auto w = openPage<ManagerDashboardScreen>(width, height);
        co_await settle(1500ms);
        // Closes the error dialog only if one is open.
        if (DialogHost::current() && DialogHost::current()->topmost())
            DialogHost::current()->topmost()->close();
        co_await settle(800ms);
        save(w->window, QStringLiteral("manager-dashboard-failed-%1").arg(width));
        // Faults are cleared so the pricing shots below load normally.
        server.clearFaults();
    }
    {
        auto w = openPage<ManagerPricingScreen>(width, height);
        co_await settle(1200ms);
        save(w->window, QStringLiteral("manager-pricing-%1").arg(width));
        UpdatePriceDialog::open();
        co_await settle(600ms);
        save(w->window, QStringLiteral("manager-pricing-dialog-%1").arg(width));
        if (auto *dialog = w->window->findChild<UpdatePriceDialog *>()) {
            // A comma decimal is typed and then submitted, to capture the form's invalid state
            // before the date picker is opened.
            dialog->priceField()->setText(QStringLiteral("52,5"));
            dialog->submit();
            co_await settle(400ms);
            save(w->window, QStringLiteral("manager-pricing-dialog-invalid-%1").arg(width));
            dialog->pickDate();
            co_await settle(600ms);
            save(w->window, QStringLiteral("manager-pricing-date-picker-%1").arg(width));
        }
    }
    qunsetenv("ZEMBORA_API_BASE_URL");
}

// With a group name, runs only that group and returns. Otherwise it runs the root view, the shells
// and sign-in on their own server, then the manager pages at both widths; "manager" stops there.
// After that come the gallery and dialogs in both themes at both widths, and finally every group
// in the light theme.
QCoro::Task<> shootGroups()
{
    for (const ShotGroup &group : kGroups) {
        if (g_only == QLatin1String(group.name)) {
            co_await group.shoot(g_out);
            co_return;
        }
    }
    {
        devserver::DevServer server;
        server.start(0);
        qputenv("ZEMBORA_API_BASE_URL", server.baseUrl().toUtf8());
        // The root view before any sign-in, saved at both widths and then handed to shootShells.
        auto *view = new ZemboraApp();
        view->resize(1280, 720);
        view->show();
        co_await settle(200ms);
        save(view, QStringLiteral("root-1280"));
        view->resize(400, 800);
        co_await settle(200ms);
        save(view, QStringLiteral("root-400"));
        co_await shootShells(view, &server, save);
        delete view;
        QCoro::Task<> shots = shootSignIn(server);
        co_await std::move(shots);
    }
    // Each width starts and signs in against its own fresh server.
    for (const int width : {1280, 400})
        co_await shootManagerPages(width);
    if (g_only == QLatin1String("manager"))
        co_return;
    for (const bool dark : {false, true}) {
        AppTheme::apply(dark ? AppTheme::makeDark() : AppTheme::makeLight());
        const QString name = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const int width : {1280, 400}) {
            co_await shootGallery(name, width);
            co_await shootDialogs(name, width);
        }
    }
    // The groups run in the light theme, so light is restored after the dark gallery pass.
    AppTheme::apply(AppTheme::makeLight());
    for (const ShotGroup &group : kGroups)
        co_await group.shoot(g_out);
}

// Takes the chosen shots and ends the run; a failure anywhere ends it with exit code 1.
QCoro::Task<> shootAll()
{
    // The watchdog is armed before any shot. An exception from any shot is reported with the name
    // of the current shot, and finish() ends the run either way.
    shots::armWatchdog();
    try {
        co_await shootGroups();
    } catch (const std::exception &error) {
        shots::fail(QStringLiteral("%1 failed: %2").arg(shots::currentShot(), QString::fromUtf8(error.what())));
    }
    shots::finish();
}

} // namespace

int main(int argc, char **argv)
{
    // Runs without a display unless a platform was chosen in the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // HOME and the XDG folders point into a temporary folder, so settings, data and caches from
    // the run go there. The folder is removed when home is destroyed as main returns.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    // Created after the environment is set, so Qt reads the platform and folders at startup.
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // views come and go between shots
    QCoreApplication::setOrganizationName(QStringLiteral("Brantoc"));
    QCoreApplication::setApplicationName(QStringLiteral("Zembora"));
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    g_only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // The accepted group names are "manager" plus each name in kGroups; anything else exits with
    // code 2.
    QStringList groups{QStringLiteral("manager")};
    for (const ShotGroup &group : kGroups)
        groups.append(QString::fromLatin1(group.name));
    if (!g_only.isEmpty() && !groups.contains(g_only)) {
        std::fprintf(stderr, "screenshots: unknown group \"%s\" (groups: %s)\n", qPrintable(g_only),
                     qPrintable(groups.join(QStringLiteral(", "))));
        return 2;
    }
    shots::runState().group = g_only;
    // The output folder is created before any shot; if that fails, the run exits with code 1.
    if (!QDir().mkpath(g_out)) {
        std::fprintf(stderr, "screenshots: cannot create the folder %s\n", qPrintable(g_out));
        return 1;
    }
    // Starts the shots once the event loop is running. The run ends through shots::finish, not by
    // closing the last window.
    QTimer::singleShot(0, [] { shootAll(); });
    return app.exec();
}
