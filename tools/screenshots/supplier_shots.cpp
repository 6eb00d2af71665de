/*
 * Shoots the supplier's dashboard, orders and invoices pages at two window sizes on the
 * development backend's sample data. ManagerBackend first signs in a manager, then signInSupplier
 * replaces that session with the sample supplier account. Each page gets its own window and
 * RouteScope. The dashboard is shot with its default range and then with "30d". Each list is shot
 * as it loads, then on page 2 in the wide window, or scrolled to the bottom of its cards in the
 * narrow one.
 */
#include "supplier_shots.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <chrono>

#include "controllers/auth_controller.h"
#include "controllers/supplier/supplier_dashboard_controller.h"
#include "controllers/supplier/supplier_list_controller.h"
#include "dev_data.h"
#include "dev_server.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "screens/supplier/supplier_dashboard_screen.h"
#include "screens/supplier/supplier_list_screens.h"
#include "shot_support.h"
#include "widgets/lists/card_list.h"
#include "widgets/refresh_scroll_area.h"

using namespace std::chrono_literals;
using namespace zembora;

namespace {

// Signs the sample supplier account in with a token of the backend, valid for an hour.
void signInSupplier(AuthController *auth, devserver::DevServer &server)
{
    // Takes the first account whose type is "supplier". With none, nothing is set and the manager
    // session from ManagerBackend stays.
    for (const devserver::Account &account : server.data().accounts) {
        if (account.userType != QLatin1String("supplier"))
            continue;
        User user;
        user.id = account.id;
        user.name = account.name;
        user.email = account.email;
        user.userType = account.userType;
        // The token carries the account id and an expiry one hour from now, with no user_type.
        const QByteArray token = server.makeToken(QJsonObject{{QStringLiteral("sub"), account.id},
                                                              {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600}});
        auth->setSession(user, QString::fromLatin1(token));
        return;
    }
}


} // namespace

QCoro::Task<> shootSupplier(QString out)
{
    shots::ManagerBackend backend;
    Registry &registry = Registry::instance();
    signInSupplier(registry.find<AuthController>(), backend.server);

    for (const auto &[width, height] : {std::pair{1280, 900}, std::pair{400, 860}}) {
        {
            auto scope = std::make_unique<RouteScope>();
            auto *screen = new SupplierDashboardScreen();
            QWidget *window = shots::pageWindow(width, height, screen);
            // The dashboard waits longer than the list pages (2800 ms against 1500 ms) before its
            // first shot.
            co_await shots::settle(2800ms);
            shots::save(window, out, QStringLiteral("supplier-dashboard-%1").arg(width));
            screen->controller()->updateActivitiesRange(QStringLiteral("30d"));
            co_await shots::settle(1200ms);
            shots::save(window, out, QStringLiteral("supplier-dashboard-30d-%1").arg(width));
            delete window;
        }
        // Orders are shot first, then invoices; each pass builds its own window and scope.
        for (const bool invoices : {false, true}) {
            const QString page = invoices ? QStringLiteral("invoices") : QStringLiteral("orders");
            auto scope = std::make_unique<RouteScope>();
            // The cast gives both branches of the conditional one pointer type; the same holds for
            // PagedListBase below.
            QWidget *window = shots::pageWindow(width, height, invoices ? static_cast<QWidget *>(new SupplierInvoicesScreen())
                                                                 : new SupplierOrdersScreen());
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("supplier-%1-%2").arg(page).arg(width));
            PagedListBase *list = invoices ? static_cast<PagedListBase *>(registry.find<SupplierInvoicesController>()->pagedList())
                                           : registry.find<SupplierOrdersController>()->pagedList();
            // With the two widths used, 1280 takes the paged branch and 400 the card branch. A
            // narrow window without a CardList saves no second shot.
            if (width >= 600) {
                list->fetchPage(2);
                co_await shots::settle(900ms);
                shots::save(window, out, QStringLiteral("supplier-%1-page-%2").arg(page).arg(width));
            } else if (auto *cards = window->findChild<CardList *>()) {
                // Jumps to the bottom three times, each followed by 900 ms, reading the maximum
                // again each pass, since it can grow as the list fills.
                for (int i = 0; i < 3; ++i) {
                    cards->scrollArea()->verticalScrollBar()->setValue(cards->scrollArea()->verticalScrollBar()->maximum());
                    co_await shots::settle(900ms);
                }
                shots::save(window, out, QStringLiteral("supplier-%1-scrolled-%2").arg(page).arg(width));
            }
            delete window;
        }
    }
}
