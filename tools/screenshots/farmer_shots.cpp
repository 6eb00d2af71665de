/*
 * Saves the manager's farmer screens at two widths on sample data. The farmer list comes first,
 * with the add form after an empty validation, the edit form for the first farmer, and the delete
 * confirmation. Next come farmer 3's details with the trend chart hovered and the actions menu
 * open. Last come the requests list and three status dialogs built from its first row. Every block
 * owns a RouteScope that outlives its window, and each dialog is closed before the next opens.
 */
#include "farmer_shots.h"

#include <QVBoxLayout>

#include <QJsonObject>

#include <chrono>

#include "controllers/manager/manager_farmer_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "screens/manager/farmers/add_farmer_dialog.h"
#include "screens/manager/farmers/manager_farmer_details_screen.h"
#include "screens/manager/farmers/manager_farmer_requests_screen.h"
#include "screens/manager/farmers/manager_farmers_screen.h"
#include "screens/manager/farmers/request_status_dialogs.h"
#include "shot_support.h"
#include "widgets/custom_text_field.h"
#include "widgets/dashboard/trend_line_chart.h"

using namespace std::chrono_literals;
using namespace zembora;

QCoro::Task<> shootFarmers(QString out)
{
    shots::ManagerBackend backend;
    Registry &registry = Registry::instance();

    for (const auto &[width, height] : {std::pair{1280, 820}, std::pair{400, 860}}) {
        {
            auto scope = std::make_unique<RouteScope>();
            QWidget *window = shots::pageWindow(width, height, new ManagerFarmersScreen());
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("farmers-list-%1").arg(width));
            auto *controller = registry.find<ManagerFarmerController>();
            // std::nullopt opens the form empty for adding, while the call below passes a farmer
            // to open it for editing.
            AddFarmerDialog::open(std::nullopt);
            co_await shots::settle(1200ms);
            if (auto *form = window->findChild<AddFarmerDialog *>())
                CustomTextField::validateAll(form); // the messages of an empty save
            co_await shots::settle(300ms);
            shots::save(window, out, QStringLiteral("farmers-form-add-%1").arg(width));
            DialogHost::current()->topmost()->close();
            AddFarmerDialog::open(controller->farmers().first());
            co_await shots::settle(1200ms);
            shots::save(window, out, QStringLiteral("farmers-form-edit-%1").arg(width));
            DialogHost::current()->topmost()->close();
            // Passes nullptr as the first argument and uses the controller's first farmer.
            ManagerFarmersScreen::confirmDelete(nullptr, controller->farmers().first(), controller);
            co_await shots::settle(700ms);
            shots::save(window, out, QStringLiteral("farmers-delete-%1").arg(width));
            DialogHost::current()->topmost()->close();
            co_await shots::settle(200ms);
            delete window;
        }
        {
            auto scope = std::make_unique<RouteScope>();
            auto *page = new ManagerFarmerDetailsScreen(QStringLiteral("3"));
            QWidget *window = shots::pageWindow(width, height, page);
            co_await shots::settle(1800ms);
            // Hovers the seventh chart point so its tooltip is part of the shot.
            if (auto *chart = window->findChild<TrendLineChart *>())
                chart->hoverIndex(6);
            co_await shots::settle(300ms);
            shots::save(window, out, QStringLiteral("farmers-details-%1").arg(width));
            page->openActions();
            co_await shots::settle(700ms);
            shots::save(window, out, QStringLiteral("farmers-actions-%1").arg(width));
            delete window;
        }
        {
            auto scope = std::make_unique<RouteScope>();
            QWidget *window = shots::pageWindow(width, height, new ManagerFarmerRequestsScreen());
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("farmers-requests-%1").arg(width));
            auto *controller = registry.find<ManagerFarmerController>();
            const QList<QJsonObject> rows = controller->requests();
            // value(0) yields an empty object when there are no requests. The row is captured by
            // value, so both dialog factories get their own copy.
            const QJsonObject pending = rows.value(0);
            DialogHost::open([pending] { return new RequestStatusDialog(pending); });
            co_await shots::settle(700ms);
            shots::save(window, out, QStringLiteral("farmers-request-status-%1").arg(width));
            DialogHost::current()->topmost()->close();
            DialogHost::open([pending] { return new ApprovalPriceDialog(pending); });
            co_await shots::settle(700ms);
            shots::save(window, out, QStringLiteral("farmers-request-price-%1").arg(width));
            DialogHost::current()->topmost()->close();
            // This dialog is built from a title and a status string alone, not from the request
            // row.
            DialogHost::open([] { return new RequestConfirmDialog(QStringLiteral("Cancel Request"), QStringLiteral("cancelled")); });
            co_await shots::settle(700ms);
            shots::save(window, out, QStringLiteral("farmers-request-confirm-%1").arg(width));
            DialogHost::current()->topmost()->close();
            co_await shots::settle(200ms);
            delete window;
        }
    }
}
