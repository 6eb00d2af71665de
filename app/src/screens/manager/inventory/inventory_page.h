#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zembora {

class DialogRoute;
class ManagerInventoryController;

// The controller of the inventory section's pages and forms: the registered one, registered first when
// none is (null only when the registry cannot build one). Each look-up hands it to the page asking.
ManagerInventoryController *inventoryController();

namespace inventory {

// A value as it comes: a text unchanged, a number in its shortest form; `fallback` when absent or null.
QString valueOr(const QJsonObject &record, const char *key, const QString &fallback);
// The record's integer "id", none without one.
std::optional<qint64> idOf(const QJsonObject &record);
// A location id: a decimal integer (digits only), none for anything else.
std::optional<qint64> parseId(const QString &text);
// "<total> <noun>s found" ("1 <noun> found"), or the loading text while the first load runs.
QString countLine(int total, bool loading, bool empty, const QString &noun);
// The end of a form's save: awaits `saving` (the controller's write, which shows the outcome); after a
// success closes the form's own dialog route with true, never the topmost dialog; otherwise runs
// `reenable` while the form lives.
QCoro::Task<> finishSave(QCoro::Task<bool> saving, QPointer<DialogRoute> route, QPointer<QWidget> form,
                         std::function<void()> reenable);

} // namespace inventory

} // namespace zembora
