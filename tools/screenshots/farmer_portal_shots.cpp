/*
 * Signs in as a farmer on the sample backend held by shots::ManagerBackend and saves the farmer
 * pages at two widths. Each page is built inside its own block with a fresh RouteScope. The window
 * is deleted inside the block, before the scope ends. The deliveries page is shot unfiltered, then
 * filtered to a past date window, then with its range picker open. The three finance lists share
 * one screen type and are selected by a route path.
 */
#include "farmer_portal_shots.h"

#include <QVBoxLayout>

#include <chrono>

#include "controllers/auth_controller.h"
#include "controllers/farmer/date_range_list.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "screens/farmer/farmer_dashboard_screen.h"
#include "screens/farmer/farmer_finance_screen.h"
#include "screens/farmer/farmer_list_view.h"
#include "screens/farmer/farmer_lists.h"
#include "shot_support.h"

using namespace std::chrono_literals;
using namespace zembora;

namespace {

// Signs the sample farmer (account 4, farmer 1) in.
void signInFarmer(devserver::DevServer &server)
{
    // The account id and the token's "sub" claim are both 4, and "exp" is one hour past now. An
    // AuthController must already be registered, because find's result is used directly.
    User farmer;
    farmer.id = 4;
    farmer.name = QStringLiteral("Wanjiru Farmer");
    farmer.userType = QStringLiteral("farmer");
    const QByteArray token = server.makeToken(QJsonObject{{QStringLiteral("sub"), 4},
                                                          {QStringLiteral("user_type"), QStringLiteral("farmer")},
                                                          {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600}});
    Registry::instance().find<AuthController>()->setSession(farmer, QString::fromLatin1(token));
}

} // namespace

QCoro::Task<> shootFarmerPortal(QString out)
{
    shots::ManagerBackend backend;
    signInFarmer(backend.server);
    const QDate today = QDate::currentDate();

    for (const auto &[width, height] : {std::pair{1280, 900}, std::pair{400, 860}}) {
        {
            auto scope = std::make_unique<RouteScope>();
            QWidget *window = shots::pageWindow(width, height, new FarmerDashboardScreen());
            co_await shots::settle(3000ms);
            shots::save(window, out, QStringLiteral("farmer-dashboard-%1").arg(width));
            delete window;
        }
        {
            auto scope = std::make_unique<RouteScope>();
            auto *page = new FarmerDeliveriesScreen();
            QWidget *window = shots::pageWindow(width, height, page);
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("farmer-deliveries-%1").arg(width));
            // A window 30 days wide that ends ten days before today.
            page->list()->applyDateRange(today.addDays(-40), today.addDays(-10));
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("farmer-deliveries-filtered-%1").arg(width));
            pickDateRange(page->list(), QColor(0x2B, 0xB6, 0x73));
            co_await shots::settle(800ms);
            shots::save(window, out, QStringLiteral("farmer-date-range-picker-%1").arg(width));
            // Closes the picker dialog before the window is deleted.
            DialogHost::current()->topmost()->close();
            co_await shots::settle(300ms);
            delete window;
        }
        for (const char *list : {"payments", "deductions", "loans"}) {
            auto scope = std::make_unique<RouteScope>();
            // For "loans" the location is "/farmer/financials/loans", and the shot is saved as
            // "farmer-loans-1280" or "farmer-loans-400".
            const QString location = QStringLiteral("/farmer/financials/") + QLatin1String(list);
            QWidget *window = shots::pageWindow(width, height, new FarmerFinanceScreen(location));
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("farmer-%1-%2").arg(QLatin1String(list)).arg(width));
            delete window;
        }
    }
}
