/*
 * Builds one dairy's sample data for the development backend and serves the lookups and edits the
 * endpoints make on it. The constructor fills the lists in a fixed order because later parts read
 * earlier ones: roles before employees, employees before the rider list, the first six centres
 * before farmers, and farmers and centres before collections. Collections and prices are in place
 * before seedFinance runs, and the agro-vet requests come last. Random values come from a
 * generator with a fixed seed, so the same `today` gives the same data. Records are QJsonObjects
 * held by value in QJsonArrays, so every edit copies a record out, changes it and writes it back
 * at its index.
 */
#include "dev_data.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace devserver {

namespace {

// The constructor indexes this table modulo 20 and the last-name table modulo 12, which are their
// current counts.
const char *const kFirstNames[] = {"Wanjiru", "Otieno", "Achieng", "Kiprop", "Muthoni", "Kamau", "Njeri", "Mutua",
                                   "Chebet", "Omondi", "Wambui", "Kiplagat", "Nyambura", "Barasa", "Jepkosgei",
                                   "Mwangi", "Akinyi", "Rotich", "Wairimu", "Odhiambo"};
const char *const kLastNames[] = {"Kariuki", "Ouma", "Korir", "Njoroge", "Wekesa", "Cheruiyot", "Maina", "Atieno",
                                  "Kimani", "Langat", "Gitau", "Owino"};
// Indexed by k % 2, so a day's collections alternate morning, evening, morning, evening.
const char *const kSessions[] = {"morning", "evening"};

// Linear search for the first object whose "id" equals `id`. It returns an empty object when
// nothing matches, and callers test for that with isEmpty().
QJsonObject findById(const QJsonArray &items, qint64 id)
{
    for (const QJsonValue &v : items)
        if (v.toObject().value(QStringLiteral("id")).toInteger() == id)
            return v.toObject();
    return {};
}

} // namespace

DevData::DevData(QDate today)
    : inventory(InventoryStore::sample(today))
{
    // Six accounts. The trailing 1 on the rider, farmer and supplier accounts is recordId, so the
    // rider account signs in as employee 1 and the farmer account as farmer 1. Only the platform
    // admin account has needsCode set.
    accounts = {
        {1, QStringLiteral("Grace Manager"), QStringLiteral("manager@zembora.dev"), QStringLiteral("manager123"),
         QStringLiteral("manager"), QStringLiteral("Dairy Manager"), false, QStringLiteral("20000001")},
        {2, QStringLiteral("Peter Staff"), QStringLiteral("staff@zembora.dev"), QStringLiteral("staff123"),
         QStringLiteral("staff"), QStringLiteral("Clerk"), false, QStringLiteral("20000002")},
        {3, QStringLiteral("Otieno Ouma"), QStringLiteral("rider@zembora.dev"), QStringLiteral("rider123"),
         QStringLiteral("rider"), QStringLiteral("Rider"), false, QStringLiteral("20000003"), 1},
        {4, QStringLiteral("Wanjiru Farmer"), QStringLiteral("farmer@zembora.dev"), QStringLiteral("farmer123"),
         QStringLiteral("farmer"), QStringLiteral("Farmer"), false, QStringLiteral("20000004"), 1},
        {5, QStringLiteral("Agro Supplies Ltd"), QStringLiteral("supplier@zembora.dev"), QStringLiteral("supplier123"),
         QStringLiteral("supplier"), QStringLiteral("Supplier"), false, QStringLiteral("20000005"), 1},
        {6, QStringLiteral("Alice Admin"), QStringLiteral("admin@zembora.dev"), QStringLiteral("admin123"),
         QStringLiteral("platform_admin"), QStringLiteral("Platform Admin"), true, QStringLiteral("20000006")},
    };

    // The first three routes get two centres each, ids 1 to 6. centerId ends at 7, which the
    // farmer loop below relies on.
    const QStringList routeNames{QStringLiteral("Kiambu North"), QStringLiteral("Limuru Ridge"),
                                 QStringLiteral("Githunguri Valley")};
    qint64 centerId = 1;
    for (qsizetype r = 0; r < routeNames.size(); ++r) {
        const qint64 routeId = r + 1;
        // The code is zero-padded to three digits: route 2 gets "RT-002".
        routes.append(QJsonObject{{QStringLiteral("id"), routeId},
                                  {QStringLiteral("name"), routeNames[r]},
                                  {QStringLiteral("code"), QStringLiteral("RT-%1").arg(routeId, 3, 10, QLatin1Char('0'))}});
        for (int c = 0; c < 2; ++c, ++centerId) {
            // The centre name is the route's first word plus a suffix: "Kiambu North" gives
            // "Kiambu Centre A" and "Kiambu Centre B".
            const QString name = routeNames[r].section(QLatin1Char(' '), 0, 0) + (c == 0 ? QStringLiteral(" Centre A")
                                                                                        : QStringLiteral(" Centre B"));
            centers.append(QJsonObject{{QStringLiteral("id"), centerId},
                                       {QStringLiteral("name"), name},
                                       {QStringLiteral("route_id"), routeId},
                                       {QStringLiteral("route_name"), routeNames[r]},
                                       {QStringLiteral("location"), name + QStringLiteral(" junction")}});
        }
    }

    // Roles must exist before the employees, which copy their role_name through role(). Role 4,
    // "Rider", is the name riders() matches.
    roles = QJsonArray{QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("Manager")}},
                       QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("name"), QStringLiteral("Clerk")}},
                       QJsonObject{{QStringLiteral("id"), 3}, {QStringLiteral("name"), QStringLiteral("Accountant")}},
                       QJsonObject{{QStringLiteral("id"), 4}, {QStringLiteral("name"), QStringLiteral("Rider")}},
                       QJsonObject{{QStringLiteral("id"), 5}, {QStringLiteral("name"), QStringLiteral("Supervisor")}}};

    // Twenty employees: the four riders the sample collections name (ids 1 to 4), five more riders and
    // eleven office staff; every third has no phone, statuses in a cycle.
    const char *const statuses[] = {"active", "active", "inactive", "active", "suspended", "Pending"};
    // Office staff take their role from this cycle by i % 5: i = 9 gets 1 (Manager), i = 10 gets 2
    // (Clerk).
    const qint64 officeRoles[] = {2, 3, 5, 2, 1};
    for (int i = 0; i < 20; ++i) {
        // Employees 1 to 9 (i = 0 to 8) are riders with role 4.
        const bool isRider = i < 9;
        const qint64 roleId = isRider ? 4 : officeRoles[i % 5];
        QJsonObject e{{QStringLiteral("id"), i + 1},
                      {QStringLiteral("first_name"), QString::fromLatin1(kFirstNames[(i * 3 + 1) % 20])},
                      {QStringLiteral("last_name"), QString::fromLatin1(kLastNames[(i * 2 + 1) % 12])},
                      {QStringLiteral("email"), isRider ? QStringLiteral("rider%1@zembora.dev").arg(i + 1)
                                                        : QStringLiteral("staff%1@zembora.dev").arg(i + 1)},
                      {QStringLiteral("role_id"), roleId},
                      {QStringLiteral("role_name"), role(roleId).value(QStringLiteral("name"))},
                      {QStringLiteral("status"), QString::fromLatin1(statuses[i % 6])},
                      {QStringLiteral("created_at"),
                       QDateTime(today.addDays(-400 + i * 17), QTime(8, 30), Qt::UTC).toString(Qt::ISODate)}};
        // i = 2 keeps its phone because i < 4. Employees with i = 5, 8, 11, 14 and 17 get none.
        // The number is "07" followed by 12345670 + i, so i = 0 gives "0712345670".
        if (i < 4 || i % 3 != 2)
            e.insert(QStringLiteral("phone"), QStringLiteral("07%1").arg(12345670 + i));
        employees.append(e);
    }
    // Takes the first four entries of riders(), which are employees 1 to 4 because riders() keeps
    // the employees' id order. This needs the employee loop above to have run.
    QJsonArray sampleRiders;
    for (qsizetype i = 0; i < 4; ++i)
        sampleRiders.append(riders().at(i));

    // Middle names: some null, some "", some given; one farmer without a phone; statuses varied, one absent.
    const char *const middleNames[] = {"Njambi", "Atieno", "Wangari", "Chepkoech", "Nyokabi"};
    const char *const farmerStatuses[] = {"active", "active", "inactive", "active", "suspended", "active", "pending"};
    for (int i = 0; i < 24; ++i) {
        // Here centerId - 1 is 6, so farmers cycle through centres 1 to 6; farmer i = 7, for
        // example, lands in centre 2. Centres added after this loop get no farmers.
        const qint64 center = i % (centerId - 1) + 1;
        const QJsonObject c = findById(centers, center);
        // The middle name follows i % 3: i = 0 gets null, i = 1 gets an empty string, and i = 2
        // gets middleNames[2]. The farmer number is padded to four digits, so i = 0 gives
        // "FRM-0001".
        QJsonObject farmer{{QStringLiteral("id"), i + 1},
                           {QStringLiteral("first_name"), QString::fromLatin1(kFirstNames[i % 20])},
                           {QStringLiteral("middle_name"), i % 3 == 0 ? QJsonValue(QJsonValue::Null)
                                                           : i % 3 == 1 ? QJsonValue(QString())
                                                                        : QJsonValue(QString::fromLatin1(middleNames[i % 5]))},
                           {QStringLiteral("last_name"), QString::fromLatin1(kLastNames[(i * 7) % 12])},
                           {QStringLiteral("farmer_number"), QStringLiteral("FRM-%1").arg(i + 1, 4, 10, QLatin1Char('0'))},
                           {QStringLiteral("national_id"), QStringLiteral("%1").arg(30120000 + i * 731)},
                           {QStringLiteral("collection_center_id"), center},
                           {QStringLiteral("collection_center_name"), c.value(QStringLiteral("name"))},
                           {QStringLiteral("route_id"), c.value(QStringLiteral("route_id"))},
                           {QStringLiteral("route_name"), c.value(QStringLiteral("route_name"))},
                           {QStringLiteral("created_at"),
                            QDateTime(today.addDays(-700 + i * 23), QTime(7, 45), Qt::UTC).toString(Qt::ISODate)}};
        // Farmer id 7 is the one without a phone.
        if (i != 6)
            farmer.insert(QStringLiteral("phone"), QStringLiteral("07%1").arg(22000000 + i * 137));
        // Farmer id 10 is the one without a status.
        if (i != 9)
            farmer.insert(QStringLiteral("status"), QString::fromLatin1(farmerStatuses[i % 7]));
        farmers.append(farmer);
    }

    // Further routes and centres, added after the farmers so that their sample stays as it was: twelve
    // routes (some with a rider, one without a code) and fourteen centres (one without a location);
    // the last routes have no centre, so they can be deleted.
    const QStringList moreRoutes{QStringLiteral("Ruiru East"), QStringLiteral("Thika Road"), QStringLiteral("Gatundu Hills"),
                                 QStringLiteral("Lari Highlands"), QStringLiteral("Kikuyu Loop"), QStringLiteral("Juja Farms"),
                                 QStringLiteral("Ndumberi"), QStringLiteral("Kabete Circuit"), QStringLiteral("Ngong Plains")};
    // The new route ids continue from routes.size() + 1, giving ids 4 to 12. Route 8 (r = 4)
    // stores a null code.
    for (qsizetype r = 0; r < moreRoutes.size(); ++r) {
        const qint64 routeId = routes.size() + 1;
        QJsonObject route{{QStringLiteral("id"), routeId},
                          {QStringLiteral("name"), moreRoutes[r]},
                          {QStringLiteral("code"), r == 4 ? QJsonValue(QJsonValue::Null)
                                                          : QJsonValue(QStringLiteral("RT-%1").arg(routeId, 3, 10, QLatin1Char('0')))}};
        // The rider index is int(r / 3) % 4. r = 0, 1 and 2 give index 0, r = 3 gives 1 and r = 6
        // gives 2. So routes 4, 5 and 6 go to employee 1, route 7 to employee 2 and route 10 to
        // employee 3; the other routes stay unassigned.
        if (r % 3 == 0 || r < 3) { // the first rider has three routes
            const QJsonObject rider = sampleRiders[int(r / 3) % sampleRiders.size()].toObject();
            route.insert(QStringLiteral("assigned_rider_id"), rider.value(QStringLiteral("id")));
            route.insert(QStringLiteral("rider_name"), rider.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
                                                           + rider.value(QStringLiteral("last_name")).toString());
        }
        routes.append(route);
        // Only r < 6 gets centres: two each for r = 0 and 1, one each for r = 2 to 5, which makes
        // centre ids 7 to 14. The single centre for r = 5 has a null location, and routes 10 to 12
        // have no centre.
        if (r < 6) {
            const int count = r < 2 ? 2 : 1;
            for (int c = 0; c < count; ++c, ++centerId) {
                const QString name = moreRoutes[r].section(QLatin1Char(' '), 0, 0) + (c == 0 ? QStringLiteral(" Centre A")
                                                                                           : QStringLiteral(" Centre B"));
                centers.append(QJsonObject{{QStringLiteral("id"), centerId},
                                           {QStringLiteral("name"), name},
                                           {QStringLiteral("route_id"), routeId},
                                           {QStringLiteral("route_name"), moreRoutes[r]},
                                           {QStringLiteral("location"), r == 5 ? QJsonValue(QJsonValue::Null)
                                                                               : QJsonValue(name + QStringLiteral(" junction"))}});
            }
        }
    }

    // Two years of collections, a few a day, with a seasonal swing, newest first.
    QRandomGenerator rng(20261214);
    // Covers every day from two years before today through today, inclusive.
    const QDate first = today.addYears(-2);
    QJsonArray oldestFirst;
    for (QDate d = first; d <= today; d = d.addDays(1)) {
        // Two to four collections a day. Every bounded() call advances the seeded generator, so
        // adding, removing or reordering a draw changes every value drawn after it.
        const int perDay = 2 + int(rng.bounded(3));
        // The factor ranges from 0.75 to 1.25 over the year and peaks near day 91, where the sine
        // reaches 1.
        const double season = 1.0 + 0.25 * std::sin((d.dayOfYear() / 365.0) * 6.2831853);
        for (int k = 0; k < perDay; ++k) {
            // The farmer and the rider are drawn independently. The route and centre come from the
            // farmer's own centre.
            const QJsonObject f = farmers[int(rng.bounded(farmers.size()))].toObject();
            const QJsonObject c = findById(centers, f.value(QStringLiteral("collection_center_id")).toInteger());
            const QJsonObject rider = sampleRiders[int(rng.bounded(sampleRiders.size()))].toObject();
            // The base is 8 up to under 30, scaled by the season factor and rounded to one
            // decimal. A base of 20 at factor 1.25 gives 25.0.
            const double litres = std::round((8.0 + rng.bounded(22.0)) * season * 10.0) / 10.0;
            QJsonObject row{
                {QStringLiteral("id"), nextCollectionId++},
                {QStringLiteral("farmer_id"), f.value(QStringLiteral("id"))},
                {QStringLiteral("farmer_name"), f.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ') +
                                                    f.value(QStringLiteral("last_name")).toString()},
                {QStringLiteral("farmer_number"), f.value(QStringLiteral("farmer_number"))},
                {QStringLiteral("route_id"), c.value(QStringLiteral("route_id"))},
                {QStringLiteral("route_name"), c.value(QStringLiteral("route_name"))},
                {QStringLiteral("collection_center_id"), c.value(QStringLiteral("id"))},
                {QStringLiteral("collection_center_name"), c.value(QStringLiteral("name"))},
                {QStringLiteral("rider_id"), rider.value(QStringLiteral("id"))},
                {QStringLiteral("rider_name"), rider.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ') +
                                                   rider.value(QStringLiteral("last_name")).toString()},
                {QStringLiteral("collection_date"), d.toString(Qt::ISODate)},
                {QStringLiteral("session"), QString::fromLatin1(kSessions[k % 2])},
                {QStringLiteral("litres"), litres},
                {QStringLiteral("temperature"), std::round((3.0 + rng.bounded(3.0)) * 10.0) / 10.0},
                {QStringLiteral("density"), std::round((1.026 + rng.bounded(0.006)) * 1000.0) / 1000.0},
                {QStringLiteral("status"), QStringLiteral("completed")},
            };
            oldestFirst.append(row);
        }
    }
    // Reverses into newest first. Ids were handed out oldest first, so the highest id comes first.
    for (qsizetype i = oldestFirst.size() - 1; i >= 0; --i)
        collections.append(oldestFirst[i]);

    // A price change every two months over the two years, oldest first.
    const double history[] = {38.0, 38.5, 39.0, 40.0, 40.5, 41.0, 42.0, 43.5, 45.0, 46.0, 47.5, 50.0};
    const int changes = int(std::size(history));
    qint64 priceId = 1;
    // Runs i from 11 down to 0 while priceId runs from 1 to 12. The effective date is the first of
    // the month 2·i months back: with today on the 17th, addDays(1 - 17) steps back 16 days to the
    // 1st.
    for (int i = changes - 1; i >= 0; --i, ++priceId) {
        const QDate effective = today.addMonths(-2 * i).addDays(1 - today.addMonths(-2 * i).day());
        // history[changes - 1 - i] maps i = 11 to 38.0 (id 1) and i = 0 to 50.0 (id 12, the only
        // is_current row). Prepending puts the newest at the front. Unlike the UTC stamps
        // elsewhere, created_at is built from a local-time QDateTime.
        prices.prepend(QJsonObject{{QStringLiteral("id"), priceId},
                                   {QStringLiteral("price"), history[changes - 1 - i]},
                                   {QStringLiteral("effective_date"), effective.toString(Qt::ISODate)},
                                   {QStringLiteral("created_at"), QDateTime(effective, QTime(9, 0)).toString(Qt::ISODate)},
                                   {QStringLiteral("is_current"), i == 0}});
    }
    // Placed after the collections and prices are built.
    seedFinance(today);
    // Eighteen agro-vet requests, newest first, of every status; the farmer account's farmer (id 1) has one of
    // each. Some quantities are numeric texts, some products carry no unit price, one price is a text.
    struct Product {
        qint64 id;
        const char *name;
        QJsonValue price;
    };
    // The product index is i % 6, so the undefined price (i % 6 == 5) always falls on product 6.
    // Product 2 carries its price as a text.
    const Product products[] = {{1, "Dairy Meal 70kg", 2450}, {2, "Mineral Lick 2kg", QStringLiteral("380.50")},
                                {3, "Calf Pellets 50kg", 2900}, {4, "Acaricide 1L", 1150},
                                {5, "Dewormer 500ml", 850},      {6, "Teat Dip 5L", 1650}};
    const char *const requestStatuses[] = {"pending", "approved", "issued", "rejected", "cancelled"};
    const int requestCount = 18;
    // Each request gets one more than the largest id present, so i = 17 gets id 1 and i = 0 gets
    // id 18, the newest, at the top.
    for (int i = requestCount - 1; i >= 0; --i) { // oldest first, each added at the top
        // Examples: i = 1 gives farmer (5 % 24) + 1 = 6, and i = 2 gives farmer 11.
        const qint64 farmerId = i % 3 == 0 ? 1 : (i * 5) % farmers.size() + 1;
        const Product &product = products[i % int(std::size(products))];
        const QJsonValue price = i % 6 == 5 ? QJsonValue(QJsonValue::Undefined) : product.price;
        // The quantity is text when i % 4 == 1: i = 5 gives "3.5" (5 % 3 + 1 = 3). Otherwise it is
        // a number, i % 5 + 1, so i = 2 gives 3.
        const QJsonValue quantity = i % 4 == 1 ? QJsonValue(QStringLiteral("%1.5").arg(i % 3 + 1))
                                               : QJsonValue(i % 5 + 1);
        // Created 3·i + 1 days ago: i = 0 yesterday, i = 17 fifty-two days ago.
        const QDateTime created(today.addDays(-(i * 3 + 1)), QTime(9, 15), Qt::UTC);
        const qint64 id = addFarmerRequest(farmerId, product.id, QString::fromLatin1(product.name), price, quantity, created)
                              .value(QStringLiteral("id"))
                              .toInteger();
        const QString status = QString::fromLatin1(requestStatuses[i % 5]);
        if (status == QLatin1String("pending"))
            continue;
        const qsizetype index = indexOfRequest(id);
        // Approved, issued and cancelled requests get an approved price: the product price, or 500
        // when there is none. The record is written back before addRequestHistory, which re-reads
        // it from the array; in the opposite order the stale copy would overwrite the new history.
        if (status != QLatin1String("rejected")) {
            QJsonObject request = farmerRequests[index].toObject();
            request.insert(QStringLiteral("approved_price"), price.isUndefined() ? QJsonValue(500) : price);
            farmerRequests[index] = request;
            addRequestHistory(id, QStringLiteral("approved"), created.addDays(1), QStringLiteral("Grace"),
                              QStringLiteral("Manager"));
        }
        // Issued and cancelled get their final entry two days after creation, rejected one day
        // after. The request's status becomes this last entry. Rejected requests skip the approval
        // step and keep a null approved_price.
        if (status != QLatin1String("approved"))
            addRequestHistory(id, status, created.addDays(status == QLatin1String("rejected") ? 1 : 2),
                              QStringLiteral("Grace"), QStringLiteral("Manager"));
    }
}

// Case-insensitive search that returns the first match. The pointer points into `accounts` and
// holds only while that list is not changed.
const Account *DevData::accountByEmail(const QString &email) const
{
    for (const Account &a : accounts)
        if (a.email.compare(email, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

const Account *DevData::accountById(qint64 id) const
{
    for (const Account &a : accounts)
        if (a.id == id)
            return &a;
    return nullptr;
}

// Non-const overload for callers that edit the account in place.
Account *DevData::accountById(qint64 id)
{
    for (Account &a : accounts)
        if (a.id == id)
            return &a;
    return nullptr;
}

// Returns the code with the latest expiresAt among this account's pending sign-ins. Between equal
// expiries, the one visited later in the hash's unspecified order wins.
QString DevData::pendingCodeFor(const QString &email) const
{
    const Account *account = accountByEmail(email);
    if (!account)
        return {};
    QString code;
    QDateTime newest;
    for (const PendingCode &p : pendingSignIns)
        if (p.accountId == account->id && (newest.isNull() || p.expiresAt >= newest)) {
            newest = p.expiresAt;
            code = p.code;
        }
    return code;
}

QString DevData::resetCodeFor(const QString &email) const
{
    const Account *account = accountByEmail(email);
    // value() yields a default PendingCode, with an empty code, when the account has no reset
    // code.
    return account ? resetCodes.value(account->id).code : QString();
}

QJsonObject DevData::route(qint64 id) const { return findById(routes, id); }
QJsonObject DevData::center(qint64 id) const { return findById(centers, id); }
QJsonObject DevData::farmer(qint64 id) const { return findById(farmers, id); }
QJsonObject DevData::role(qint64 id) const { return findById(roles, id); }
QJsonObject DevData::farmerRequest(qint64 id) const { return findById(farmerRequests, id); }

// Linear scan, so the position reflects the current newest-first order.
qsizetype DevData::indexOfRequest(qint64 id) const
{
    for (qsizetype i = 0; i < farmerRequests.size(); ++i)
        if (farmerRequests[i].toObject().value(QStringLiteral("id")).toInteger() == id)
            return i;
    return -1;
}

QJsonObject DevData::addFarmerRequest(qint64 farmerId, qint64 productId, const QString &productName,
                                      const QJsonValue &unitPrice, const QJsonValue &quantity, const QDateTime &at)
{
    const QJsonObject f = farmer(farmerId);
    if (f.isEmpty())
        return {};
    // Starts from 1, so an empty list gives id 1. Otherwise the id is one above the current
    // maximum.
    qint64 id = 1;
    for (const QJsonValue &v : farmerRequests)
        id = std::max(id, v.toObject().value(QStringLiteral("id")).toInteger() + 1);
    // Converted to UTC, so the stamps match whatever zone `at` carries.
    const QString when = at.toUTC().toString(Qt::ISODate);
    QJsonObject request{{QStringLiteral("id"), id},
                        {QStringLiteral("farmer_id"), farmerId},
                        {QStringLiteral("farmer_first_name"), f.value(QStringLiteral("first_name"))},
                        {QStringLiteral("farmer_last_name"), f.value(QStringLiteral("last_name"))},
                        {QStringLiteral("farmer_number"), f.value(QStringLiteral("farmer_number"))},
                        {QStringLiteral("product_id"), productId},
                        {QStringLiteral("product_name"), productName},
                        {QStringLiteral("quantity"), quantity},
                        {QStringLiteral("approved_price"), QJsonValue::Null},
                        {QStringLiteral("status"), QStringLiteral("pending")},
                        {QStringLiteral("created_at"), when},
                        {QStringLiteral("updated_at"), when},
                        {QStringLiteral("history"), QJsonArray{}}};
    // Only an undefined value leaves the key out; a null unitPrice is stored as null.
    if (!unitPrice.isUndefined())
        request.insert(QStringLiteral("product_unit_price"), unitPrice);
    // Must be in the list before addRequestHistory, which looks it up by id. That call adds the
    // "pending" entry with null staff names and sets status and updated_at again to the same
    // values.
    farmerRequests.prepend(request);
    addRequestHistory(id, QStringLiteral("pending"), at);
    // Re-read so the returned copy includes the first history entry.
    return farmerRequest(id);
}

bool DevData::addRequestHistory(qint64 id, const QString &newStatus, const QDateTime &at, const QString &staffFirstName,
                                const QString &staffLastName)
{
    const qsizetype index = indexOfRequest(id);
    if (index < 0)
        return false;
    const auto nameOrNull = [](const QString &name) {
        return name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(name);
    };
    const QString when = at.toUTC().toString(Qt::ISODate);
    // Array elements are values, so the request and its history are copied out, changed and stored
    // back at the same index.
    QJsonObject request = farmerRequests[index].toObject();
    QJsonArray history = request.value(QStringLiteral("history")).toArray();
    history.append(QJsonObject{{QStringLiteral("new_status"), newStatus},
                               {QStringLiteral("created_at"), when},
                               {QStringLiteral("staff_first_name"), nameOrNull(staffFirstName)},
                               {QStringLiteral("staff_last_name"), nameOrNull(staffLastName)}});
    request.insert(QStringLiteral("history"), history);
    request.insert(QStringLiteral("status"), newStatus);
    request.insert(QStringLiteral("updated_at"), when);
    farmerRequests[index] = request;
    return true;
}

// Rebuilt from `employees` on every call, matching role_name "rider" in any case. Only the five
// keys present are copied, so an employee without a phone has no "phone" here either.
QJsonArray DevData::riders() const
{
    QJsonArray out;
    for (const QJsonValue &v : employees) {
        const QJsonObject e = v.toObject();
        if (e.value(QStringLiteral("role_name")).toString().compare(QLatin1String("rider"), Qt::CaseInsensitive) != 0)
            continue;
        QJsonObject r;
        for (const char *key : {"id", "first_name", "last_name", "email", "phone"})
            if (e.contains(QLatin1String(key)))
                r.insert(QLatin1String(key), e.value(QLatin1String(key)));
        out.append(r);
    }
    return out;
}

// Builds the whole rider list on every lookup.
QJsonObject DevData::rider(qint64 id) const { return findById(riders(), id); }

bool DevData::bookCollection(QJsonObject collection)
{
    const QString uuid = collection.value(QStringLiteral("uuid")).toString();
    // A missing or empty uuid skips the duplicate check, so every such call books a new row.
    if (!uuid.isEmpty()) {
        if (receivedUuids.contains(uuid))
            return false;
        // The uuid is recorded before the row is stored, so a repeat of it is refused from now on.
        receivedUuids.insert(uuid);
    }
    // Any id or status the caller sent is replaced.
    collection.insert(QStringLiteral("id"), nextCollectionId++);
    collection.insert(QStringLiteral("status"), QStringLiteral("completed"));
    collections.prepend(collection);
    // Called after the row is stored, with the version that has its id and status.
    if (onBooked)
        onBooked(collection);
    return true;
}

} // namespace devserver
