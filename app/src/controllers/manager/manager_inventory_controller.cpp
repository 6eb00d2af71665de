/*
 * Builds the inventory controller: five paged lists fetched by page number from one registered
 * inventory service, a product slot and a supplier slot for details, a walk over every supplier
 * page for the form's options, and the writes. Every load failure, from a list or a details slot,
 * goes through presentLoadError, which keeps at most one load error dialog open and prints the
 * rest to the console. The details loads and the options walk each stamp their call with a
 * generation, so a reply from a superseded call changes nothing. Product and supplier writes go
 * through runWrite and purchase order writes through runClaimed; both hold a WritesInFlight claim
 * keyed by kind, id and action while the request runs.
 */
#include "controllers/manager/manager_inventory_controller.h"

#include <QJsonArray>
#include <algorithm>
#include <QSet>
#include <QtDebug>

#include "controllers/writes_in_flight.h"
#include "platform/dialog_host.h"
#include "platform/done_task.h"
#include "platform/registry.h"
#include "utils/dialog_utils.h"
#include "utils/json_readers.h"
#include "utils/ordered_json.h"
#include "utils/session_outcome.h"

namespace zembora {

namespace {

// Caps the pages read by loadSupplierOptions, including a larger totalPages reported by the
// server.
constexpr int kMaxOptionPages = 200;

QString text(const char *latin1) { return QString::fromLatin1(latin1); }

} // namespace

ManagerInventoryApiService ManagerInventoryController::registeredApi()
{
    // The first registered service stays the one in use; any instance serves any caller.
    return *Registry::instance().put(std::make_unique<ManagerInventoryApiService>(HttpHelper()));
}

// Every fetcher ignores the limit argument and passes only the page to the service.
ManagerInventoryController::ManagerInventoryController(QObject *parent)
    : QObject(parent),
      m_api(registeredApi()),
      m_products(text("Failed to fetch products: "), [api = m_api](int, int page) { return api.getProducts(page); }, this),
      m_suppliers(text("Failed to fetch suppliers: "), [api = m_api](int, int page) { return api.getSuppliers(page); }, this),
      m_purchaseOrders(text("Failed to fetch transactions: "),
                       [api = m_api](int, int page) { return api.getPurchaseOrders(page); }, this),
      m_stockTransactions(text("Failed to fetch stock transactions: "),
                          [api = m_api](int, int page) { return api.getInventoryTransactions(page); }, this),
      m_invoices(text("Failed to fetch invoices: "), [api = m_api](int, int page) { return api.getInvoices(page); }, this)
{
    // Each list reports "<its prefix><error text>" through presentLoadError and completes at once.
    // The captured list pointer stays valid because the lists are members of the controller.
    for (List *list : {&m_products, &m_suppliers, &m_purchaseOrders, &m_stockTransactions, &m_invoices})
        list->setErrorReport([this, list](std::exception_ptr error) {
            presentLoadError(list->errorPrefix() + AppError::textOf(error));
            return doneTask();
        });
    m_products.followWrites({writekind::kProduct});
    m_suppliers.followWrites({writekind::kSupplier});
    // An order's create or fulfilment run by another page (or an earlier session) reloads the orders and
    // the invoices; this controller's own writes reload what they change themselves.
    followWritesOf(this, {writekind::kPurchaseOrder}, [this] {
        m_purchaseOrders.reload();
        m_invoices.reload();
    });
}

// Passes true to every fetch, so each one runs as a refresh.
void ManagerInventoryController::onStart()
{
    fetchProducts(true);
    fetchSuppliers(true);
    fetchTransactions(true);
    fetchStockTransactions(true);
    fetchInvoices(true);
}

QList<QJsonObject> ManagerInventoryController::rowsOf(const List &list)
{
    QList<QJsonObject> out;
    out.reserve(list.count());
    for (int i = 0; i < list.count(); ++i)
        out.append(list.at(i).json);
    return out;
}

// Silenced messages, and any message that arrives while the last load error dialog is still open,
// go only to the console. So five lists failing together open a single dialog.
void ManagerInventoryController::presentLoadError(const QString &message)
{
    if (DialogUtils::isSilenced(message) || (m_loadErrorDialog && m_loadErrorDialog->isOpen())) {
        qDebug().noquote() << "❌ Inventory:" << message;
        return;
    }
    m_loadErrorDialog = DialogUtils::openErrorDialog(MessageText(message), TitleText(QStringLiteral("Error")));
}

// --- Details ---

void ManagerInventoryController::emitDetails(Kind kind)
{
    if (kind == Kind::Product)
        emit productDetailsChanged();
    else
        emit supplierDetailsChanged();
}

// A signal fires only when the flag or the record actually changes.
void ManagerInventoryController::setDetails(Kind kind, bool loading, std::optional<QJsonObject> selected)
{
    Details &d = details(kind);
    if (d.loading == loading && d.selected == selected)
        return;
    d.loading = loading;
    d.selected = std::move(selected);
    emitDetails(kind);
}

QCoro::Task<> ManagerInventoryController::fetchProductDetails(qint64 id) { return fetchDetails(Kind::Product, id); }
QCoro::Task<> ManagerInventoryController::fetchSupplierDetails(qint64 id) { return fetchDetails(Kind::Supplier, id); }

// Bumping the generation makes a running product load drop its reply at the generation check.
void ManagerInventoryController::clearProductDetails()
{
    ++m_product.generation;
    setDetails(Kind::Product, false, std::nullopt);
}

void ManagerInventoryController::clearSupplierDetails()
{
    ++m_supplier.generation;
    setDetails(Kind::Supplier, false, std::nullopt);
}

// Clears the slot and raises its flag before sending. For example, fetchProductDetails(7) takes
// generation 1 and a following fetchProductDetails(9) takes generation 2; the reply for 7 then
// fails the generation check and is dropped, leaving the slot to 9.
QCoro::Task<> ManagerInventoryController::fetchDetails(Kind kind, qint64 id)
{
    QPointer<ManagerInventoryController> self(this);
    const quint64 generation = ++details(kind).generation;
    const quint64 session = DialogUtils::sessionTicket();
    setDetails(kind, true, std::nullopt);
    const ManagerInventoryApiService api = m_api;
    std::exception_ptr failure;
    QJsonObject record;
    try {
        QCoro::Task<QJsonObject> request = kind == Kind::Product ? api.getProductById(id) : api.getSupplierById(id);
        record = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->details(kind).generation)
        co_return; // a newer load (or a cleared page) owns the record and the flag
    if (failure) {
        const QString prefix = kind == Kind::Product ? QStringLiteral("Failed to fetch product details: ")
                                                     : QStringLiteral("Failed to fetch supplier details: ");
        // The dialog opens only when the starting session's outcome is a failure, but the slot is
        // emptied and its flag cleared in every failure case.
        if (shownOutcome(session, failure, {}, prefix) == ShownOutcome::Failure)
            self->presentLoadError(prefix + AppError::textOf(failure));
        self->setDetails(kind, false, std::nullopt);
        co_return;
    }
    self->setDetails(kind, false, record);
}

// --- Writes ---

QCoro::Task<bool> ManagerInventoryController::runWrite(List *list, WriteOf record, std::function<QCoro::Task<void>()> request,
                                                      QString message)
{
    // Creates go through the list's writeCreate and edits or deletes through its write.
    QPointer<ManagerInventoryController> self(this);
    const quint64 session = DialogUtils::sessionTicket();
    const bool isCreate = record.action == writekind::kCreate;
    std::exception_ptr failure;
    {
        // Held until the outcome, not across the success dialog.
        WritesInFlight::Claim claim(record.kind, record.id, record.action, list);
        // A claim that is already held throws the held error, so a second write on the same key
        // takes the failure path without sending anything.
        try {
            if (!claim.isTaken())
                throw WritesInFlight::heldError();
            QCoro::Task<> writing = isCreate ? list->writeCreate(request()) : list->write(request());
            co_await std::move(writing);
            claim.succeed();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    const ShownOutcome shown = shownOutcome(session, failure, message);
    if (shown == ShownOutcome::Nothing)
        co_return successShown(shown);
    if (shown == ShownOutcome::Failure) {
        DialogUtils::showErrorDialog(MessageText(AppError::textOf(failure)), TitleText(QStringLiteral("Error")));
        co_return false;
    }
    // True is returned only after the success dialog's task completes.
    QCoro::Task<> notice = DialogUtils::showSuccessDialog(MessageText(message), TitleText(QStringLiteral("Success")));
    co_await std::move(notice);
    co_return true;
}

// Every create uses the same kCreate id, so only one product create can run at a time.
QCoro::Task<bool> ManagerInventoryController::createProduct(QByteArray body)
{
    return runWrite(&m_products, {writekind::kProduct, WritesInFlight::kCreate, writekind::kCreate},
                    [this, body] { return m_api.createProduct(body); }, QStringLiteral("Product created successfully."));
}

QCoro::Task<bool> ManagerInventoryController::updateProduct(qint64 id, QByteArray body)
{
    return runWrite(&m_products, {writekind::kProduct, id, writekind::kEdit},
                    [this, id, body] { return m_api.updateProduct(id, body); }, QStringLiteral("Product updated successfully."));
}

QCoro::Task<bool> ManagerInventoryController::deleteProduct(qint64 id)
{
    return runWrite(&m_products, {writekind::kProduct, id, writekind::kDelete},
                    [this, id] { return m_api.deleteProduct(id); }, QStringLiteral("Product deleted successfully."));
}

QCoro::Task<bool> ManagerInventoryController::createSupplier(QByteArray body)
{
    return runWrite(&m_suppliers, {writekind::kSupplier, WritesInFlight::kCreate, writekind::kCreate},
                    [this, body] { return m_api.createSupplier(body); }, QStringLiteral("Supplier created successfully."));
}

QCoro::Task<bool> ManagerInventoryController::updateSupplier(qint64 id, QByteArray body)
{
    return runWrite(&m_suppliers, {writekind::kSupplier, id, writekind::kEdit},
                    [this, id, body] { return m_api.updateSupplier(id, body); }, QStringLiteral("Supplier updated successfully."));
}

QCoro::Task<bool> ManagerInventoryController::deleteSupplier(qint64 id)
{
    return runWrite(&m_suppliers, {writekind::kSupplier, id, writekind::kDelete},
                    [this, id] { return m_api.deleteSupplier(id); }, QStringLiteral("Supplier deleted successfully."));
}

// The task from runClaimed is returned as is; no dialog is opened here.
QCoro::Task<> ManagerInventoryController::createTransaction(QByteArray body)
{
    return runClaimed<void>(writekind::kPurchaseOrder, WritesInFlight::kCreate, writekind::kCreate,
                            [this, body] { return m_purchaseOrders.writeCreate(m_api.createPurchaseOrder(body)); },
                            this);
}

// True only when the order's held action is a fulfilment, not some other write.
bool ManagerInventoryController::isFulfilling(qint64 id)
{
    return WritesInFlight::instance()->actionOf(writekind::kPurchaseOrder, id) == writekind::kFulfil;
}

// While any write holds this order, nothing is sent and an already finished task is returned.
QCoro::Task<> ManagerInventoryController::fulfillPurchaseOrder(qint64 id)
{
    if (WritesInFlight::instance()->isHeld(writekind::kPurchaseOrder, id))
        return doneTask();
    return runFulfilment(id);
}

// After a successful fulfilment, page 1 of the invoices is reloaded before the snack bar appears.
// The snack bar shows only if the starting session may still see it and the controller still
// exists. A failure reloads nothing.
QCoro::Task<> ManagerInventoryController::runFulfilment(qint64 id)
{
    QPointer<ManagerInventoryController> self(this);
    const quint64 session = DialogUtils::sessionTicket();
    std::exception_ptr failure;
    try {
        // Held by the order until its outcome, whichever session is signed in meanwhile.
        QCoro::Task<> writing = runClaimed<void>(
            writekind::kPurchaseOrder, id, writekind::kFulfil,
            [this, id] { return m_purchaseOrders.write(m_api.fulfillPurchaseOrder(id)); }, this);
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (shownOutcome(session, failure, {}, QStringLiteral("Failed to fulfill PO: ")) == ShownOutcome::Failure)
            DialogUtils::showErrorDialog(MessageText(QStringLiteral("Failed to fulfill PO: ") + AppError::textOf(failure)),
                                         TitleText(QStringLiteral("Error")));
        co_return;
    }
    if (self) {
        QCoro::Task<> invoices = self->m_invoices.reloadFirstPage();
        co_await std::move(invoices);
    }
    if (shownOutcome(session, nullptr, QStringLiteral("Purchase order fulfilled and invoice generated.")) == ShownOutcome::Nothing || !self)
        co_return;
    DialogUtils::showSnackBar(MessageText(QStringLiteral("Purchase order fulfilled and invoice generated.")),
                              TitleText(QStringLiteral("Success")), SnackTone::Success);
}

// --- Supplier options ---

QCoro::Task<> ManagerInventoryController::loadSupplierOptions()
{
    // Reads supplier pages in order and keeps the first row for each integer id, skipping rows
    // without one. A signal fires after each page, so the options grow as they load. A failed page
    // ends the walk and keeps what was read, and a newer call restarts the walk from an empty
    // list.
    QPointer<ManagerInventoryController> self(this);
    const quint64 generation = ++m_optionsGeneration;
    m_supplierOptions.clear();
    m_loadingOptions = true;
    emit supplierOptionsChanged();
    const ManagerInventoryApiService api = m_api;
    QSet<qint64> held;
    int totalPages = 1;
    for (int page = 1; page <= totalPages && page <= kMaxOptionPages; ++page) {
        PageReply reply;
        try {
            QCoro::Task<PageReply> request = api.getSuppliers(page);
            reply = co_await std::move(request);
        } catch (...) {
            break; // the walk ends with what was read (the failure is on the console)
        }
        if (!self || generation != self->m_optionsGeneration)
            co_return;
        const std::optional<qint64> pages = json::strictInteger(reply.totalPages);
        // For example, a totalPages of 3 reads pages 1 to 3, a totalPages of 500 reads 200 pages,
        // and a missing or non-integer value reads only page 1.
        totalPages = pages ? int(std::min<qint64>(*pages, kMaxOptionPages)) : 1;
        for (const QJsonValue &item : reply.items) {
            const QJsonObject supplier = item.toObject();
            const std::optional<qint64> id = json::strictInteger(supplier.value(QStringLiteral("id")));
            if (!id || held.contains(*id))
                continue;
            held.insert(*id);
            self->m_supplierOptions.append(supplier);
        }
        emit self->supplierOptionsChanged();
    }
    // This check also covers the break after a failed page, which skips the check inside the loop.
    if (!self || generation != self->m_optionsGeneration)
        co_return;
    self->m_loadingOptions = false;
    emit self->supplierOptionsChanged();
}

// --- Bodies ---

QByteArray ManagerInventoryController::productBody(const QString &name, const QString &category, double buyingPrice,
                                                   double sellingPrice, double stockQuantity, const QString &unit,
                                                   std::optional<qint64> supplierId)
{
    // Keys keep this order. The texts and numbers are sent as given, and supplier_id becomes JSON
    // null when no supplier is chosen.
    return OrderedJsonObject{{QStringLiteral("name"), name},
                             {QStringLiteral("category"), category},
                             {QStringLiteral("buying_price"), buyingPrice},
                             {QStringLiteral("selling_price"), sellingPrice},
                             {QStringLiteral("stock_quantity"), stockQuantity},
                             {QStringLiteral("unit_of_measure"), unit},
                             {QStringLiteral("supplier_id"), supplierId ? QJsonValue(*supplierId) : QJsonValue(QJsonValue::Null)}}
        .toJsonText();
}

QByteArray ManagerInventoryController::supplierBody(const QString &name, const QString &contactPerson, const QString &phone,
                                                    const QString &email, const QString &address)
{
    // Keys keep this order, and every text is sent as given, with no trimming.
    return OrderedJsonObject{{QStringLiteral("name"), name},
                             {QStringLiteral("contact_person"), contactPerson},
                             {QStringLiteral("phone"), phone},
                             {QStringLiteral("email"), email},
                             {QStringLiteral("address"), address}}
        .toJsonText();
}

} // namespace zembora
