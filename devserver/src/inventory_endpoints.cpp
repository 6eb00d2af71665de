/*
 * Serves the manager's store routes over the InventoryStore kept in the server's DevData. Every
 * handler first calls refuseNonManager, which turns the bearer token's sub claim into an account
 * and refuses anything but a manager; it then reads the path id and a JSON object body.
 * readProduct, readSupplier and readOrder check the whole body before writing any field into their
 * struct, so a refused body changes nothing. The store then adds or updates the struct, and the
 * reply re-reads the stored item. Lists go through pageReply in a flat or nested envelope, and
 * other successes go through done.
 */
#include "endpoints.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <optional>

#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_support.h"

namespace devserver {

namespace {

// Every inventory path is built on this prefix, the same one the finance routes use.
const QString kBase = QStringLiteral("/api/staff/manager");

// The signed-in account's name, or the refusal: 401 without a valid token, 403 for anyone but a manager.
std::optional<Reply> refuseNonManager(DevServer &server, const Request &request, QString *name = nullptr)
{
    // Empty claims mean no valid token, so the 401 comes before any account lookup.
    const QJsonObject claims = server.bearerClaims(request);
    if (claims.isEmpty())
        return Reply::error(401, QStringLiteral("Unauthorized"));
    const QJsonValue sub = claims.value(QStringLiteral("sub"));
    // sub may arrive as text or as a number. Text that does not parse reads as 0.
    const Account *account = server.data().accountById(sub.isString() ? sub.toString().toLongLong() : sub.toInteger());
    // An unknown account and a known non-manager both get 403.
    if (!account || account->userType != QLatin1String("manager"))
        return Reply::error(403, QStringLiteral("Only managers may use the inventory"));
    // The name is written only when access is granted.
    if (name)
        *name = account->name;
    return std::nullopt;
}

// "page" and "limit" from 1, the limit at most 100; nothing when either is anything else.
std::optional<std::pair<int, int>> pageQuery(const Request &request)
{
    // Whatever positiveInteger accepts, a limit above 100 is refused here, as is a failure of
    // either value.
    const std::optional<int> page = positiveInteger(request.query.queryItemValue(QStringLiteral("page")), 1);
    const std::optional<int> limit = positiveInteger(request.query.queryItemValue(QStringLiteral("limit")), 10);
    if (!page || !limit || *limit > 100)
        return std::nullopt;
    return std::make_pair(*page, *limit);
}

// One page of `items`: {"success", "data": rows, "pagination"} (flat) or {"success", "data": {"data": rows,
// "pagination"}} (nested).
template <typename T>
Reply pageReply(const Request &request, const QList<T> &items, std::function<QJsonObject(const T &)> toJson, bool nested)
{
    const auto query = pageQuery(request);
    if (!query)
        return Reply::error(400, QStringLiteral("page and limit must be whole numbers from 1 (limit at most 100)"));
    const auto [page, limit] = *query;
    QJsonArray rows;
    // The start is computed as qsizetype, so page times limit does not overflow int. A page past
    // the end gives empty rows with status 200. For example, 23 items at page 3 and limit 10 run i
    // from 20 to 22.
    for (qsizetype i = qsizetype(page - 1) * limit; i < items.size() && rows.size() < limit; ++i)
        rows.append(toJson(items[i]));
    // total counts all items, not just this page.
    const qint64 total = items.size();
    // totalPages rounds up and is at least 1: 23 items at limit 10 give 3, and an empty list gives
    // 1. The key is total here, not totalItems as in the finance lists.
    const QJsonObject pagination{{QStringLiteral("total"), total},
                                 {QStringLiteral("totalPages"), std::max<qint64>(1, (total + limit - 1) / limit)},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("limit"), limit}};
    // The nested form puts rows and pagination one level down, under data.
    if (nested)
        return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("data"), rows},
                                                                            {QStringLiteral("pagination"), pagination}}}});
    return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                   {QStringLiteral("data"), rows},
                                   {QStringLiteral("pagination"), pagination}});
}

Reply done(int status, const QString &message, const QJsonValue &data = QJsonValue())
{
    // This is the success envelope with a message. data is added only when the passed value is not
    // undefined.
    QJsonObject answer{{QStringLiteral("success"), true}, {QStringLiteral("message"), message}};
    if (!data.isUndefined())
        answer.insert(QStringLiteral("data"), data);
    return Reply::json(status, answer);
}

std::optional<qint64> idParam(const Request &request)
{
    bool ok = false;
    // A missing or non-numeric :id fails the parse, and callers answer 404.
    const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

std::optional<QJsonObject> objectBody(const Request &request)
{
    // Malformed JSON, arrays and scalars all give nothing, and callers answer 400.
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    return doc.isObject() ? std::optional<QJsonObject>(doc.object()) : std::nullopt;
}

QString textOf(const QJsonObject &body, const char *key)
{
    // Absent, null or non-text values read as empty text. Surrounding spaces are trimmed.
    return body.value(QLatin1String(key)).toString().trimmed();
}

// Reads a product body into `product` (id and creation kept); the 422 refusal when it is not acceptable.
std::optional<Reply> readProduct(const InventoryStore &store, const QJsonObject &body, InventoryProduct &product)
{
    const QJsonValue name = body.value(QStringLiteral("name"));
    // A name made only of spaces counts as missing.
    if (!name.isString() || name.toString().trimmed().isEmpty())
        return Reply::error(422, QStringLiteral("Product name is required"));
    // These four may be absent or null, but when present they must be text.
    for (const char *key : {"category", "unit_of_measure", "sku", "description"}) {
        const QJsonValue v = body.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull() && !v.isString())
            return Reply::error(422, QStringLiteral("%1 must be text").arg(QLatin1String(key)));
    }
    const std::optional<qint64> buying = centsOf(body.value(QStringLiteral("buying_price")));
    const std::optional<qint64> selling = centsOf(body.value(QStringLiteral("selling_price")));
    const std::optional<qint64> stock = milliOf(body.value(QStringLiteral("stock_quantity")));
    // centsOf and milliOf give nothing for values they cannot read, and all three are refused with
    // one shared message.
    if (!buying || !selling || !stock)
        return Reply::error(422, QStringLiteral("buying_price, selling_price and stock_quantity must be numbers"));
    if (*buying < 0 || *selling < 0 || *stock < 0)
        return Reply::error(422, QStringLiteral("Prices and stock quantity must not be negative"));
    const QJsonValue supplierValue = body.value(QStringLiteral("supplier_id"));
    std::optional<qint64> supplierId;
    // supplier_id is optional. When given, it must be an integer naming a stored supplier.
    if (!supplierValue.isUndefined() && !supplierValue.isNull()) {
        supplierId = integerOf(supplierValue);
        if (!supplierId || !store.supplier(*supplierId))
            return Reply::error(422, QStringLiteral("Supplier not found"));
    }
    // Fields are written only after every check, so a refused body leaves product untouched.
    product.name = name.toString().trimmed();
    // category and unit are always replaced, with absent becoming empty. sku and description
    // change only when their keys are present, so an update without them keeps the held values.
    product.category = textOf(body, "category");
    product.unit = textOf(body, "unit_of_measure");
    if (body.contains(QStringLiteral("sku")))
        product.sku = textOf(body, "sku");
    if (body.contains(QStringLiteral("description")))
        product.description = textOf(body, "description");
    product.buyingCents = *buying;
    product.sellingCents = *selling;
    product.stockMilli = *stock;
    // An absent or null supplier_id clears the link, on update as well.
    product.supplierId = supplierId;
    return std::nullopt;
}

std::optional<Reply> readSupplier(const QJsonObject &body, InventorySupplier &supplier)
{
    const QJsonValue name = body.value(QStringLiteral("name"));
    if (!name.isString() || name.toString().trimmed().isEmpty())
        return Reply::error(422, QStringLiteral("Supplier name is required"));
    for (const char *key : {"contact_person", "phone", "email", "address"}) {
        const QJsonValue v = body.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull() && !v.isString())
            return Reply::error(422, QStringLiteral("%1 must be text").arg(QLatin1String(key)));
    }
    // All five fields are replaced, and absent contact fields become empty, on update as well.
    supplier.name = name.toString().trimmed();
    supplier.contactPerson = textOf(body, "contact_person");
    supplier.phone = textOf(body, "phone");
    supplier.email = textOf(body, "email");
    supplier.address = textOf(body, "address");
    return std::nullopt;
}

std::optional<Reply> readOrder(const InventoryStore &store, const QJsonObject &body, PurchaseOrder &order)
{
    // Unlike a product, an order must name an existing supplier.
    const std::optional<qint64> supplierId = integerOf(body.value(QStringLiteral("supplier_id")));
    if (!supplierId || !store.supplier(*supplierId))
        return Reply::error(422, QStringLiteral("Supplier not found"));
    const std::optional<qint64> total = centsOf(body.value(QStringLiteral("total_amount")));
    if (!total || *total < 0)
        return Reply::error(422, QStringLiteral("total_amount must be a number of 0 or more"));
    const QJsonValue expected = body.value(QStringLiteral("expected_delivery_date"));
    QDate day;
    if (!expected.isUndefined() && !expected.isNull()) {
        // Only the first ten characters are parsed, so a date-time text keeps its date part. A
        // non-text value reads as empty and fails.
        day = QDate::fromString(expected.toString().left(10), Qt::ISODate);
        if (!expected.isString() || !day.isValid())
            return Reply::error(422, QStringLiteral("expected_delivery_date must be a date (yyyy-MM-dd)"));
    }
    order.supplierId = *supplierId;
    order.totalCents = *total;
    // The date stays an invalid QDate when it was absent or null.
    order.expectedDelivery = day;
    return std::nullopt;
}

} // namespace

// The manager's agro-vet store, managers only: products and suppliers (list, one, create, change, delete),
// purchase orders (list, create, fulfil), the stock ledger and the suppliers' invoices. Products, suppliers
// and orders answer pages in the flat envelope, the ledger and invoices in the nested one.
void installInventoryEndpoints(DevServer &server)
{
    DevServer *s = &server;
    // Each call returns a reference into s->data(), so handlers reach the store the server holds
    // at that moment.
    const auto store = [s]() -> InventoryStore & { return s->data().inventory; };
    // Creation, update and fulfilment times are in UTC.
    const auto now = [] { return QDateTime::currentDateTimeUtc(); };
    // This is built once and copied into each handler that needs a JSON object body.
    const Reply badBody = Reply::error(400, QStringLiteral("The body must be a JSON object"));

    // Products.
    server.route(QStringLiteral("GET"), kBase + QStringLiteral("/products"), [s, store](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const InventoryStore &st = store();
        // The row converter borrows st, which is valid for the length of this call.
        return pageReply<InventoryProduct>(request, st.products, [&st](const InventoryProduct &p) { return st.productJson(p); }, false);
    });
    server.route(QStringLiteral("GET"), kBase + QStringLiteral("/products/:id"), [s, store](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const std::optional<qint64> id = idParam(request);
        // An unparsable id and an unknown id both give 404.
        const InventoryProduct *p = id ? store().product(*id) : nullptr;
        if (!p)
            return Reply::error(404, QStringLiteral("Product not found"));
        return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), store().productJson(*p)}});
    });
    server.route(QStringLiteral("POST"), kBase + QStringLiteral("/products"), [s, store, now, badBody](Request &request) {
        QString who;
        // who receives the manager's account name, which is passed to the store as the acting
        // user.
        if (auto refused = refuseNonManager(*s, request, &who))
            return *refused;
        const std::optional<QJsonObject> body = objectBody(request);
        if (!body)
            return badBody;
        InventoryProduct product;
        if (auto refused = readProduct(store(), *body, product))
            return *refused;
        // The reply re-reads the product stored under the returned id, so it shows what addProduct
        // kept.
        const qint64 id = store().addProduct(product, who, now());
        return done(201, QStringLiteral("Product created"), store().productJson(*store().product(id)));
    });
    server.route(QStringLiteral("PUT"), kBase + QStringLiteral("/products/:id"), [s, store, now, badBody](Request &request) {
        QString who;
        if (auto refused = refuseNonManager(*s, request, &who))
            return *refused;
        const std::optional<qint64> id = idParam(request);
        // The product is looked up before the body is parsed, so an unknown id answers 404 even
        // when the body is bad.
        const InventoryProduct *held = id ? store().product(*id) : nullptr;
        if (!held)
            return Reply::error(404, QStringLiteral("Product not found"));
        const std::optional<QJsonObject> body = objectBody(request);
        if (!body)
            return badBody;
        // Starting from the held copy keeps the id and creation fields, which readProduct does not
        // set.
        InventoryProduct product = *held;
        if (auto refused = readProduct(store(), *body, product))
            return *refused;
        // The edited copy is written back with the acting name and the time.
        store().updateProduct(product, who, now());
        return done(200, QStringLiteral("Product updated"), store().productJson(*store().product(*id)));
    });
    server.route(QStringLiteral("DELETE"), kBase + QStringLiteral("/products/:id"), [s, store](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const std::optional<qint64> id = idParam(request);
        // removeProduct gives false for an unknown id. Products are removed without the in-use
        // check that suppliers get.
        if (!id || !store().removeProduct(*id))
            return Reply::error(404, QStringLiteral("Product not found"));
        return done(200, QStringLiteral("Product deleted"));
    });

    // Suppliers.
    server.route(QStringLiteral("GET"), kBase + QStringLiteral("/suppliers"), [s, store](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const InventoryStore &st = store();
        return pageReply<InventorySupplier>(request, st.suppliers, [&st](const InventorySupplier &x) { return st.supplierJson(x); }, false);
    });
    server.route(QStringLiteral("GET"), kBase + QStringLiteral("/suppliers/:id"), [s, store](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const std::optional<qint64> id = idParam(request);
        const InventorySupplier *x = id ? store().supplier(*id) : nullptr;
        if (!x)
            return Reply::error(404, QStringLiteral("Supplier not found"));
        return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), store().supplierJson(*x)}});
    });
    server.route(QStringLiteral("POST"), kBase + QStringLiteral("/suppliers"), [s, store, now, badBody](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const std::optional<QJsonObject> body = objectBody(request);
        if (!body)
            return badBody;
        InventorySupplier supplier;
        if (auto refused = readSupplier(*body, supplier))
            return *refused;
        // Supplier creation records a time but no acting name.
        const qint64 id = store().addSupplier(supplier, now());
        return done(201, QStringLiteral("Supplier created"), store().supplierJson(*store().supplier(id)));
    });
    server.route(QStringLiteral("PUT"), kBase + QStringLiteral("/suppliers/:id"), [s, store, badBody](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const std::optional<qint64> id = idParam(request);
        const InventorySupplier *held = id ? store().supplier(*id) : nullptr;
        if (!held)
            return Reply::error(404, QStringLiteral("Supplier not found"));
        const std::optional<QJsonObject> body = objectBody(request);
        if (!body)
            return badBody;
        InventorySupplier supplier = *held;
        if (auto refused = readSupplier(*body, supplier))
            return *refused;
        // Supplier updates pass neither a name nor a time.
        store().updateSupplier(supplier);
        return done(200, QStringLiteral("Supplier updated"), store().supplierJson(*store().supplier(*id)));
    });
    server.route(QStringLiteral("DELETE"), kBase + QStringLiteral("/suppliers/:id"), [s, store](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const std::optional<qint64> id = idParam(request);
        if (!id || !store().supplier(*id))
            return Reply::error(404, QStringLiteral("Supplier not found"));
        // Checks run in order: 404, then 409, then removal. A supplier for which supplierInUse is
        // true is never removed here.
        if (store().supplierInUse(*id))
            return Reply::error(409, QStringLiteral("Supplier is still named by products or purchase orders"));
        store().removeSupplier(*id);
        return done(200, QStringLiteral("Supplier deleted"));
    });

    // Purchase orders.
    server.route(QStringLiteral("GET"), kBase + QStringLiteral("/purchase-orders"), [s, store](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const InventoryStore &st = store();
        return pageReply<PurchaseOrder>(request, st.orders, [&st](const PurchaseOrder &o) { return st.orderJson(o); }, false);
    });
    server.route(QStringLiteral("POST"), kBase + QStringLiteral("/purchase-orders"), [s, store, now, badBody](Request &request) {
        QString who;
        if (auto refused = refuseNonManager(*s, request, &who))
            return *refused;
        const std::optional<QJsonObject> body = objectBody(request);
        if (!body)
            return badBody;
        PurchaseOrder order;
        if (auto refused = readOrder(store(), *body, order))
            return *refused;
        // The creator is set after readOrder, which never touches it.
        order.creatorName = who;
        const qint64 id = store().addOrder(order, now());
        return done(201, QStringLiteral("Purchase order created"), store().orderJson(*store().order(id)));
    });
    server.route(QStringLiteral("POST"), kBase + QStringLiteral("/purchase-orders/:id/fulfill"), [s, store, now](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const std::optional<qint64> id = idParam(request);
        // A missing id counts as NotFound without asking the store.
        switch (id ? store().fulfil(*id, now()) : InventoryStore::Fulfilment::NotFound) {
        case InventoryStore::Fulfilment::NotFound:
            return Reply::error(404, QStringLiteral("Purchase order not found"));
        case InventoryStore::Fulfilment::AlreadyFulfilled:
            return Reply::error(409, QStringLiteral("Purchase order already fulfilled"));
        case InventoryStore::Fulfilment::Fulfilled:
            break;
        }
        // This is reached only after Fulfilled, so the order exists and is re-read in its new
        // state.
        return done(200, QStringLiteral("Purchase order fulfilled"), store().orderJson(*store().order(*id)));
    });

    // The stock ledger and the invoices.
    server.route(QStringLiteral("GET"), kBase + QStringLiteral("/inventory-transactions"), [s, store](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const InventoryStore &st = store();
        // The ledger and the invoices use the nested envelope.
        return pageReply<StockTransaction>(request, st.transactions, [&st](const StockTransaction &t) { return st.transactionJson(t); }, true);
    });
    server.route(QStringLiteral("GET"), kBase + QStringLiteral("/invoices"), [s, store](Request &request) {
        if (auto refused = refuseNonManager(*s, request))
            return *refused;
        const InventoryStore &st = store();
        return pageReply<SupplierInvoice>(request, st.invoices, [&st](const SupplierInvoice &i) { return st.invoiceJson(i); }, true);
    });
}

} // namespace devserver
