/*
 * Captures the logistics routes and collection-centre pages at 1280×820 and 400×860, then the
 * section inside the signed-in app. For each size and page, a fresh RouteScope and page window are
 * made and the list is saved. Next, at the wide size a later page is fetched through the
 * registered ManagerLogisticsController; at the narrow size the card list is scrolled to its end
 * instead. Then come the add form, the first row's edit form with its name cleared and validated,
 * and, for routes only, the delete confirmation. The shared backend's server is reused for the
 * manager sign-in in the shell part.
 */
#include "logistics_shots.h"

#include <QScrollBar>

#include <chrono>

#include "controllers/auth_controller.h"
#include "controllers/manager/manager_logistics_controller.h"
#include "dev_server.h"
#include "platform/connectivity_checker.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "screens/manager/logistics/add_collection_center_dialog.h"
#include "screens/manager/logistics/add_route_dialog.h"
#include "screens/manager/logistics/manager_centers_screen.h"
#include "screens/manager/logistics/manager_routes_screen.h"
#include "shot_support.h"
#include "theme/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/lists/card_list.h"
#include "widgets/refresh_scroll_area.h"
#include "zembora_app.h"

using namespace std::chrono_literals;
using namespace zembora;

QCoro::Task<> shootLogistics(QString out)
{
    // Keeps one backend for the whole run; its server is also used for the shell sign-in at the
    // end.
    shots::ManagerBackend backend;
    devserver::DevServer &server = backend.server;
    Registry &registry = Registry::instance();

    for (const auto &[width, height] : {std::pair{1280, 820}, std::pair{400, 860}}) {
        for (const bool centers : {false, true}) {
            const QString page = centers ? QStringLiteral("centers") : QStringLiteral("routes");
            auto scope = std::make_unique<RouteScope>();
            QWidget *window = shots::pageWindow(
                width, height, centers ? static_cast<QWidget *>(new ManagerCentersScreen()) : new ManagerRoutesScreen());
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("logistics-%1-%2").arg(page).arg(width));
            // Taken from the registry each time, after the screen is built.
            auto *controller = registry.find<ManagerLogisticsController>();
            // Of the two sizes, only 1280 takes this branch; 400 goes to the scrolling branch.
            if (width >= 600) {
                // The ternary is used only for its side effect: page 3 of centres or page 2 of
                // routes.
                centers ? controller->fetchCentersPage(3) : controller->fetchRoutesPage(2);
                co_await shots::settle(900ms);
                shots::save(window, out, QStringLiteral("logistics-%1-page-%2").arg(page).arg(width));
            } else if (auto *list = window->findChild<CardList *>()) {
                // Scrolled twice with a wait between. The second call reads the maximum again,
                // since the content may have grown while waiting.
                list->scrollArea()->verticalScrollBar()->setValue(list->scrollArea()->verticalScrollBar()->maximum());
                co_await shots::settle(1200ms);
                list->scrollArea()->verticalScrollBar()->setValue(list->scrollArea()->verticalScrollBar()->maximum());
                co_await shots::settle(900ms);
                shots::save(window, out, QStringLiteral("logistics-%1-scrolled-%2").arg(page).arg(width));
            }
            // The forms: add, then edit of the first row; the edit form after a save without a name.
            if (centers)
                AddCollectionCenterDialog::open(std::nullopt);
            else
                AddRouteDialog::open(std::nullopt);
            co_await shots::settle(1200ms);
            shots::save(window, out, QStringLiteral("logistics-%1-form-add-%2").arg(page).arg(width));
            DialogHost::current()->topmost()->close();
            if (centers) {
                // Opens the edit form on the first loaded row, so the list must not be empty at
                // this point.
                AddCollectionCenterDialog::open(controller->centers().first());
            } else {
                AddRouteDialog::open(controller->routes().first());
            }
            co_await shots::settle(1200ms);
            // The name field is found by object name, emptied, and its parent form validated so
            // the empty-name message shows in the shot.
            if (auto *name = window->findChild<CustomTextField *>(centers ? QStringLiteral("centerNameField")
                                                                          : QStringLiteral("routeNameField"))) {
                name->setText(QString());
                CustomTextField::validateAll(name->parentWidget());
            }
            co_await shots::settle(400ms);
            shots::save(window, out, QStringLiteral("logistics-%1-form-edit-%2").arg(page).arg(width));
            DialogHost::current()->topmost()->close();
            if (!centers) {
                // Shows the confirmation for the first route with no parent widget. Only the
                // dialog is captured before it is closed.
                ManagerRoutesScreen::confirmDelete(nullptr, controller->routes().first().id, controller->routes().first().name, controller);
                co_await shots::settle(700ms);
                shots::save(window, out, QStringLiteral("logistics-delete-%1").arg(width));
                DialogHost::current()->topmost()->close();
            }
            co_await shots::settle(200ms);
            // Window first, then scope, before the next page or size.
            delete window;
            scope.reset();
        }
    }
    {
        // In the signed-in shell, beside the side bar, and on a phone with the section's tabs.
        auto *view = shots::freshApp();
        // A whole app view, shown before any route or sign-in is set.
        view->resize(1280, 820);
        view->show();
        co_await shots::settle(300ms);
        // The path is set before signing in, so the signed-in shell has it as its current route.
        Router::instance().replace(QStringLiteral("/manager/logistics"));
        shots::signInManager(registry.find<AuthController>(), server);
        co_await shots::settle(2500ms);
        shots::save(view, out, QStringLiteral("logistics-shell-1280"));
        // The same view is narrowed to the phone width and moved to the centres tab.
        view->resize(400, 860);
        Router::instance().push(QStringLiteral("/manager/logistics/centers"));
        co_await shots::settle(2000ms);
        shots::save(view, out, QStringLiteral("logistics-shell-400"));
        delete view;
    }
}
