/*
 * Shared helpers for the inventory pages. One registry look-up makes sure the inventory controller
 * exists, readers turn record fields into display text or ids, one function builds a list's count
 * line, and a coroutine ends a form's save. None of them keeps state; the controller lives in the
 * registry.
 */
#include "screens/manager/inventory/inventory_page.h"

#include "controllers/manager/manager_inventory_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "utils/json_readers.h"

namespace zembora {

ManagerInventoryController *inventoryController()
{
    Registry &registry = Registry::instance();
    // lazyPut stores the factory before find runs, so the first page that asks builds the
    // controller and every later page gets that same one.
    registry.lazyPut<ManagerInventoryController>([] { return std::make_unique<ManagerInventoryController>(); });
    return registry.find<ManagerInventoryController>();
}

namespace inventory {

QString valueOr(const QJsonObject &record, const char *key, const QString &fallback)
{
    const QJsonValue v = record.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? fallback : json::valueText(v);
}

std::optional<qint64> idOf(const QJsonObject &record)
{
    return json::strictInteger(record.value(QStringLiteral("id")));
}

std::optional<qint64> parseId(const QString &text)
{
    // An id may have at most 18 digits. The largest, 999999999999999999, is below the qint64
    // maximum (19 digits), so toLongLong cannot overflow. A sign, a blank or a 19-digit text is
    // refused.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return text.toLongLong();
}

QString countLine(int total, bool loading, bool empty, const QString &noun)
{
    // For example, with noun "product": loading over an empty list gives "Loading products..."; a
    // total of 1 gives "1 product found"; a total of 3, even during a reload, gives "3 products
    // found".
    if (loading && empty)
        return QStringLiteral("Loading ") + noun + QStringLiteral("s...");
    return QString::number(total) + QLatin1Char(' ') + noun + (total == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" found");
}

QCoro::Task<> finishSave(QCoro::Task<bool> saving, QPointer<DialogRoute> route, QPointer<QWidget> form,
                         std::function<void()> reenable)
{
    const bool saved = co_await std::move(saving);
    // This is checked first because the form may have been destroyed while the save ran. In that
    // case neither the route nor reenable is touched.
    if (!form)
        co_return;
    if (saved && route) {
        route->close(true);
        co_return;
    }
    reenable();
}

} // namespace inventory

} // namespace zembora
