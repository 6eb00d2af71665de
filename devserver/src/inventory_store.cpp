/*
 * Keeps the inventory records in memory as plain lists and converts them to and from JSON. Each
 * add method stamps a fresh id from its own counter and a creation time. Orders, transactions and
 * invoices are prepended so those lists stay newest first, while products and suppliers are
 * appended in id order. Adding a product or changing its stock books a ledger entry through
 * addTransaction, and fulfilling an order writes the matching invoice. Money and quantities stay
 * integer cents and thousandths until scaledJson and scaledOf turn them into JSON numbers and back
 * exactly.
 */
#include "inventory_store.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace devserver {

namespace {

// Linear scan that returns the first item with the id, or null. The pointer aims into the list, so
// appending to or removing from that list can leave it dangling.
template <typename T>
T *findIn(QList<T> &items, qint64 id)
{
    for (T &item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Const twin used by the const lookup methods.
template <typename T>
const T *findIn(const QList<T> &items, qint64 id)
{
    for (const T &item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// removeIf deletes every item with the id and returns how many it deleted, so the result is true
// when at least one went.
template <typename T>
bool removeFrom(QList<T> &items, qint64 id)
{
    return items.removeIf([id](const T &item) { return item.id == id; }) > 0;
}

// Empty or null text becomes JSON null, so a missing sku, note or supplier name is sent as null
// rather than "".
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// An invalid time, such as a pending order's fulfilledAt, becomes null; a valid one is converted
// to UTC before formatting.
QJsonValue dateTimeJson(const QDateTime &when)
{
    return when.isValid() ? QJsonValue(when.toUTC().toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

// Date only, no time; an invalid date, such as a missing expected delivery, becomes null.
QJsonValue dateJson(const QDate &day)
{
    return day.isValid() ? QJsonValue(day.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

// Example: 150050 with 2 decimals gives whole 1500 and part 50, so the text is "1500.50" and reads
// back as 1500.5. Any decimals other than 2 uses a unit of 1000.
QJsonValue scaledJson(qint64 value, int decimals)
{
    // The exact decimal text, read back as the nearest double (1500.5, never 1500.4999...).
    const qint64 unit = decimals == 2 ? 100 : 1000;
    // Integer division truncates toward zero, so whole keeps the sign of value and the remainder
    // can be negative; hence the std::abs calls.
    const qint64 whole = value / unit;
    const qint64 part = std::abs(value % unit);
    QString text = QString::number(std::abs(whole)) + QLatin1Char('.')
                   + QStringLiteral("%1").arg(part, decimals, 10, QLatin1Char('0'));
    // The sign is added separately because whole is 0 for amounts under one unit: -5 cents gives
    // whole 0 and part 5, "0.05", and only this step makes it -0.05.
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    return text.toDouble();
}

// Anything that is not a finite JSON number, such as a string, null or bool, yields nothing.
std::optional<qint64> scaledOf(const QJsonValue &v, int decimals)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    const double d = v.toDouble();
    // Capping the magnitude at 1e13 keeps the scaled result well inside qint64, since 1e13
    // thousandths is 1e16, and keeps the fixed-point text short.
    if (std::abs(d) > 1e13)
        return std::nullopt;
    // The shortest text that reads back as this double, then exact decimal arithmetic on its digits.
    const QString text = QString::number(std::abs(d), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    qint64 scaled = whole.toLongLong();
    // Exactly `decimals` fraction digits are appended, padded with zeros: "1500.5" with 2 gives
    // 1500, then 15005, then 150050.
    for (int i = 0; i < decimals; ++i)
        scaled = scaled * 10 + (i < fraction.size() ? fraction.at(i).digitValue() : 0);
    // Only the first dropped digit decides the rounding. 0.125 with 2 decimals gives 12, and the 5
    // makes it 13; 0.1249 stays 12. Because the digits come from the magnitude, -0.125 becomes
    // -13, which rounds half away from zero.
    if (fraction.size() > decimals && fraction.at(decimals).digitValue() >= 5)
        ++scaled;
    return d < 0 ? -scaled : scaled;
}

// One row of the sample supplier table, kept as raw UTF-8 text.
struct SampleSupplier {
    const char *name;
    const char *contact;
    const char *town;
};

// sample reads exactly the first twelve rows by index, so the table must keep at least twelve
// entries.
const SampleSupplier kSuppliers[] = {
    {"Agro Supplies Ltd", "Daniel Kiprono", "Nakuru"},
    {"Rift Valley Feeds", "Mary Chebet", "Eldoret"},
    {"Kenya Vet Distributors", "James Mwangi", "Nairobi"},
    {"Highland Agrovet", "Lucy Wanjiku", "Nyeri"},
    {"Green Pastures Co.", "Samuel Otieno", "Kisumu"},
    {"Mavuno Farm Inputs", "Esther Njeri", "Thika"},
    {"Dairy Care Kenya", "Peter Kamau", "Kiambu"},
    {"Unga Feeds Depot", "Ruth Akinyi", "Nakuru"},
    {"Shamba Vet Centre", "Joseph Barasa", "Bungoma"},
    {"Limuru Agro Traders", "Grace Wambui", "Limuru"},
    {"Savanna Seeds & Feeds", "Paul Rotich", "Kericho"},
    {"Mlima Livestock Supplies", "Ann Nyambura", "Murang'a"},
};

// Prices are in cents and stock is in thousandths of the unit, so 45000 means 45 units.
struct SampleProduct {
    const char *name;
    const char *category;
    const char *unit;
    qint64 buyingCents;
    qint64 sellingCents;
    qint64 stockMilli;
};

// Two of them are out of stock, one has no unit and one no category.
const SampleProduct kProducts[] = {
    {"Dairy Meal 70kg", "Feeds", "bag", 320000, 350000, 45000},
    {"Mineral Lick 2kg", "Supplements", "block", 45000, 52000, 120000},
    {"Calf Pellets 50kg", "Feeds", "bag", 280000, 310050, 0},
    {"Dewormer 500ml", "Veterinary", "bottle", 95000, 115000, 18000},
    {"Teat Dip 5L", "Hygiene", "jerrycan", 210000, 245000, 7500},
    {"Napier Grass Seed", "Seeds", "kg", 60000, 75000, 32500},
    {"Milking Salve", "Hygiene", "", 35000, 42000, 25000},
    {"Hay Bale", "Feeds", "bale", 40000, 50000, 200000},
    {"Acaricide 1L", "Veterinary", "bottle", 130000, 155000, 0},
    {"Milk Can 50L", "", "piece", 850000, 980000, 6000},
    {"Molasses 20L", "Supplements", "jerrycan", 110000, 130000, 14000},
    {"Mastitis Test Kit", "Veterinary", "kit", 250000, 290000, 9000},
};

} // namespace

// Fixed-scale wrappers: two decimals for cents, three for thousandths.
QJsonValue centsJson(qint64 cents) { return scaledJson(cents, 2); }
QJsonValue milliJson(qint64 milli) { return scaledJson(milli, 3); }
std::optional<qint64> centsOf(const QJsonValue &v) { return scaledOf(v, 2); }
std::optional<qint64> milliOf(const QJsonValue &v) { return scaledOf(v, 3); }

// Ids are given in list order from 1, and each counter is then set one past the last id so later
// adds cannot reuse one.
InventoryStore InventoryStore::sample(QDate today)
{
    InventoryStore store;
    // A UTC time at quarter past `hour` on the day `daysAgo` before today; every offset used below
    // stays positive.
    const auto at = [today](int daysAgo, int hour) { return QDateTime(today.addDays(-daysAgo), QTime(hour, 15), Qt::UTC); };

    for (int i = 0; i < 12; ++i) {
        const SampleSupplier &s = kSuppliers[i];
        const QString name = QString::fromUtf8(s.name);
        // The mail domain is the lowercased name with everything but a to z removed, cut to 16
        // letters, so "Ab-Cd 2" gives "abcd".
        QString mail = name.toLower();
        mail.remove(QRegularExpression(QStringLiteral("[^a-z]")));
        // Records get ids 1 to 12 in table order and are created 300 down to 179 days ago.
        store.suppliers.append({i + 1, name, QString::fromUtf8(s.contact),
                                // Supplier 5 has no phone and supplier 9 no e-mail.
                                i == 4 ? QString() : QStringLiteral("+2547%1").arg(20000000 + i * 1234567, 8, 10, QLatin1Char('0')),
                                i == 8 ? QString() : QStringLiteral("orders@%1.co.ke").arg(mail.left(16)),
                                QStringLiteral("P.O. Box %1, %2").arg(100 + i * 37).arg(QString::fromUtf8(s.town)),
                                at(300 - i * 11, 9)});
    }
    // The next supplier id follows the twelve sample ids.
    store.m_nextSupplierId = 13;

    for (int i = 0; i < 12; ++i) {
        const SampleProduct &p = kProducts[i];
        InventoryProduct product;
        product.id = i + 1;
        product.name = QString::fromUtf8(p.name);
        // SKUs run "AGV-0001" to "AGV-0012", except product 7, which has none and is sent as null.
        product.sku = i == 6 ? QString() : QStringLiteral("AGV-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        product.category = QString::fromUtf8(p.category);
        product.description = product.name + QStringLiteral(" for the dairy's members");
        product.unit = QString::fromUtf8(p.unit);
        product.buyingCents = p.buyingCents;
        product.sellingCents = p.sellingCents;
        product.stockMilli = p.stockMilli;
        // Every sample product has a reorder level of 10 units.
        product.reorderMilli = 10000;
        // Product 11 has no supplier; the others are spread over the first eight suppliers.
        if (i != 10)
            product.supplierId = 1 + (i % 8);
        // Products are created 250 down to 151 days ago.
        product.createdAt = at(250 - i * 9, 10);
        store.products.append(product);
    }
    store.m_nextProductId = 13;

    // 30 orders, newest first in the list: every fourth from another supplier, the rest from supplier 1;
    // the odd ones and every eighth are fulfilled.
    for (int n = 1; n <= 30; ++n) {
        PurchaseOrder order;
        order.id = n;
        // The multiples of 4 up to 28 go to suppliers 3 to 9: n=4 gives 3 and n=28 gives 9. That
        // leaves 23 orders for supplier 1.
        order.supplierId = n % 4 == 0 ? 2 + (n / 4) % 11 : 1;
        // The product is taken before the modulo, so totals run from 1500000 to 10499999 cents;
        // n=1 gives 1500000 + 737550 = 2237550, which is 22375.50.
        order.totalCents = 1500000 + qint64(n) * 737550 % 9000000;
        // Orders are created 194 days ago for n=1 down to 20 days ago for n=30.
        order.createdAt = at(200 - n * 6, 8 + n % 8);
        // Every fifth order has no expected delivery; the rest expect it 7 to 13 days after
        // creation.
        order.expectedDelivery = n % 5 == 0 ? QDate() : order.createdAt.date().addDays(7 + n % 7);
        order.creatorName = QStringLiteral("Grace Manager");
        // The 15 odd orders plus 8, 16 and 24 make 18 fulfilled orders.
        const bool fulfilled = n % 2 == 1 || n % 8 == 0;
        order.status = fulfilled ? QStringLiteral("fulfilled") : QStringLiteral("pending");
        if (fulfilled) {
            order.fulfilledAt = order.createdAt.addDays(5);
            SupplierInvoice invoice;
            // Invoice ids follow the counter from 1 in order of n, ending at 18, so the counter is
            // left at 19 without being set explicitly.
            invoice.id = store.m_nextInvoiceId++;
            invoice.invoiceNumber = QStringLiteral("INV-%1").arg(n);
            invoice.purchaseOrderId = n;
            invoice.supplierId = order.supplierId;
            invoice.amountCents = order.totalCents;
            invoice.createdAt = order.fulfilledAt;
            invoice.dueDate = order.fulfilledAt.date().addDays(30);
            // The due date is 35 days after creation, which lies before today for every order up
            // to n=27. Order 29 is created 26 days ago and falls due 9 days ahead, so its invoice
            // is the only pending one.
            invoice.status = invoice.dueDate < today ? QStringLiteral("paid") : QStringLiteral("pending");
            store.invoices.prepend(invoice);
        }
        // Later orders are created later, so prepending keeps the list newest first; the invoices
        // are prepended the same way.
        store.orders.prepend(order);
    }
    store.m_nextOrderId = 31;

    // Indexed by n % 6, so n=1 is an issue, n=2 an adjustment and n=4 a transfer.
    const char *const types[] = {"receipt", "issue", "adjustment", "issue", "transfer", "receipt"};
    for (int n = 1; n <= 12; ++n) {
        // Because 5 and 12 share no factor, (n*5) % 12 visits each of the twelve products exactly
        // once: n=1 picks index 5 and n=12 picks index 0.
        const InventoryProduct &product = store.products[(n * 5) % 12];
        StockTransaction t;
        t.id = n;
        t.productId = product.id;
        t.productName = product.name;
        t.type = QString::fromLatin1(types[n % 6]);
        // The quantity is 2 to 10 units, in thousandths.
        const qint64 quantity = 1000 * (2 + n % 9);
        // Issues are negative, and every adjustment is one unit down whatever the quantity.
        t.quantityMilli = t.type == QLatin1String("issue") ? -quantity
                          : t.type == QLatin1String("adjustment") ? -1000 : quantity;
        // The value uses the magnitude at the buying price, truncating: 5000 thousandths at 320000
        // cents gives 1600000 cents.
        t.totalValueCents = std::abs(t.quantityMilli) * product.buyingCents / 1000;
        t.notes = t.type == QLatin1String("adjustment") ? QStringLiteral("Stock count correction") : QString();
        t.creatorName = n % 3 == 0 ? QStringLiteral("Peter Staff") : QStringLiteral("Grace Manager");
        // Transactions are created 83 down to 6 days ago.
        t.createdAt = at(90 - n * 7, 7 + n % 10);
        store.transactions.prepend(t);
    }
    store.m_nextTransactionId = 13;
    return store;
}

// Each lookup returns a pointer into its list, or null when no item has the id.
InventoryProduct *InventoryStore::product(qint64 id) { return findIn(products, id); }
const InventoryProduct *InventoryStore::product(qint64 id) const { return findIn(products, id); }
InventorySupplier *InventoryStore::supplier(qint64 id) { return findIn(suppliers, id); }
const InventorySupplier *InventoryStore::supplier(qint64 id) const { return findIn(suppliers, id); }
PurchaseOrder *InventoryStore::order(qint64 id) { return findIn(orders, id); }
const PurchaseOrder *InventoryStore::order(qint64 id) const { return findIn(orders, id); }

// Copies of the supplier's orders, keeping the list's newest-first order; the same applies to
// invoicesOf.
QList<PurchaseOrder> InventoryStore::ordersOf(qint64 supplierId) const
{
    QList<PurchaseOrder> out;
    for (const PurchaseOrder &o : orders)
        if (o.supplierId == supplierId)
            out.append(o);
    return out;
}

QList<SupplierInvoice> InventoryStore::invoicesOf(qint64 supplierId) const
{
    QList<SupplierInvoice> out;
    for (const SupplierInvoice &i : invoices)
        if (i.supplierId == supplierId)
            out.append(i);
    return out;
}

// Invoices are not consulted, only products and orders.
bool InventoryStore::supplierInUse(qint64 supplierId) const
{
    return std::any_of(products.begin(), products.end(), [supplierId](const InventoryProduct &p) { return p.supplierId == supplierId; })
           || std::any_of(orders.begin(), orders.end(), [supplierId](const PurchaseOrder &o) { return o.supplierId == supplierId; });
}

// Any id or createdAt on the incoming product is ignored.
qint64 InventoryStore::addProduct(InventoryProduct product, const QString &creatorName, const QDateTime &now)
{
    product.id = m_nextProductId++;
    product.createdAt = now;
    products.append(product);
    // The receipt is booked even for zero opening stock. Its value is stock times buying price:
    // 45000 thousandths at 320000 cents gives 14400000 cents.
    addTransaction({0, product.id, product.name, QStringLiteral("receipt"), product.stockMilli,
                    product.stockMilli * product.buyingCents / 1000, QStringLiteral("Opening stock"), creatorName, now});
    return product.id;
}

// The id of `changed` selects the record, and every other field is replaced except createdAt.
bool InventoryStore::updateProduct(InventoryProduct changed, const QString &creatorName, const QDateTime &now)
{
    InventoryProduct *held = product(changed.id);
    if (!held)
        return false;
    // The difference must be read before the overwrite below, which would make it zero. Going from
    // 45000 to 40000 books an adjustment of -5000, valued at the new buying price.
    const qint64 difference = changed.stockMilli - held->stockMilli;
    changed.createdAt = held->createdAt;
    *held = changed;
    if (difference != 0)
        addTransaction({0, changed.id, changed.name, QStringLiteral("adjustment"), difference,
                        std::abs(difference) * changed.buyingCents / 1000, QStringLiteral("Stock quantity edited"),
                        creatorName, now});
    return true;
}

// Ledger entries for the product stay, since they carry their own productName.
bool InventoryStore::removeProduct(qint64 id) { return removeFrom(products, id); }

// Any id or createdAt passed in is overwritten.
qint64 InventoryStore::addSupplier(InventorySupplier supplier, const QDateTime &now)
{
    supplier.id = m_nextSupplierId++;
    supplier.createdAt = now;
    suppliers.append(supplier);
    return supplier.id;
}

// All fields come from `changed` except createdAt, which is restored from the held record after
// the copy.
bool InventoryStore::updateSupplier(const InventorySupplier &changed)
{
    InventorySupplier *held = supplier(changed.id);
    if (!held)
        return false;
    const QDateTime createdAt = held->createdAt;
    *held = changed;
    held->createdAt = createdAt;
    return true;
}

// supplierInUse is not checked here.
bool InventoryStore::removeSupplier(qint64 id) { return removeFrom(suppliers, id); }

// Whatever status and fulfilledAt the caller set are reset, so a new order is always pending.
qint64 InventoryStore::addOrder(PurchaseOrder order, const QDateTime &now)
{
    order.id = m_nextOrderId++;
    order.status = QStringLiteral("pending");
    order.createdAt = now;
    order.fulfilledAt = QDateTime();
    orders.prepend(order);
    return order.id;
}

qint64 InventoryStore::addTransaction(StockTransaction transaction)
{
    transaction.id = m_nextTransactionId++;
    transactions.prepend(transaction);
    return transaction.id;
}

// An unknown id changes nothing, and neither does an order already fulfilled. Any other status,
// not only "pending", is fulfilled. Order 7's invoice is numbered "INV-7".
InventoryStore::Fulfilment InventoryStore::fulfil(qint64 orderId, const QDateTime &now)
{
    PurchaseOrder *o = order(orderId);
    if (!o)
        return Fulfilment::NotFound;
    if (o->status == QLatin1String("fulfilled"))
        return Fulfilment::AlreadyFulfilled;
    o->status = QStringLiteral("fulfilled");
    o->fulfilledAt = now;
    SupplierInvoice invoice;
    invoice.id = m_nextInvoiceId++;
    invoice.invoiceNumber = QStringLiteral("INV-%1").arg(o->id);
    invoice.purchaseOrderId = o->id;
    invoice.supplierId = o->supplierId;
    invoice.amountCents = o->totalCents;
    invoice.status = QStringLiteral("pending");
    invoice.createdAt = now;
    // The due day is taken from the UTC date of `now`, matching the UTC times sent out.
    invoice.dueDate = now.toUTC().date().addDays(30);
    invoices.prepend(invoice);
    return Fulfilment::Fulfilled;
}

// Empty when no supplier has the id, which the JSON forms turn into null.
QString InventoryStore::supplierName(qint64 id) const
{
    const InventorySupplier *s = supplier(id);
    return s ? s->name : QString();
}

// supplier_name is null both when the product has no supplier and when its id names a removed one.
// Empty category, description and unit are still sent as "".
QJsonObject InventoryStore::productJson(const InventoryProduct &p) const
{
    const QString supplier = p.supplierId ? supplierName(*p.supplierId) : QString();
    return QJsonObject{{QStringLiteral("id"), p.id},
                       {QStringLiteral("name"), p.name},
                       {QStringLiteral("sku"), textOrNull(p.sku)},
                       {QStringLiteral("category"), p.category},
                       {QStringLiteral("description"), p.description},
                       {QStringLiteral("unit_of_measure"), p.unit},
                       {QStringLiteral("buying_price"), centsJson(p.buyingCents)},
                       {QStringLiteral("selling_price"), centsJson(p.sellingCents)},
                       {QStringLiteral("stock_quantity"), milliJson(p.stockMilli)},
                       {QStringLiteral("reorder_level"), milliJson(p.reorderMilli)},
                       {QStringLiteral("supplier_id"), p.supplierId ? QJsonValue(*p.supplierId) : QJsonValue(QJsonValue::Null)},
                       {QStringLiteral("supplier_name"), textOrNull(supplier)},
                       {QStringLiteral("created_at"), dateTimeJson(p.createdAt)}};
}

// Unlike other optional text, an empty phone or email is sent as "" rather than null.
QJsonObject InventoryStore::supplierJson(const InventorySupplier &s) const
{
    return QJsonObject{{QStringLiteral("id"), s.id},
                       {QStringLiteral("name"), s.name},
                       {QStringLiteral("contact_person"), s.contactPerson},
                       {QStringLiteral("phone"), s.phone},
                       {QStringLiteral("email"), s.email},
                       {QStringLiteral("address"), s.address},
                       {QStringLiteral("created_at"), dateTimeJson(s.createdAt)}};
}

// supplier_name is null once the supplier is gone; fulfilled_at stays null until fulfil sets it.
QJsonObject InventoryStore::orderJson(const PurchaseOrder &o) const
{
    return QJsonObject{{QStringLiteral("id"), o.id},
                       {QStringLiteral("supplier_id"), o.supplierId},
                       {QStringLiteral("supplier_name"), textOrNull(supplierName(o.supplierId))},
                       {QStringLiteral("total_amount"), centsJson(o.totalCents)},
                       {QStringLiteral("status"), o.status},
                       {QStringLiteral("expected_delivery_date"), dateJson(o.expectedDelivery)},
                       {QStringLiteral("created_at"), dateTimeJson(o.createdAt)},
                       {QStringLiteral("fulfilled_at"), dateTimeJson(o.fulfilledAt)},
                       {QStringLiteral("creator_name"), o.creatorName}};
}

// notes is null when empty; quantity keeps its sign, and total_value is always the value as
// booked.
QJsonObject InventoryStore::transactionJson(const StockTransaction &t) const
{
    return QJsonObject{{QStringLiteral("id"), t.id},
                       {QStringLiteral("product_id"), t.productId},
                       {QStringLiteral("product_name"), t.productName},
                       {QStringLiteral("transaction_type"), t.type},
                       {QStringLiteral("quantity"), milliJson(t.quantityMilli)},
                       {QStringLiteral("total_value"), centsJson(t.totalValueCents)},
                       {QStringLiteral("notes"), textOrNull(t.notes)},
                       {QStringLiteral("creator_name"), t.creatorName},
                       {QStringLiteral("created_at"), dateTimeJson(t.createdAt)}};
}

// due_date is sent as a date only, and created_at as a UTC time.
QJsonObject InventoryStore::invoiceJson(const SupplierInvoice &i) const
{
    return QJsonObject{{QStringLiteral("id"), i.id},
                       {QStringLiteral("invoice_number"), i.invoiceNumber},
                       {QStringLiteral("purchase_order_id"), i.purchaseOrderId},
                       {QStringLiteral("supplier_id"), i.supplierId},
                       {QStringLiteral("supplier_name"), textOrNull(supplierName(i.supplierId))},
                       {QStringLiteral("amount"), centsJson(i.amountCents)},
                       {QStringLiteral("status"), i.status},
                       {QStringLiteral("due_date"), dateJson(i.dueDate)},
                       {QStringLiteral("created_at"), dateTimeJson(i.createdAt)}};
}

} // namespace devserver
