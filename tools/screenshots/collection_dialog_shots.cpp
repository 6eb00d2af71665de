/*
 * Scripts the add-collection dialog and the collections list for screenshots against a local dev
 * server. The setup starts the server, points ZEMBORA_API_BASE_URL at it, installs a manual
 * connectivity checker and registers auth, sync and a lazily built operations controller. Then, at
 * two widths, each pass opens the dialog in a bare window from makeWindow, fills it through fill
 * and saves the form, its messages and the confirmation. Last, it queues one offline record, makes
 * the collections endpoint fail, and shoots the list at three widths. The setup is undone at the
 * end: the registry, the checker and the variable.
 */
#include "collection_dialog_shots.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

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
#include "screens/manager/operations/add_collection_dialog.h"
#include "screens/manager/operations/manager_collections_screen.h"
#include "services/local_storage_service.h"
#include "theme/app_theme.h"
#include "services/sync_service.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/text_label.h"

using namespace std::chrono_literals;
using namespace zembora;

namespace {

using shots::save;
using shots::settle;

// Builds a bare page for a dialog to sit on, holding only a heading pinned to the top and a
// DialogHost parented to it. The caller owns the returned top-level widget and must delete it, and
// its children go with it.
QWidget *makeWindow(int width, int height)
{
    auto *window = new QWidget();
    window->setAutoFillBackground(true);
    window->resize(width, height);
    auto *layout = new QVBoxLayout(window);
    auto *label = new TextLabel(QStringLiteral("Operations"), window);
    label->setTextStyle(24, QFont::Bold);
    layout->addWidget(label, 0, Qt::AlignTop);
    new DialogHost(window);
    window->show();
    return window;
}

// Searches every descendant of root recursively by object name and returns nullptr when no child
// of type T has that name.
template <class T>
T *named(QWidget *root, const char *name)
{
    return root->findChild<T *>(QLatin1String(name));
}

// Chooses the dropdown's item whose text starts with `text`.
void chooseText(FormDropdown *dropdown, const QString &text)
{
    // Scans the items in order and stops at the first prefix match, so "Kiambu" picks the first
    // item beginning with it. When nothing matches, the current choice is left unchanged.
    for (int i = 0; i < dropdown->items().size(); ++i) {
        if (dropdown->items()[i].text.startsWith(text)) {
            dropdown->choose(i);
            return;
        }
    }
}

// Sets the route and then the centre by text prefix, waiting after each, then picks the farmer at
// index 0 and the rider and session at index 1, and types three measurements.
QCoro::Task<> fill(QWidget *window)
{
    auto *form = named<AddCollectionDialog>(window, "addCollectionDialog");
    chooseText(named<FormDropdown>(form, "routeDropdown"), QStringLiteral("Kiambu"));
    co_await settle(300ms);
    chooseText(named<FormDropdown>(form, "centerDropdown"), QStringLiteral("Kiambu Centre A"));
    co_await settle(300ms);
    named<FormDropdown>(form, "farmerDropdown")->choose(0);
    named<FormDropdown>(form, "riderDropdown")->choose(1);
    named<FormDropdown>(form, "sessionDropdown")->choose(1);
    named<CustomTextField>(form, "litresField")->setText(QStringLiteral("12"));
    named<CustomTextField>(form, "temperatureField")->setText(QStringLiteral("4.2"));
    named<CustomTextField>(form, "densityField")->setText(QStringLiteral("1.028"));
    co_await settle(200ms);
}

} // namespace

QCoro::Task<> shootCollectionDialog(QString out)
{
    Registry &registry = Registry::instance();
    registry.clear();
    devserver::DevServer server;
    server.start(0);
    // The old value is kept so the end of the run can restore it. An old value that is empty,
    // whether set or not, is restored as unset.
    const QByteArray previousBase = qgetenv("ZEMBORA_API_BASE_URL");
    qputenv("ZEMBORA_API_BASE_URL", server.baseUrl().toUtf8());
    ManualConnectivityChecker checker(true);
    ConnectivityChecker::setInstance(&checker);
    LocalStorageService::init();
    AppTheme::apply(AppTheme::makeLight());

    shots::signInManager(registry.put(std::make_unique<AuthController>()), server);
    registry.put(std::make_unique<SyncService>());
    checker.setOnline(true);
    registry.lazyPut<ManagerOperationsController>([] { return std::make_unique<ManagerOperationsController>(); });

    for (const auto &[width, height] : {std::pair{1280, 900}, std::pair{400, 820}}) {
        // For the narrow pass the suffix is "-400", which gives names such as
        // "collection-dialog-400".
        const QString suffix = QStringLiteral("-%1").arg(width);
        {
            QWidget *w = makeWindow(width, height);
            co_await settle(100ms);
            AddCollectionDialog::open();
            co_await settle(700ms);
            co_await fill(w);
            save(w, out, QStringLiteral("collection-dialog") + suffix);
            // Only the 400-wide pass takes this branch, so the 1280 pass has no scrolled shot.
            if (width < 600) {
                // The rest of the narrow form, scrolled to its end.
                if (auto *scroll = w->findChild<QScrollArea *>(QStringLiteral("dialogScroll"))) {
                    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                    co_await settle(200ms);
                    save(w, out, QStringLiteral("collection-dialog-end") + suffix);
                }
            }
            // The confirmation.
            named<QWidget>(w, "saveCollectionButton")->metaObject()->invokeMethod(named<QWidget>(w, "saveCollectionButton"), "click");
            co_await settle(700ms);
            save(w, out, QStringLiteral("collection-confirm") + suffix);
            delete w;
        }
        {
            // Saved without choices: the messages under the fields.
            QWidget *w = makeWindow(width, height);
            co_await settle(100ms);
            AddCollectionDialog::open();
            co_await settle(700ms);
            // Every other field is left empty, and temperature gets a non-numeric word before save
            // is clicked.
            named<CustomTextField>(w, "temperatureField")->setText(QStringLiteral("warm"));
            named<QWidget>(w, "saveCollectionButton")->metaObject()->invokeMethod(named<QWidget>(w, "saveCollectionButton"), "click");
            co_await settle(300ms);
            save(w, out, QStringLiteral("collection-dialog-errors") + suffix);
            // A tap on the disabled farmer dropdown.
            auto *farmer = named<FormDropdown>(w, "farmerDropdown");
            // Sends only a press, with no release, at (20, 30) in the dropdown's own coordinates,
            // with the matching screen position taken from mapToGlobal.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 30), farmer->mapToGlobal(QPointF(20, 30)), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(farmer, &press);
            co_await settle(500ms);
            save(w, out, QStringLiteral("collection-dialog-notice") + suffix);
            delete w;
        }
    }
    // The list with one record still waiting: saved offline, and the backend refuses the next sync pass.
    checker.setOnline(false);
    co_await settle(100ms);
    OrderedJsonObject pending{{QStringLiteral("farmer_id"), 1},
                              {QStringLiteral("collection_date"), QDate::currentDate().toString(Qt::ISODate)},
                              {QStringLiteral("session"), QStringLiteral("morning")},
                              {QStringLiteral("litres"), 14.5},
                              {QStringLiteral("temperature"), 4.1},
                              {QStringLiteral("farmer_name"), QStringLiteral("Wanjiru Kariuki")},
                              {QStringLiteral("route_name"), QStringLiteral("Kiambu North")},
                              {QStringLiteral("collection_center_name"), QStringLiteral("Kiambu Centre A")},
                              {QStringLiteral("status"), QStringLiteral("pending")}};
    SyncService::stampCollection(pending);
    QCoro::Task<void> queued = registry.find<SyncService>()->saveOfflineCollection(pending);
    // Awaiting the moved task finishes the offline save before the fault is installed and the
    // checker reports online again.
    co_await std::move(queued);
    // Installed before the checker goes back online, so the collections endpoint already answers
    // 503 when the connection returns.
    server.setFault(QStringLiteral("/api/staff/manager/collections"), devserver::Fault{devserver::Fault::Status, 503, {}, 0, 1});
    checker.setOnline(true);
    co_await settle(800ms);
    for (const auto &[width, height] : {std::pair{1280, 820}, std::pair{720, 820}, std::pair{400, 820}}) {
        // Each width gets a fresh RouteScope, made before the screen and released only after the
        // window is deleted, so the scope covers the screen's whole life.
        auto scope = std::make_unique<RouteScope>();
        auto *w = new QWidget();
        w->setAutoFillBackground(true);
        w->resize(width, height);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ManagerCollectionsScreen(w));
        new DialogHost(w);
        w->show();
        co_await settle(1500ms);
        save(w, out, QStringLiteral("collections-list-%1").arg(width));
        // When no scroll area named cardList exists, the end shot is skipped for that width.
        if (auto *list = w->findChild<QScrollArea *>(QStringLiteral("cardList"))) {
            // The end of the card list: "Load More" above the room kept for the floating button.
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
            co_await settle(200ms);
            save(w, out, QStringLiteral("collections-list-end-%1").arg(width));
        }
        delete w;
        scope.reset();
    }
    // The checker and the server are locals of this coroutine, so the registry is cleared and the
    // checker unregistered before they are destroyed.
    registry.clear();
    ConnectivityChecker::setInstance(nullptr);
    if (previousBase.isEmpty())
        qunsetenv("ZEMBORA_API_BASE_URL");
    else
        qputenv("ZEMBORA_API_BASE_URL", previousBase);
}
