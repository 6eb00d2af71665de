/*
 * Takes the pictures of every role's table pages and add forms inside the signed-in shell, against
 * the in-process development backend that ManagerBackend sets up. shootShellPages walks roles() in
 * order: it points the router at the role's first page, signs in the backend's first account of
 * that type, and shoots each page at each size of pageSizes(). It then opens each form from its
 * page's button, clicks the dialog's rightmost footer button so the empty form shows its messages,
 * saves it at the home size and backs out of the dialogs. The session is cleared before the next
 * role, and a missing account or button ends the run through shots::fail.
 */
#include "shell_page_shots.h"

#include <QAbstractButton>
#include <QSize>
#include <QWidget>

#include <algorithm>
#include <chrono>

#include "controllers/auth_controller.h"
#include "dev_data.h"
#include "dev_server.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "shot_support.h"

using namespace std::chrono_literals;
using namespace zembora;

namespace {

// The host's default window, where the forms are shown too, then the other common window sizes the table
// pages are shown at.
const QList<QSize> &pageSizes()
{
    // Order matters: the first entry is the home size, which shotName uses by default, which forms
    // are shot at, and which the view returns to after each page.
    static const QList<QSize> sizes = {{1280, 720}, {1024, 768}};
    return sizes;
}

struct Page {
    const char *location;
    const char *name; // shell-<name>-<width>x<height>
};

struct Form {
    const char *location;
    const char *button; // the page's button that opens the form
    const char *name;   // shell-form-<name>-1280x720
};

// Each role needs at least one page, since shootShellPages calls pages.first(); type must equal
// the userType of some backend account or the run fails.
struct Role {
    const char *type;
    QList<Page> pages;
    QList<Form> forms;
};

// Roles are shot in this order. A form's location is a page already listed for that role, and its
// name gets a "form-" prefix, so "collections" and "collection" give shell-collections-1280x720
// and shell-form-collection-1280x720 without clashing.
const QList<Role> &roles()
{
    static const QList<Role> table = {
        {"manager",
         {{"/manager/staff", "staff"},
          {"/manager/farmers", "farmers"},
          {"/manager/pricing", "pricing"},
          {"/manager/finance/payments", "payments"},
          {"/manager/finance/deductions", "deductions"},
          {"/manager/finance/loans", "loans"},
          {"/manager/logistics/routes", "routes"},
          {"/manager/logistics/centers", "centers"},
          {"/manager/logistics/riders", "riders"},
          {"/manager/inventory/products", "products"},
          {"/manager/inventory/stock-transactions", "stock-transactions"},
          {"/manager/inventory/suppliers", "suppliers"},
          {"/manager/inventory/purchase-orders", "purchase-orders"},
          {"/manager/inventory/invoices", "invoices"},
          {"/manager/inventory/requests", "requests"},
          {"/manager/operations/collections", "collections"}},
         {{"/manager/operations/collections", "recordCollectionButton", "collection"},
          {"/manager/pricing", "updatePriceButton", "price"},
          {"/manager/farmers", "addButton", "farmer"},
          {"/manager/finance/deductions", "addButton", "deduction"},
          {"/manager/finance/loans", "addButton", "loan"},
          {"/manager/inventory/products", "addButton", "product"},
          {"/manager/inventory/suppliers", "addButton", "supplier"},
          {"/manager/inventory/purchase-orders", "addButton", "purchase-order"},
          {"/manager/logistics/centers", "addButton", "center"},
          {"/manager/logistics/riders", "addButton", "rider"},
          {"/manager/logistics/routes", "addButton", "route"},
          {"/manager/staff", "addButton", "staff"}}},
        {"staff", {{"/staff/collections", "staff-collections"}}, {}},
        {"rider",
         {{"/rider/collections", "rider-collections"}},
         {{"/rider/collections", "recordCollectionButton", "rider-collection"}}},
        {"farmer",
         {{"/farmer/deliveries", "farmer-deliveries"},
          {"/farmer/financials/payments", "farmer-payments"},
          {"/farmer/financials/deductions", "farmer-deductions"},
          {"/farmer/financials/loans", "farmer-loans"},
          {"/farmer/inventory", "farmer-requests"}},
         {{"/farmer/inventory", "newRequestButton", "product-request"}}},
        {"supplier", {{"/supplier/orders", "supplier-orders"}, {"/supplier/invoices", "supplier-invoices"}}, {}},
    };
    return table;
}

// For example, shotName("staff", {1024, 768}) gives "shell-staff-1024x768", and shotName("staff")
// gives "shell-staff-1280x720".
QString shotName(const QString &name, QSize size = pageSizes().first())
{
    return QStringLiteral("shell-%1-%2x%3").arg(name).arg(size.width()).arg(size.height());
}

// Signs in the development backend's first account of `type` with a token valid for an hour.
bool signIn(AuthController *auth, devserver::DevServer &server, const QString &type)
{
    // Accounts are scanned in the sample data's order, so the first one whose userType matches
    // wins. If none matches, the session is left as it was and false is returned.
    for (const devserver::Account &account : server.data().accounts) {
        if (account.userType != type)
            continue;
        User user;
        user.id = account.id;
        user.name = account.name;
        user.email = account.email;
        user.userType = account.userType;
        // The token carries the account id, its type and an expiry one hour from now (3600 s). It
        // is set together with the user so the shell shows that account.
        const QByteArray token = server.makeToken(QJsonObject{{QStringLiteral("sub"), account.id},
                                                              {QStringLiteral("user_type"), account.userType},
                                                              {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600}});
        auth->setSession(user, QString::fromLatin1(token));
        return true;
    }
    return false;
}

// The visible button of `window` named `name`, on the page rather than in a dialog.
QAbstractButton *pageButton(QWidget *window, const char *name)
{
    // findChildren searches the whole window tree, and names such as "addButton" recur on many
    // pages, so the first visible match is taken; null when none is visible.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>(QString::fromLatin1(name)))
        if (b->isVisible())
            return b;
    return nullptr;
}

// The rightmost action of the topmost dialog's footer: its save button.
QAbstractButton *saveButton()
{
    // Null when there is no dialog host or no dialog open; the caller then shoots the form without
    // a save click.
    DialogRoute *top = DialogHost::current() ? DialogHost::current()->topmost() : nullptr;
    if (!top)
        return nullptr;
    QWidget *footer = top->layer()->findChild<QWidget *>(QStringLiteral("dialogFooter"));
    if (!footer)
        return nullptr;
    QAbstractButton *save = nullptr;
    for (QAbstractButton *b : footer->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || b->objectName() == QLatin1String("dialogCancel"))
            continue;
        // Hidden buttons and the one named dialogCancel are skipped, and the others' left edges
        // are compared in footer coordinates. With buttons at x 600 and 720, the one at 720 is
        // returned.
        if (!save || b->mapTo(footer, QPoint(0, 0)).x() > save->mapTo(footer, QPoint(0, 0)).x())
            save = b;
    }
    return save;
}

} // namespace

QCoro::Task<> shootShellPages(QString out)
{
    shots::ManagerBackend backend;
    ZemboraApp *view = shots::freshApp();
    const QSize home = pageSizes().first();
    view->resize(home);
    view->show();
    co_await shots::settle(300ms);
    AuthController *auth = Registry::instance().find<AuthController>();
    for (const Role &role : roles()) {
        const QString type = QString::fromLatin1(role.type);
        // Needs role.pages to be non-empty; the router is moved to a page of this role before the
        // session for it is set.
        Router::instance().replace(QString::fromLatin1(role.pages.first().location));
        // fail has already asked the app to exit with code 1, and later saves do nothing, so the
        // break stops every remaining role.
        if (!signIn(auth, backend.server, type)) {
            shots::fail(QStringLiteral("the development backend has no %1 account").arg(type));
            break;
        }
        for (const Page &page : role.pages) {
            Router::instance().push(QString::fromLatin1(page.location));
            co_await shots::settle(1500ms);
            for (const QSize &size : pageSizes()) {
                // Resizes only when the size differs. The home size comes first, so a page is
                // saved at 1280x720, then resized to 1024x768, settled 500 ms and saved again.
                if (view->size() != size) {
                    view->resize(size);
                    co_await shots::settle(500ms);
                }
                shots::save(view, out, shotName(QString::fromLatin1(page.name), size));
            }
            // Going back to the home size keeps the next page's first shot and every form shot at
            // 1280x720, which the default of shotName names.
            if (view->size() != home) {
                view->resize(home);
                co_await shots::settle(300ms);
            }
        }
        for (const Form &form : role.forms) {
            Router::instance().push(QString::fromLatin1(form.location));
            co_await shots::settle(1200ms);
            QAbstractButton *open = pageButton(view, form.button);
            if (!open) {
                shots::fail(QStringLiteral("%1 has no button %2").arg(QString::fromLatin1(form.location), QString::fromLatin1(form.button)));
                // Ends this role's forms only; the run is already failing, so the next roles save
                // nothing.
                break;
            }
            open->click();
            co_await shots::settle(700ms);
            // Clicking save on the untouched form makes its validation messages show. Without a
            // footer button the form is shot as it opened.
            if (QAbstractButton *save = saveButton()) {
                save->click();
                co_await shots::settle(500ms);
            }
            shots::save(view, out, shotName(QStringLiteral("form-") + QString::fromLatin1(form.name)));
            // Closes at most four dialogs, stopping as soon as none is on top, so the next form
            // opens over a bare page and the loop stays bounded.
            for (int i = 0; i < 4 && DialogHost::current() && DialogHost::current()->topmost(); ++i)
                DialogHost::back();
            co_await shots::settle(400ms);
        }
        // Signs out so the next role starts without this role's session.
        auth->setSession(std::nullopt, std::nullopt);
        co_await shots::settle(200ms);
    }
    Router::instance().replace(QStringLiteral("/"));
    // The view is deleted here while the backend is destroyed only when the coroutine ends, so the
    // view goes first.
    delete view;
    co_await shots::settle(100ms);
}
