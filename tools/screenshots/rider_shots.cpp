/*
 * Captures the rider's screens at 1280x820 and 400x860 against the development backend: the
 * dashboard as loaded and after a failed first load, the collections list, the add-collection form
 * filled in and the shot after saving it, and the route page. Before any page is built, local
 * storage and the sync service are set up, and one offline collection is queued while signed in as
 * account 9; signing in again as account 3 leaves that record waiting. Each page except the route
 * page gets its own route scope, and each window is deleted before its scope ends.
 */
#include "rider_shots.h"

#include <QAbstractButton>
#include <QJsonObject>

#include <chrono>

#include "controllers/auth_controller.h"
#include "controllers/rider/rider_collections_controller.h"
#include "controllers/rider/rider_dashboard_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "screens/manager/operations/add_collection_dialog.h"
#include "screens/rider/rider_collections_screen.h"
#include "screens/rider/rider_dashboard_screen.h"
#include "screens/rider/rider_route_screen.h"
#include "services/local_storage_service.h"
#include "services/sync_service.h"
#include "shot_support.h"
#include "utils/ordered_json.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"

using namespace std::chrono_literals;
using namespace zembora;

namespace {

// A rider account signed in (3: the sample rider Otieno Ouma).
void signInRider(AuthController *auth, devserver::DevServer &server, qint64 account)
{
    // Builds the user and a development-server token whose claims carry the account as sub, the
    // rider type and an expiry 3600 seconds after now, then hands both to the auth controller as
    // the session; the token bytes are read as Latin-1.
    User rider;
    rider.id = account;
    rider.name = QStringLiteral("Otieno Ouma");
    rider.userType = QStringLiteral("rider");
    const QByteArray token = server.makeToken(QJsonObject{{QStringLiteral("sub"), account},
                                                          {QStringLiteral("user_type"), QStringLiteral("rider")},
                                                          {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600}});
    auth->setSession(rider, QString::fromLatin1(token));
}

// A collection recorded while offline, as the rider's form stores it.
OrderedJsonObject queuedRecord()
{
    // Every field is fixed except the date, today as yyyy-MM-dd, and recorded_at, the current
    // local time in ISO form with milliseconds; the uuid is fixed, so repeated runs queue the same
    // identifier.
    return OrderedJsonObject{{QStringLiteral("route_id"), 1},
                             {QStringLiteral("collection_center_id"), 1},
                             {QStringLiteral("farmer_id"), 1},
                             {QStringLiteral("collection_date"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
                             {QStringLiteral("session"), QStringLiteral("Morning")},
                             {QStringLiteral("litres"), 14.5},
                             {QStringLiteral("temperature"), 4.2},
                             {QStringLiteral("farmer_name"), QStringLiteral("Wanjiru Kariuki")},
                             {QStringLiteral("route_name"), QStringLiteral("Kiambu North")},
                             {QStringLiteral("collection_center_name"), QStringLiteral("Kiambu Centre A")},
                             {QStringLiteral("status"), QStringLiteral("pending")},
                             {QStringLiteral("uuid"), QStringLiteral("f0e1d2c3-0000-4000-8000-000000000001")},
                             {QStringLiteral("recorded_at"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)}};
}

} // namespace

QCoro::Task<> shootRider(QString out)
{
    shots::ManagerBackend backend;
    Registry &registry = Registry::instance();
    auto *auth = registry.find<AuthController>();
    // Local storage is initialised before the sync service is registered and the offline record is
    // saved.
    LocalStorageService::init();
    SyncService *sync = registry.put(std::make_unique<SyncService>());
    backend.checker.setOnline(true); // the first report: the offline road goes online
    registry.lazyPut<RiderCollectionsController>([] { return std::make_unique<RiderCollectionsController>(); });
    registry.lazyPut<RiderDashboardController>([] { return std::make_unique<RiderDashboardController>(); });
    // A record kept offline under another rider's session: it waits for that rider, so the page shows it
    // as "Pending Sync" while the sample rider is signed in.
    signInRider(auth, backend.server, 9);
    // The save is awaited before the second sign-in, so the record is stored under account 9's
    // session.
    QCoro::Task<void> queued = sync->saveOfflineCollection(queuedRecord());
    co_await std::move(queued);
    signInRider(auth, backend.server, 3);

    for (const auto &[width, height] : {std::pair{1280, 820}, std::pair{400, 860}}) {
        {
            auto scope = std::make_unique<RouteScope>();
            QWidget *window = shots::pageWindow(width, height, new RiderDashboardScreen());
            co_await shots::settle(2500ms);
            shots::save(window, out, QStringLiteral("rider-dashboard-%1").arg(width));
            delete window;
        }
        {
            // A first load that fails, its dialog closed: the failed state with the note of the record
            // kept on this device.
            auto scope = std::make_unique<RouteScope>();
            // The fault is set before the screen is built, so its first dashboard request fails;
            // clearing it after the window is deleted lets the next pass load normally.
            backend.server.setFault(QStringLiteral("/api/staff/rider/dashboard"),
                                    devserver::Fault{devserver::Fault::Status, 500, {}, 0, 1});
            QWidget *window = shots::pageWindow(width, height, new RiderDashboardScreen());
            co_await shots::settle(1500ms);
            if (DialogHost::current() && DialogHost::current()->topmost())
                DialogHost::current()->topmost()->close();
            co_await shots::settle(800ms);
            shots::save(window, out, QStringLiteral("rider-dashboard-failed-%1").arg(width));
            delete window;
            backend.server.clearFaults();
        }
        {
            auto scope = std::make_unique<RouteScope>();
            QWidget *window = shots::pageWindow(width, height, new RiderCollectionsScreen());
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("rider-collections-%1").arg(width));
            RiderAddCollectionDialog::open();
            co_await shots::settle(1200ms);
            if (auto *form = window->findChild<RiderAddCollectionDialog *>()) {
                // The three lookups are filled in this order, each taking its first item.
                for (const char *name : {"routeDropdown", "centerDropdown", "farmerDropdown"}) {
                    auto *choice = form->findChild<FormDropdown *>(QLatin1String(name));
                    // Waits for the list (a lookup may still be loading).
                    for (int i = 0; i < 40 && choice && (choice->items().isEmpty() || !choice->items().first().value); ++i)
                        co_await shots::settle(250ms);
                    // After a timed-out wait the list may still be empty, and then nothing is
                    // chosen.
                    if (choice && !choice->items().isEmpty())
                        choice->choose(0);
                }
                if (auto *session = form->findChild<FormDropdown *>(QStringLiteral("sessionDropdown")))
                    session->choose(0);
                if (auto *litres = form->findChild<CustomTextField *>(QStringLiteral("litresField")))
                    litres->setText(QStringLiteral("12"));
                co_await shots::settle(300ms);
                shots::save(window, out, QStringLiteral("rider-form-%1").arg(width));
                // The save button is pressed and what follows is captured as the confirm shot.
                form->saveButton()->click();
                co_await shots::settle(800ms);
                shots::save(window, out, QStringLiteral("rider-confirm-%1").arg(width));
            }
            // Closes dialogs until none is left, so the form and anything it opened are gone
            // before the window is deleted.
            while (DialogHost::current() && DialogHost::current()->topmost())
                DialogHost::current()->topmost()->close();
            co_await shots::settle(300ms);
            delete window;
        }
        {
            // The route page is built without a route scope of its own and gets only a short
            // pause.
            QWidget *window = shots::pageWindow(width, height, new RiderRouteScreen());
            co_await shots::settle(300ms);
            shots::save(window, out, QStringLiteral("rider-route-%1").arg(width));
            delete window;
        }
    }
}
