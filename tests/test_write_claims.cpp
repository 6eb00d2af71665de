// Every write the client sends for a record is held by that record until its outcome (WritesInFlight),
// whichever session is signed in meanwhile:
// - a write still on the wire at a sign-out holds its record in the next session: its control on a fresh
//   page is busy and sends nothing, and the list shows the outcome once it arrives;
// - a walk over every write of the API services, each sent the way the program sends it, checks that its
//   record is claimed at the moment the write leaves (the HTTP helper's write watch);
// - a scan of the services' sources finds every function that sends a write, so that one added later
//   without a case in the walk (and so without a proven claim) fails here.
//
// Exempt from the walk: the session's own calls (sign-in, its second factor, token refresh, sign-out and
// password recovery), which write no record a page shows. The offline queue's replays (SyncService) send
// the collection creates walked here outside any page: each queued record goes under its own idempotency
// key ("uuid"), one replay at a time, after the claim of the form that queued it has ended.
#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "controllers/farmer/farmer_inventory_controller.h"
#include "controllers/manager/manager_farmer_controller.h"
#include "controllers/manager/manager_finance_controller.h"
#include "controllers/manager/manager_inventory_controller.h"
#include "controllers/manager/manager_operations_controller.h"
#include "controllers/manager/manager_pricing_controller.h"
#include "controllers/manager/manager_riders_controller.h"
#include "controllers/manager/manager_staff_controller.h"
#include "controllers/rider/rider_collections_controller.h"
#include "controllers/writes_in_flight.h"
#include "logistics_fixture.h"
#include "offline_road.h"
#include "platform/router.h"
#include "routes/app_pages.h"
#include "screens/manager/inventory/inventory_page.h"
#include "utils/http_helper.h"
#include "widgets/page_writes.h"

using namespace zembora;

namespace {

// --- The scan of the services' sources ---

// Blanks comments and string literals (keeping line breaks) so that neither can look like code.
QString codeOnly(const QString &source)
{
    static const QRegularExpression noise(QStringLiteral("//[^\\n]*|/\\*.*?\\*/|R\"(\\w*)\\(.*?\\)\\1\"|\"(?:\\\\.|[^\"\\\\\\n])*\"|'(?:\\\\.|[^'\\\\\\n])*'"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QString out = source;
    QRegularExpressionMatchIterator it = noise.globalMatch(source);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
            if (out.at(i) != QLatin1Char('\n'))
                out[i] = QLatin1Char(' ');
    }
    return out;
}

struct Function {
    QString name; // "Class::name" inside a class or for an out-of-class member, otherwise "name"
    QString body;
};

// The functions defined in `code` between `from` and `to`, inside namespaces and class bodies too.
void collectFunctions(const QString &code, qsizetype from, qsizetype to, const QString &className, QList<Function> &out)
{
    static const QRegularExpression scope(QStringLiteral("\\bnamespace\\b"));
    static const QRegularExpression classHead(QStringLiteral("\\b(?:class|struct)\\s+(\\w+)[^(]*$"));
    static const QRegularExpression nameHead(QStringLiteral("([A-Za-z_][\\w:]*)\\s*\\("));
    qsizetype boundary = from;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char(';') || c == QLatin1Char('}')) {
            boundary = i + 1;
            continue;
        }
        if (c != QLatin1Char('{'))
            continue;
        qsizetype end = i + 1;
        for (int depth = 1; end < to && depth > 0; ++end) {
            if (code.at(end) == QLatin1Char('{'))
                ++depth;
            else if (code.at(end) == QLatin1Char('}'))
                --depth;
        }
        const QString head = code.mid(boundary, i - boundary).simplified();
        if (scope.match(head).hasMatch()) {
            collectFunctions(code, i + 1, end - 1, className, out);
        } else if (const QRegularExpressionMatch m = classHead.match(head); m.hasMatch()) {
            collectFunctions(code, i + 1, end - 1, m.captured(1), out);
        } else if (const QRegularExpressionMatch n = nameHead.match(head); n.hasMatch()) {
            QString name = n.captured(1);
            if (!name.contains(QLatin1String("::")) && !className.isEmpty())
                name = className + QLatin1String("::") + name;
            out.append({name.section(QLatin1String("::"), -2), code.mid(i + 1, end - i - 2)});
        }
        i = end - 1;
        boundary = end;
    }
}

// The functions (by the names of `functions`) that send a write: those that call one of `writes`, or a
// function found to send one, at any depth. A call is a name followed by "(", except the registry's put.
QStringList writingFunctions(const QList<Function> &functions, QStringList writes)
{
    QStringList found;
    for (bool more = true; more;) {
        more = false;
        const QRegularExpression call(QStringLiteral("(?<!instance\\(\\)\\.)\\b(?:%1)\\s*\\(").arg(writes.join(QLatin1Char('|'))));
        for (const Function &f : functions) {
            if (found.contains(f.name) || !call.match(f.body).hasMatch())
                continue;
            found.append(f.name);
            const QString bare = f.name.section(QLatin1String("::"), -1);
            if (!writes.contains(bare))
                writes.append(bare);
            more = true;
        }
    }
    found.sort();
    return found;
}

QString readSource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The HTTP helper's operations that send a write: each of its requests but get (and the private send).
QStringList helperWrites()
{
    const QString header = codeOnly(readSource(QStringLiteral(ZEMBORA_SOURCE_DIR "/app/src/utils/http_helper.h")));
    static const QRegularExpression operation(QStringLiteral("QCoro::Task<HttpResponse>\\s+(\\w+)\\s*\\("));
    QStringList out;
    for (QRegularExpressionMatchIterator it = operation.globalMatch(header); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (name != QLatin1String("get") && name != QLatin1String("send"))
            out.append(name);
    }
    return out;
}

// "Service::function" of every API service function that sends a write.
QStringList serviceWrites()
{
    QList<Function> functions;
    QDirIterator files(QStringLiteral(ZEMBORA_SOURCE_DIR "/app/src/api_service"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")});
    while (files.hasNext()) {
        const QString code = codeOnly(readSource(files.next()));
        collectFunctions(code, 0, code.size(), {}, functions);
    }
    QStringList out;
    for (const QString &name : writingFunctions(functions, helperWrites()))
        if (name.section(QLatin1String("::"), 0, 0).endsWith(QLatin1String("ApiService")))
            out.append(name);
    return out;
}

// --- The walk ---

const QByteArray kDone = R"({"success":true,"message":"Done","data":{"id":99}})";
const QByteArray kStaffBody = R"({"first_name":"Amina","last_name":"Odhiambo","role_id":3})";

// One write of the program: the service function it sends, the request, the record it must hold while it
// runs, and how the program starts it (the controller it makes, which the case keeps until its end).
struct WriteCase {
    QString sends;
    QString request; // "METHOD /path"
    QString kind;
    qint64 id = 0;
    std::function<QObject *()> start;
};

std::shared_ptr<OrderedJsonObject> collection(const OrderedJsonObject &record)
{
    return std::make_shared<OrderedJsonObject>(record);
}

const QMap<QString, WriteCase> &writeCases()
{
    using namespace writekind;
    static const QString m = QStringLiteral(" /api/staff/manager/");
    static const QMap<QString, WriteCase> cases{
        {"farmer create", {"ManagerFarmerApiService::createFarmer", "POST" + m + "farmers", kFarmer, 0,
                           [] { auto *c = new ManagerFarmerController; c->createFarmer("{}"); return c; }}},
        {"farmer edit", {"ManagerFarmerApiService::updateFarmer", "PUT" + m + "farmers/3", kFarmer, 3,
                         [] { auto *c = new ManagerFarmerController; c->updateFarmer(3, "{}"); return c; }}},
        {"farmer delete", {"ManagerFarmerApiService::deleteFarmer", "DELETE" + m + "farmers/3", kFarmer, 3,
                           [] { auto *c = new ManagerFarmerController; c->deleteFarmer(3); return c; }}},
        {"request decision", {"ManagerFarmerApiService::updateFarmerRequestStatus", "PUT" + m + "farmer-requests/5/status",
                              kProductRequest, 5,
                              [] { auto *c = new ManagerFarmerController; c->updateRequestStatus(5, "rejected"); return c; }}},
        {"staff create", {"ManagerStaffApiService::createStaff", "POST" + m + "employees", kStaff, 0,
                          [] { auto *c = new ManagerStaffController; c->createStaff(kStaffBody); return c; }}},
        {"staff edit", {"ManagerStaffApiService::updateStaff", "PUT" + m + "employees/4", kEmployee, 4,
                        [] { auto *c = new ManagerStaffController; c->updateStaff(4, kStaffBody); return c; }}},
        {"staff delete", {"ManagerStaffApiService::deleteStaff", "DELETE" + m + "employees/4", kEmployee, 4,
                          [] { auto *c = new ManagerStaffController; c->deleteStaff(4); return c; }}},
        {"rider create", {"ManagerStaffApiService::createStaff", "POST" + m + "employees", kRider, 0,
                          [] { auto *c = new ManagerRidersController; c->createRider(kStaffBody); return c; }}},
        {"rider edit", {"ManagerStaffApiService::updateStaff", "PUT" + m + "employees/3", kEmployee, 3,
                        [] { auto *c = new ManagerRidersController; c->updateRider(3, kStaffBody); return c; }}},
        {"rider delete", {"ManagerStaffApiService::deleteStaff", "DELETE" + m + "employees/3", kEmployee, 3,
                          [] { auto *c = new ManagerRidersController; c->deleteRider(3); return c; }}},
        {"route create", {"ManagerLogisticsApiService::createRoute", "POST" + m + "routes", kRoute, 0,
                          [] { auto *c = new ManagerLogisticsController; c->createRoute("{}"); return c; }}},
        {"route edit", {"ManagerLogisticsApiService::updateRoute", "PUT" + m + "routes/2", kRoute, 2,
                        [] { auto *c = new ManagerLogisticsController; c->updateRoute(2, "{}"); return c; }}},
        {"route delete", {"ManagerLogisticsApiService::deleteRoute", "DELETE" + m + "routes/2", kRoute, 2,
                          [] { auto *c = new ManagerLogisticsController; c->deleteRoute(2); return c; }}},
        {"centre create", {"ManagerLogisticsApiService::createCollectionCenter", "POST" + m + "collection-centers", kCenter, 0,
                           [] { auto *c = new ManagerLogisticsController; c->createCollectionCenter("{}"); return c; }}},
        {"centre edit", {"ManagerLogisticsApiService::updateCollectionCenter", "PUT" + m + "collection-centers/2", kCenter, 2,
                         [] { auto *c = new ManagerLogisticsController; c->updateCollectionCenter(2, "{}"); return c; }}},
        {"centre delete", {"ManagerLogisticsApiService::deleteCollectionCenter", "DELETE" + m + "collection-centers/2", kCenter, 2,
                           [] { auto *c = new ManagerLogisticsController; c->deleteCollectionCenter(2); return c; }}},
        {"product create", {"ManagerInventoryApiService::createProduct", "POST" + m + "products", kProduct, 0,
                            [] { auto *c = new ManagerInventoryController; c->createProduct("{}"); return c; }}},
        {"product edit", {"ManagerInventoryApiService::updateProduct", "PUT" + m + "products/6", kProduct, 6,
                          [] { auto *c = new ManagerInventoryController; c->updateProduct(6, "{}"); return c; }}},
        {"product delete", {"ManagerInventoryApiService::deleteProduct", "DELETE" + m + "products/6", kProduct, 6,
                            [] { auto *c = new ManagerInventoryController; c->deleteProduct(6); return c; }}},
        {"supplier create", {"ManagerInventoryApiService::createSupplier", "POST" + m + "suppliers", kSupplier, 0,
                             [] { auto *c = new ManagerInventoryController; c->createSupplier("{}"); return c; }}},
        {"supplier edit", {"ManagerInventoryApiService::updateSupplier", "PUT" + m + "suppliers/10", kSupplier, 10,
                           [] { auto *c = new ManagerInventoryController; c->updateSupplier(10, "{}"); return c; }}},
        {"supplier delete", {"ManagerInventoryApiService::deleteSupplier", "DELETE" + m + "suppliers/10", kSupplier, 10,
                             [] { auto *c = new ManagerInventoryController; c->deleteSupplier(10); return c; }}},
        {"purchase order create", {"ManagerInventoryApiService::createPurchaseOrder", "POST" + m + "purchase-orders",
                                   kPurchaseOrder, 0,
                                   [] { auto *c = new ManagerInventoryController; c->createTransaction("{}"); return c; }}},
        {"purchase order fulfilment", {"ManagerInventoryApiService::fulfillPurchaseOrder",
                                       "POST" + m + "purchase-orders/30/fulfill", kPurchaseOrder, 30,
                                       [] { auto *c = new ManagerInventoryController; c->fulfillPurchaseOrder(30); return c; }}},
        {"deduction", {"ManagerFinanceApiService::createDeduction", "POST" + m + "deductions", kDeduction, 0,
                       [] { auto *c = new ManagerFinanceController; c->addDeduction({{"farmer_id", 2}}); return c; }}},
        {"loan", {"ManagerFinanceApiService::createLoan", "POST" + m + "loans", kLoan, 0,
                  [] { auto *c = new ManagerFinanceController; c->issueLoan({{"farmer_id", 2}}); return c; }}},
        {"price", {"ManagerPricingApiService::setNewPrice", "POST" + m + "milk-prices", kPrice, 0,
                   [] { auto *c = new ManagerPricingController; c->setNewPrice("2026-12-20", 52.5); return c; }}},
        {"product request", {"FarmerInventoryApiService::createRequest", "POST /api/farmer/requests", kProductRequest, 0,
                             [] { auto *c = new FarmerInventoryController; c->createRequest(7, 2); return c; }}},
        {"manager's collection", {"ManagerOperationsApiService::recordCollection", "POST" + m + "collections", kCollection, 0,
                                  [] {
                                      auto *c = new ManagerOperationsController;
                                      c->recordCollection(collection(test::OfflineRoad::managerRecord("walk-1")));
                                      return c;
                                  }}},
        {"rider's collection", {"RiderCollectionsApiService::recordCollection", "POST /api/staff/rider/collections",
                                kCollection, 0, [] {
                                    auto *c = new RiderCollectionsController;
                                    c->recordCollection(collection(test::OfflineRoad::riderRecord("walk-2")));
                                    return c;
                                }}},
    };
    return cases;
}

// The service functions that send a write without a record of a page: the session's own calls.
const QStringList &exemptWrites()
{
    static const QStringList names{"AuthApiService::forgotPassword", "AuthApiService::login",
                                   "AuthApiService::logout",         "AuthApiService::refreshToken",
                                   "AuthApiService::resendMfa",      "AuthApiService::resetPassword",
                                   "AuthApiService::verifyMfa"};
    return names;
}

// --- The sign-out ---

// The next request of a path, handled only when the test releases it (DevServer::releaseHeld).
devserver::Fault heldAnswer()
{
    return {devserver::Fault::None, 200, {}, 0, 1, 0, true};
}

} // namespace

class TestWriteClaims : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LogisticsFixture> f;
    QPointer<RouterOutlet> outlet;

    // The window with the shell's outlet following the location, showing `location`, signed in.
    void open(const QString &location, int width = 1280)
    {
        f = std::make_unique<test::LogisticsFixture>(width, 800);
        DialogHost::current()->beginSession();
        Router::instance().reset();
        Router::instance().install(AppPages::routes());
        outlet = new RouterOutlet(f->window.get());
        f->window->layout()->addWidget(outlet);
        connect(&Router::instance(), &Router::locationChanged, outlet,
                [o = outlet.data()] { o->show(Router::instance().location()); });
        Router::instance().push(location);
    }
    // The visible controls named `name` of the page shown.
    QList<QAbstractButton *> controls(const QString &name) const
    {
        QList<QAbstractButton *> out;
        if (outlet && outlet->page())
            for (QAbstractButton *b : outlet->page()->findChildren<QAbstractButton *>(name))
                if (b->isVisible())
                    out.append(b);
        return out;
    }
    // Presses `name` in the topmost dialog once it shows there.
    void pressInDialog(const QString &name)
    {
        const auto button = [name]() -> QAbstractButton * {
            DialogRoute *top = DialogHost::current()->topmost();
            return top && top->isOpen() ? test::findNamed<QAbstractButton>(top->content(), name) : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(button(), 10000);
        button()->click();
    }
    // The controller, when it exists, of the list the page at `location` shows.
    template <class T>
    static T *existing()
    {
        return Registry::instance().hasInstance<T>() ? Registry::instance().find<T>() : nullptr;
    }
    static QObject *listController(const QString &location)
    {
        if (location.endsWith(QLatin1String("/requests")))
            return existing<ManagerFarmerController>();
        if (location.startsWith(QLatin1String("/manager/inventory")))
            return existing<ManagerInventoryController>();
        if (location.endsWith(QLatin1String("/riders")))
            return existing<ManagerRidersController>();
        return existing<ManagerStaffController>();
    }
    // The status of record `id` in the list of the page at `location` ("" for a record without one), or
    // "-" while that list does not show the record.
    static QString shownStatus(const QString &location, qint64 id)
    {
        QObject *controller = listController(location);
        QList<QJsonObject> rows;
        QList<StaffModel> members;
        if (auto *farmers = qobject_cast<ManagerFarmerController *>(controller))
            rows = farmers->requests();
        else if (auto *inventory = qobject_cast<ManagerInventoryController *>(controller))
            rows = inventory->purchaseOrders();
        else if (auto *riders = qobject_cast<ManagerRidersController *>(controller))
            members = riders->riders();
        else if (auto *staff = qobject_cast<ManagerStaffController *>(controller))
            members = staff->staffList();
        for (const QJsonObject &row : std::as_const(rows))
            if (row.value(QLatin1String("id")).toInteger() == id)
                return row.value(QLatin1String("status")).toString();
        for (const StaffModel &member : std::as_const(members))
            if (member.id == id)
                return QString();
        return QStringLiteral("-");
    }

private slots:
    void cleanup()
    {
        HttpHelper::setWriteWatch({});
        f.reset();
        Router::instance().reset();
    }

    // A write on the wire when the user signs out: after signing in again, a fresh page (and controller)
    // shows the record's control busy and disabled, and pressing it sends nothing; once the answer comes
    // the list shows its outcome, with nothing shown for the ended session. One request in all.
    void aWriteHeldAcrossASignOutIsSentOnce_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("confirm"); // what is pressed in the dialogs the control opens
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path"); // %1: the record's id
        QTest::addColumn<QString>("outcome"); // the record's status shown after the answer; "-": gone
        QTest::newRow("request decision") << "/manager/inventory/requests" << 1280 << "updateButton"
                                          << QStringList{"choice_rejected", "confirmButton"} << "PUT"
                                          << "/api/staff/manager/farmer-requests/%1/status" << "rejected";
        QTest::newRow("purchase order fulfilment")
            << "/manager/inventory/purchase-orders" << 1280 << "fulfillButton" << QStringList{"confirmDelete"} << "POST"
            << "/api/staff/manager/purchase-orders/%1/fulfill" << "fulfilled";
        QTest::newRow("rider delete, cards") << "/manager/logistics/riders" << 400 << "deleteButton" << QStringList{"confirmDelete"}
                                      << "DELETE" << "/api/staff/manager/employees/%1" << "-";
        QTest::newRow("staff delete") << "/manager/staff" << 1280 << "deleteButton" << QStringList{"confirmDelete"} << "DELETE"
                                      << "/api/staff/manager/employees/%1" << "-";
    }
    void aWriteHeldAcrossASignOutIsSentOnce()
    {
        QFETCH(QString, location);
        QFETCH(int, width);
        QFETCH(QString, control);
        QFETCH(QStringList, confirm);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, outcome);
        open(location, width);
        DialogHost *host = DialogHost::current();
        const auto enabled = [&]() -> QAbstractButton * {
            for (QAbstractButton *b : controls(control))
                if (b->isEnabled())
                    return b;
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(enabled(), 20000);
        QTest::qWait(200); // the page's other start-up loads
        const QRegularExpression sent(QRegularExpression::anchoredPattern(path.arg(QStringLiteral("(\\d+)"))));
        const auto sends = [&] {
            QList<qint64> ids;
            for (const devserver::Request &r : f->server().requestLog())
                if (const QRegularExpressionMatch m = sent.match(r.path); r.method == method && m.hasMatch())
                    ids.append(m.captured(1).toLongLong());
            return ids;
        };
        // The record is known once its request arrives: each write of the kind is handled only when released.
        QObject watching;
        connect(&f->server(), &devserver::DevServer::requestReceived, &watching, [&](const QString &m, const QString &p) {
            if (m == method && sent.match(p).hasMatch())
                f->server().setFault(p, heldAnswer());
        });
        enabled()->click();
        for (const QString &step : confirm)
            pressInDialog(step);
        QTRY_COMPARE_WITH_TIMEOUT(sends().size(), 1, 20000);
        const qint64 id = sends().first();
        QTRY_VERIFY_WITH_TIMEOUT(f->server().heldCount() == 1, 20000);
        const QPointer<QObject> before = listController(location);
        QVERIFY(before);

        host->endSession();
        host->beginSession();
        const QString elsewhere = QStringLiteral("/manager/pricing");
        Router::instance().push(elsewhere);
        QTRY_COMPARE(outlet->shownLocation(), elsewhere);
        QTRY_VERIFY(!before); // the page's controller went with it
        Router::instance().push(location);
        QTRY_COMPARE(outlet->shownLocation(), location);
        const auto held = [&]() -> QAbstractButton * {
            for (QAbstractButton *b : controls(control))
                if (PageWrites::isRecordHeld(b))
                    return b;
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(held(), 20000);
        QVERIFY(!held()->isEnabled());
        QVERIFY(PageWrites::showsBusySign(held()));
        QMetaObject::invokeMethod(held(), "clicked", Q_ARG(bool, false));
        QTest::qWait(100);
        QVERIFY(!host->isDialogOpen());

        f->server().releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(shownStatus(location, id), outcome, 20000);
        QTRY_VERIFY(!held());
        QTest::qWait(100);
        QCOMPARE(sends(), QList<qint64>{id});
        QCOMPARE(f->dialogs(), QStringList());
        QVERIFY(!host->isDialogOpen());
        host->endSession();
    }

    // Each write the program sends leaves while its record is claimed, and it is the only request the
    // write sends.
    void everyWriteLeavesHeldByItsRecord_data()
    {
        QTest::addColumn<QString>("name");
        for (auto it = writeCases().cbegin(); it != writeCases().cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void everyWriteLeavesHeldByItsRecord()
    {
        QFETCH(QString, name);
        const WriteCase &write = writeCases()[name];
        test::OfflineRoad road;
        road.signIn();
        road.checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road.sync->isOnline() && !road.sync->isSyncing(), 10000);
        test::DialogWindow window;
        DialogHost::current()->beginSession();
        RouteScope scope;
        road.server().setFault(write.request.section(QLatin1Char(' '), 1), {devserver::Fault::Status, 200, kDone});
        WritesInFlight *writes = WritesInFlight::instance();
        QStringList left;
        HttpHelper::setWriteWatch([&](const QByteArray &method, const QString &path) {
            left.append(QString::fromLatin1(method) + QLatin1Char(' ') + path
                        + (writes->isHeld(write.kind, write.id) ? QStringLiteral(", held") : QStringLiteral(", not held")));
        });

        std::unique_ptr<QObject> controller(write.start());
        QTRY_VERIFY_WITH_TIMEOUT(!left.isEmpty() && !writes->isHeld(write.kind, write.id), 20000);
        QTest::qWait(100);
        HttpHelper::setWriteWatch({});
        QCOMPARE(left, QStringList{write.request + QStringLiteral(", held")});
        window.host->endSession();
    }

    // Every function of the API services that sends a write is walked above (or is one of the session's
    // own calls), and each name there is such a function: a write added without a case fails here.
    void everyServiceWriteIsWalked()
    {
        QStringList walked = exemptWrites();
        for (const WriteCase &write : writeCases())
            walked.append(write.sends);
        walked.removeDuplicates();
        walked.sort();
        const QStringList found = serviceWrites();
        for (const QString &name : found)
            QVERIFY2(walked.contains(name), qPrintable(name + QStringLiteral(" sends a write that no case of the walk sends: "
                                                                          "add one (its controller must claim the record)")));
        for (const QString &name : walked)
            QVERIFY2(found.contains(name), qPrintable(name + QStringLiteral(" is named in the walk but sends no write")));
    }

    // The scan finds writes sent through helpers at any depth, and nothing else.
    void scanFindsWritesThroughHelpers_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("direct") << "QCoro::Task<void> AService::send(QByteArray b) const\n{\n"
                                   "    co_await m_http.postJsonText(kPath, b); // put(\n}\n"
                                << QStringList{"AService::send"};
        QTest::newRow("through helpers")
            << "namespace z {\nnamespace {\nQCoro::Task<void> post(HttpHelper h) { co_await h.deleteRequest(p); }\n"
               "QCoro::Task<void> twice(HttpHelper h) { co_await post(h); }\n}\n"
               "QCoro::Task<void> AService::drop(qint64 id) const { return twice(m_http); }\n"
               "QCoro::Task<Page> AService::list() const { return getPage(m_http, \"post(\"); }\n}\n"
            << QStringList{"AService::drop", "post", "twice"};
        QTest::newRow("inline in a class") << "class BService {\npublic:\n    QCoro::Task<void> set() const { return m_http.put(p, {}); }\n"
                                              "    QCoro::Task<Page> get() const { return m_http.get(p); }\n};\n"
                                           << QStringList{"BService::set"};
        QTest::newRow("the registry's put") << "CService registered() { return *Registry::instance().put(std::make_unique<C>()); }\n"
                                            << QStringList{};
    }
    void scanFindsWritesThroughHelpers()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, writes);
        QList<Function> functions;
        const QString code = codeOnly(source);
        collectFunctions(code, 0, code.size(), {}, functions);
        QCOMPARE(writingFunctions(functions, helperWrites()), writes);
    }
};

ZEMBORA_TEST_MAIN(TestWriteClaims)
#include "test_write_claims.moc"
