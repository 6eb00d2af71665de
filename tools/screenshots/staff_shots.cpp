/*
 * Shoots the manager's staff page, riders page and rider details page at two window sizes on the
 * development backend's sample data. Each screen sits in its own window from shots::pageWindow
 * under a fresh RouteScope. For each screen the list is shot first, then its dialogs one at a
 * time: the add form, with the staff form's empty-save messages, the edit form of the first entry
 * and the staff delete confirmation. Each dialog is closed through the topmost dialog before the
 * next opens. The rider details come last, with the actions drawer and the page for an id no rider
 * has.
 */
#include "staff_shots.h"

#include <chrono>
#include <functional>

#include "controllers/auth_controller.h"
#include "controllers/manager/manager_riders_controller.h"
#include "controllers/manager/manager_staff_controller.h"
#include "dev_server.h"
#include "platform/connectivity_checker.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "screens/manager/logistics/add_rider_dialog.h"
#include "screens/manager/logistics/manager_rider_details_screen.h"
#include "screens/manager/logistics/manager_riders_screen.h"
#include "screens/manager/staff/add_staff_dialog.h"
#include "screens/manager/staff/manager_staff_screen.h"
#include "shot_support.h"
#include "theme/app_theme.h"
#include "widgets/custom_text_field.h"

using namespace std::chrono_literals;
using namespace zembora;

QCoro::Task<> shootStaff(QString out)
{
    shots::ManagerBackend backend;
    Registry &registry = Registry::instance();

    // The width goes into every file name, so the two widths must differ. For 1280 the window is
    // 820 high, for 400 it is 860.
    for (const auto &[width, height] : {std::pair{1280, 820}, std::pair{400, 860}}) {
        {
            // The scope outlives the window, since the window is deleted inside the block and the
            // scope only at its end.
            auto scope = std::make_unique<RouteScope>();
            QWidget *window = shots::pageWindow(width, height, new ManagerStaffScreen());
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("staff-list-%1").arg(width));
            // Looked up after the screen has loaded. staffList().first() below needs the sample
            // data to hold at least one staff member.
            auto *controller = registry.find<ManagerStaffController>();
            AddStaffDialog::open(std::nullopt);
            co_await shots::settle(1200ms);
            // validateAll marks the untouched fields, which gives the messages an empty save would
            // show without clicking save. It is skipped if the dialog is not found.
            if (auto *form = window->findChild<AddStaffDialog *>())
                CustomTextField::validateAll(form); // the messages of an empty save
            co_await shots::settle(300ms);
            shots::save(window, out, QStringLiteral("staff-form-add-%1").arg(width));
            // Assumes the dialog host exists and has a dialog open; each close pairs with the open
            // just before it.
            DialogHost::current()->topmost()->close();
            AddStaffDialog::open(controller->staffList().first());
            co_await shots::settle(1200ms);
            shots::save(window, out, QStringLiteral("staff-form-edit-%1").arg(width));
            DialogHost::current()->topmost()->close();
            // Called with a null parent, which opens the confirmation in the same dialog host as
            // the forms.
            ManagerStaffScreen::confirmDelete(nullptr, controller->staffList().first(), controller);
            co_await shots::settle(700ms);
            shots::save(window, out, QStringLiteral("staff-delete-%1").arg(width));
            DialogHost::current()->topmost()->close();
            co_await shots::settle(200ms);
            delete window;
        }
        {
            auto scope = std::make_unique<RouteScope>();
            QWidget *window = shots::pageWindow(width, height, new ManagerRidersScreen());
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("staff-riders-%1").arg(width));
            auto *controller = registry.find<ManagerRidersController>();
            AddRiderDialog::open(std::nullopt);
            co_await shots::settle(1200ms);
            shots::save(window, out, QStringLiteral("staff-rider-form-add-%1").arg(width));
            DialogHost::current()->topmost()->close();
            AddRiderDialog::open(controller->riders().first());
            co_await shots::settle(1200ms);
            shots::save(window, out, QStringLiteral("staff-rider-form-edit-%1").arg(width));
            DialogHost::current()->topmost()->close();
            co_await shots::settle(200ms);
            delete window;
        }
        {
            // Rider 1 has routes assigned (one active, one not).
            auto scope = std::make_unique<RouteScope>();
            // The id is a string; "1" is the sample rider with one active and one inactive route.
            auto *page = new ManagerRiderDetailsScreen(QStringLiteral("1"));
            QWidget *window = shots::pageWindow(width, height, page);
            co_await shots::settle(1500ms);
            shots::save(window, out, QStringLiteral("staff-rider-details-%1").arg(width));
            page->openActions();
            co_await shots::settle(700ms);
            shots::save(window, out, QStringLiteral("staff-rider-actions-%1").arg(width));
            delete window;
            // "abc" is no rider's id, so the page shows its not-found state; 500 ms is enough
            // since there is no data to lay out.
            auto *missing = new ManagerRiderDetailsScreen(QStringLiteral("abc"));
            window = shots::pageWindow(width, height, missing);
            co_await shots::settle(500ms);
            shots::save(window, out, QStringLiteral("staff-rider-not-found-%1").arg(width));
            delete window;
        }
    }
}
