/*
 * Signs in as the farmer on sample data and saves the agro-vet requests page at two widths. For
 * each width it shoots the list, then opens the new-request dialog through the page's static
 * helper. It shoots the dialog empty, after an empty submit, and filled. Then it opens the details
 * of a request picked by requestWithStatus from the controller's loaded requests. Each dialog is
 * closed before the next opens, and the window goes before its RouteScope.
 */
#include "farmer_requests_shots.h"

#include <QJsonObject>

#include <chrono>

#include "controllers/auth_controller.h"
#include "controllers/farmer/farmer_inventory_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "screens/farmer/agrovet/farmer_agrovet_products_screen.h"
#include "screens/farmer/agrovet/new_product_request_dialog.h"
#include "shot_support.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"

using namespace std::chrono_literals;
using namespace zembora;

namespace {

// Signs the farmer account (farmer 1 of the sample) in instead of the manager.
void signInFarmer(devserver::DevServer &server)
{
    User farmer;
    farmer.id = 4;
    farmer.name = QStringLiteral("Wanjiru Farmer");
    farmer.userType = QStringLiteral("farmer");
    // The token claims user 4 with type "farmer" and expires one hour from now.
    const QByteArray token = server.makeToken(QJsonObject{{QStringLiteral("sub"), 4},
                                                          {QStringLiteral("user_type"), QStringLiteral("farmer")},
                                                          {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600}});
    Registry::instance().find<AuthController>()->setSession(farmer, QString::fromLatin1(token));
}

// The first request whose status is `status`, else the first request.
QJsonObject requestWithStatus(const FarmerInventoryController *c, const QString &status)
{
    // A linear scan that returns the first match. With no match it returns the first request, and
    // with no requests QList::value(0) yields an empty QJsonObject.
    const QList<QJsonObject> requests = c->requests();
    for (const QJsonObject &r : requests)
        if (r.value(QLatin1String("status")).toString() == status)
            return r;
    return requests.value(0);
}

} // namespace

QCoro::Task<> shootFarmerRequests(QString out)
{
    shots::ManagerBackend backend;
    signInFarmer(backend.server);

    for (const auto &[width, height] : {std::pair{1280, 820}, std::pair{400, 860}}) {
        auto scope = std::make_unique<RouteScope>();
        QWidget *window = shots::pageWindow(width, height, new FarmerAgrovetProductsScreen());
        co_await shots::settle(1500ms);
        shots::save(window, out, QStringLiteral("farmer-requests-list-%1").arg(width));
        // Looked up after the page has settled, and used for both the new-request dialog and the
        // details lookup.
        auto *controller = Registry::instance().find<FarmerInventoryController>();

        FarmerAgrovetProductsScreen::showNewRequestDialog(controller);
        co_await shots::settle(800ms);
        shots::save(window, out, QStringLiteral("farmer-requests-dialog-%1").arg(width));
        // If no dialog is found, the three dialog shots are skipped, but the topmost dialog is
        // still closed below.
        if (auto *dialog = window->findChild<NewProductRequestDialog *>()) {
            dialog->submit(); // the messages of an empty submission
            co_await shots::settle(300ms);
            shots::save(window, out, QStringLiteral("farmer-requests-dialog-invalid-%1").arg(width));
            dialog->productField()->choose(0);
            dialog->quantityField()->setText(QStringLiteral("2.5"));
            co_await shots::settle(300ms);
            shots::save(window, out, QStringLiteral("farmer-requests-dialog-filled-%1").arg(width));
        }
        DialogHost::current()->topmost()->close();
        co_await shots::settle(300ms);

        // Prefers an "issued" request and falls back to the first one.
        FarmerAgrovetProductsScreen::openDetails(requestWithStatus(controller, QStringLiteral("issued")));
        co_await shots::settle(1200ms);
        shots::save(window, out, QStringLiteral("farmer-requests-details-%1").arg(width));
        DialogHost::current()->topmost()->close();
        co_await shots::settle(300ms);
        delete window;
    }
}
