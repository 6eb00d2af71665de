/*
 * Shoots the signed-in shell of each role using the caller's view, development server and save
 * callback. Each role gets a made-up user and a token for the development account that serves its
 * pages. It is routed to its page, shot at 1280x720 and then at 400x800 with the drawer open, and
 * its session is cleared afterwards. The manager also gets the collapsed side bar, the profile
 * menu, the dashboard and the operations section. The view is left on "/" at 1280x720.
 */
#include "shells.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMenu>
#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <chrono>

#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "dev_server.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "screens/main_layout/main_layout.h"
#include "widgets/app_bar_custom.h"

using namespace std::chrono_literals;
using namespace zembora;

QCoro::Task<> shootShells(QWidget *view, devserver::DevServer *server, std::function<void(QWidget *, QString)> save)
{
    struct Role {
        const char *type;
        const char *name;
        const char *location;
        qint64 account; // the development account whose endpoints serve the role's pages
    };
    // Roles are shot in this order; the last number is the backend account whose data each role's
    // endpoints return.
    const Role roles[] = {
        {"manager", "Grace Wanjiru", "/manager/finance/payments", 1},
        {"super_admin", "Platform Admin", "/", 6},
        {"staff", "Peter Otieno", "/staff/collections", 2},
        {"rider", "Kevin Mutua", "/", 3},
        {"farmer", "Mary Njeri", "/farmer/financials/loans", 4},
        {"supplier", "Agro Supplies Ltd", "/supplier/orders", 5},
    };
    Registry &registry = Registry::instance();
    AuthController *auth = registry.find<AuthController>();
    auto *root = view->findChild<MainLayout *>(QStringLiteral("mainLayout"));
    for (const Role &role : roles) {
        User user;
        // Every user has id 1, whatever the account. The name shown comes from this table, while
        // the token's sub picks the data.
        user.id = 1;
        user.name = QString::fromUtf8(role.name);
        user.userType = QString::fromLatin1(role.type);
        const qint64 exp = QDateTime::currentDateTime().addSecs(3600).toSecsSinceEpoch();
        // Unlike the other groups' tokens, this one carries only sub and an expiry an hour ahead,
        // no user_type.
        const QByteArray token = server->makeToken({{QStringLiteral("sub"), role.account}, {QStringLiteral("exp"), exp}});
        Router::instance().replace(QString::fromLatin1(role.location));
        view->resize(1280, 720);
        auth->setSession(user, QString::fromLatin1(token));
        co_await QCoro::sleepFor(500ms);
        const QString base = QStringLiteral("shell-%1").arg(QString::fromLatin1(role.type));
        save(view, base + QStringLiteral("-1280"));
        if (QLatin1String(role.type) == QLatin1String("manager")) {
            // Toggled twice, so the side bar is docked again for the profile menu and the pages
            // after it.
            registry.find<NavigationController>()->toggleSidebar();
            co_await QCoro::sleepFor(500ms);
            save(view, base + QStringLiteral("-1280-collapsed"));
            registry.find<NavigationController>()->toggleSidebar();
            co_await QCoro::sleepFor(400ms);
            auto *bar = root->shell()->appBar();
            // Invoked by name because findChild returns only a QWidget. If no menu opened,
            // profileMenu gives null and the menu shot is skipped.
            QMetaObject::invokeMethod(bar->findChild<QWidget *>(QStringLiteral("profileButton")), "click");
            co_await QCoro::sleepFor(300ms);
            if (QMenu *menu = bar->profileMenu()) {
                save(menu, QStringLiteral("shell-profile-menu"));
                menu->close();
            }
            // The home page with its data.
            Router::instance().push(QStringLiteral("/manager/dashboard"));
            co_await QCoro::sleepFor(2500ms);
            save(view, base + QStringLiteral("-home-1280"));
            // The operations section (then also at 400 wide, with its tabs).
            Router::instance().push(QStringLiteral("/manager/operations"));
            co_await QCoro::sleepFor(2000ms);
            save(view, base + QStringLiteral("-operations-1280"));
        }
        view->resize(400, 800);
        co_await QCoro::sleepFor(400ms);
        save(view, base + QStringLiteral("-400"));
        // A role's page may end the made-up session (its endpoints do not know this user): no shell then.
        if (root->shell()) {
            root->shell()->openDrawer();
            co_await QCoro::sleepFor(500ms);
            if (root->shell()) {
                save(view, base + QStringLiteral("-400-drawer"));
                root->shell()->closeDrawer();
            }
        }
        auth->setSession(std::nullopt, std::nullopt);
        co_await QCoro::sleepFor(100ms);
    }
    Router::instance().replace(QStringLiteral("/"));
    view->resize(1280, 720);
}
