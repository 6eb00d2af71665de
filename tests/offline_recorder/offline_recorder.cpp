// The client side of the kill test: records one collection while offline, through the manager's
// controller and the real boxes of $HOME/Documents, prints "SAVED <uuid>" as soon as "Saved Offline" is
// shown, then waits to be killed.
#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "controllers/auth_controller.h"
#include "controllers/manager/manager_operations_controller.h"
#include "platform/connectivity_checker.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "services/local_storage_service.h"
#include "services/sync_service.h"
#include "utils/ordered_json.h"

using namespace zembora;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral(ZEMBORA_COMPANY));
    QCoreApplication::setApplicationName(QStringLiteral(ZEMBORA_PRODUCT));
    LocalStorageService::init();
    // Constructed as offline and installed as the global checker; it is a local of main, so it
    // lives through app.exec().
    ManualConnectivityChecker checker(false);
    ConnectivityChecker::setInstance(&checker);
    // Both services are registered before the controller below is made.
    Registry::instance().put(std::make_unique<AuthController>());
    Registry::instance().put(std::make_unique<SyncService>());

    QWidget window;
    window.resize(1280, 800);
    // The host is parented to the window, which owns and deletes it.
    auto *host = new DialogHost(&window);
    window.show();

    // Shared between the lambda and recordCollection, so the uuid the lambda prints is read from
    // this same object at the time the success dialog is topmost.
    auto record = std::make_shared<OrderedJsonObject>(OrderedJsonObject{
        {QStringLiteral("farmer_id"), 3},
        {QStringLiteral("route_id"), 1},
        {QStringLiteral("rider_id"), 2},
        {QStringLiteral("collection_date"), QStringLiteral("2026-12-01")},
        {QStringLiteral("session"), QStringLiteral("evening")},
        {QStringLiteral("litres"), 17.5},
        {QStringLiteral("temperature"), 4.0},
        {QStringLiteral("density"), QJsonValue(QJsonValue::Null)},
        {QStringLiteral("farmer_name"), QStringLiteral("Achieng Korir")},
        {QStringLiteral("route_name"), QStringLiteral("Kiambu North")},
        {QStringLiteral("collection_center_name"), QStringLiteral("Kiambu Centre A")},
        {QStringLiteral("status"), QStringLiteral("pending")},
    });
    // Runs on every route change; it prints again on each change that leaves the success dialog
    // topmost.
    QObject::connect(host, &DialogHost::routesChanged, &app, [host, record] {
        DialogRoute *top = host->topmost();
        if (top && top->content() && top->content()->objectName() == QLatin1String("successDialog")) {
            std::printf("SAVED %s\n", qPrintable(record->value(QStringLiteral("uuid")).toString()));
            std::fflush(stdout);
        }
    });
    // The connection above exists before recording starts, so the success dialog's arrival cannot
    // be missed.
    ManagerOperationsController controller;
    controller.recordCollection(record);
    // Nothing quits the loop: the process runs until killed.
    return app.exec();
}
