/*
 * Captures the manager's collection reports at 1280x820 and 400x860 for two periods, each as the
 * first screen and as a window stretched to the whole scrolling content. Faults set on the
 * development server's analytics endpoint produce the loading, stale and first-load failure
 * states. A closing pass shows the page inside the signed-in app shell at both widths. Each page
 * window gets a fresh route scope, and the operations controller is registered lazily again before
 * each screen is built; the window is always deleted before its scope is reset.
 */
#include "reports_shots.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cstdio>

#include "controllers/auth_controller.h"
#include "controllers/manager/manager_operations_controller.h"
#include "dev_server.h"
#include "shot_support.h"
#include "platform/connectivity_checker.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "screens/manager/operations/manager_reports_screen.h"
#include "services/sync_service.h"
#include "theme/app_theme.h"
#include "zembora_app.h"

using namespace std::chrono_literals;
using namespace zembora;

namespace {

using shots::save;
using shots::settle;

// The height that shows the reports' whole scrolling content.
int fullHeight(QWidget *window)
{
    // Swaps the viewport's height for the content's preferred height and keeps the frame around
    // it: an 820-high window with a 700-high viewport and 2000-high content gives 820 - 700 + 2000
    // = 2120. Without the named scroll area or its widget, the current height is kept.
    auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("reportsContent"));
    if (!scroll || !scroll->widget())
        return window->height();
    const int content = scroll->widget()->sizeHint().height();
    return window->height() - scroll->viewport()->height() + content;
}

} // namespace

QCoro::Task<> shootReports(QString out)
{
    shots::ManagerBackend backend;
    devserver::DevServer &server = backend.server;
    Registry &registry = Registry::instance();
    registry.put(std::make_unique<SyncService>());
    backend.checker.setOnline(true);

    for (const auto &[width, height] : {std::pair{1280, 820}, std::pair{400, 860}}) {
        for (const QString &period : {QStringLiteral("This Month"), QStringLiteral("Past 1 Year")}) {
            auto scope = std::make_unique<RouteScope>();
            registry.lazyPut<ManagerOperationsController>([] { return std::make_unique<ManagerOperationsController>(); });
            QWidget *window = shots::pageWindow(width, height, new ManagerReportsScreen());
            auto *controller = registry.find<ManagerOperationsController>();
            // The period is changed only when the controller is not already on it, so the starting
            // period gets no redundant update.
            if (controller->selectedPeriod() != period)
                controller->updateAnalyticsPeriod(period);
            co_await settle(1500ms);
            // The period becomes the file tag: This Month gives this-month, so the first shot is
            // reports-this-month-1280.
            const QString tag = QString(period).toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
            save(window, out, QStringLiteral("reports-%1-%2").arg(tag).arg(width));
            window->resize(width, fullHeight(window));
            co_await settle(900ms);
            save(window, out, QStringLiteral("reports-%1-full-%2").arg(tag).arg(width));
            if (period == QLatin1String("This Month")) {
                // Loading: the spinner in place of the body.
                server.setFault(QStringLiteral("/api/staff/manager/collections/analytics"),
                                devserver::Fault{devserver::Fault::None, 200, {}, 1500, 1});
                // The window goes back to its normal height before the period change, so the
                // loading and stale shots show the first screen only.
                window->resize(width, height);
                controller->updateAnalyticsPeriod(QStringLiteral("Last Month"));
                co_await settle(400ms);
                save(window, out, QStringLiteral("reports-loading-%1").arg(width));
                // Waits past the loading shot before the failing fault is set.
                co_await settle(1600ms);
                // A failed period change, its dialog closed: the figures stay, with the period they belong to.
                server.setFault(QStringLiteral("/api/staff/manager/collections/analytics"),
                                devserver::Fault{devserver::Fault::Status, 500, R"({"message":"Database unavailable"})", 0, 1});
                controller->updateAnalyticsPeriod(QStringLiteral("Last Year"));
                co_await settle(800ms);
                // Checked for a host and a topmost dialog first, since either may be absent.
                if (DialogHost::current() && DialogHost::current()->topmost())
                    DialogHost::current()->topmost()->close();
                co_await settle(600ms);
                save(window, out, QStringLiteral("reports-stale-%1").arg(width));
            }
            delete window;
            scope.reset();
        }
        {
            // A first load that fails, its dialog closed: the failed state in place of the cards and charts.
            auto scope = std::make_unique<RouteScope>();
            // The fault is set before the screen is built, so the screen's very first load meets
            // the error.
            server.setFault(QStringLiteral("/api/staff/manager/collections/analytics"),
                            devserver::Fault{devserver::Fault::Status, 500, R"({"message":"Database unavailable"})", 0, 1});
            registry.lazyPut<ManagerOperationsController>([] { return std::make_unique<ManagerOperationsController>(); });
            QWidget *window = shots::pageWindow(width, height, new ManagerReportsScreen());
            co_await settle(1200ms);
            if (DialogHost::current() && DialogHost::current()->topmost())
                DialogHost::current()->topmost()->close();
            co_await settle(600ms);
            save(window, out, QStringLiteral("reports-failed-%1").arg(width));
            // Faults are cleared before the next width so its passes load normally.
            server.clearFaults();
            delete window;
            scope.reset();
        }
    }
    {
        // In the signed-in shell, beside the side bar, and on a phone with the section's tabs.
        auto *view = shots::freshApp();
        view->resize(1280, 820);
        view->show();
        co_await settle(300ms);
        // The route is set to reports before signing in, with the window already shown at desktop
        // width.
        Router::instance().replace(QStringLiteral("/manager/operations/reports"));
        shots::signInManager(registry.find<AuthController>(), server);
        co_await settle(2500ms);
        save(view, out, QStringLiteral("reports-shell-1280"));
        // The same view is narrowed to phone width rather than rebuilt.
        view->resize(400, 860);
        co_await settle(1200ms);
        save(view, out, QStringLiteral("reports-shell-400"));
        delete view;
    }
}
