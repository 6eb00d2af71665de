// The employee data: the employee and role records, the staff and riders controllers on the development
// backend (requests, the rider role of creates and updates, the details loads) and its employee endpoints.
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "controllers/manager/manager_riders_controller.h"
#include "controllers/manager/manager_staff_controller.h"
#include "dev_data.h"
#include "staff_fixture.h"
#include "task_outcome.h"

using namespace zembora;
using test::jsonText;
using test::kEmployeesPath;
using test::kRolesPath;

namespace {

QString orNone(const std::optional<QString> &v)
{
    return v.value_or(QStringLiteral("<none>"));
}

// QJsonDocument::object() returns an empty object when the body is not a JSON object, so role_id
// then reads as undefined.
QJsonObject bodyOf(const devserver::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// Each slot builds a fresh StaffFixture in f, and cleanup destroys it. Faults, the request log and
// the controllers therefore never carry over from one slot to the next.
class TestStaffData : public QObject {
    Q_OBJECT

    std::unique_ptr<test::StaffFixture> f;

private slots:
    // Runs after every slot, including failed ones, so a fault set by a failing slot goes with its
    // fixture.
    void cleanup() { f.reset(); }

    // --- Records ---------------------------------------------------------------------------------------

    void records_data()
    {
        QTest::addColumn<QByteArray>("json");
        // When "fails" is true, StaffModel::fromJson must throw TypeError, and the expected
        // columns of that row are never read.
        QTest::addColumn<bool>("fails");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("roleName");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("fullName");
        // An empty object gives the defaults: id 0, status "Pending", role name "Staff", no phone,
        // and an empty full name. The "nulls" row shows that null is read the same way as a
        // missing key.
        QTest::newRow("empty") << jsonText("{}") << false << qint64(0) << "Pending" << "Staff" << "<none>" << "";
        QTest::newRow("nulls") << jsonText("{'id':null,'status':null,'role_name':null,'phone':null}") << false << qint64(0)
                               << "Pending" << "Staff" << "<none>" << "";
        // A numeric phone of 712345678 becomes the text "712345678" with no leading zero added. A
        // phone given as text, "0712345678", is kept as it is.
        QTest::newRow("phone number") << jsonText("{'id':3,'phone':712345678}") << false << qint64(3) << "Pending" << "Staff"
                                      << "712345678" << "";
        QTest::newRow("phone text") << jsonText("{'phone':'0712345678','status':'active'}") << false << qint64(0) << "active"
                                    << "Staff" << "0712345678" << "";
        QTest::newRow("no last name") << jsonText("{'first_name':'Amina','role_name':'Rider'}") << false << qint64(0)
                                      << "Pending" << "Rider" << "<none>" << "Amina";
        // " Amina" and "Otieno " give "Amina Otieno": each part is trimmed, and the two are joined
        // by one space.
        QTest::newRow("both names") << jsonText("{'first_name':' Amina','last_name':'Otieno '}") << false << qint64(0)
                                    << "Pending" << "Staff" << "<none>" << "Amina Otieno";
        // A wrong type is an error, not a default: status as a number, id as text, or role_id as
        // the fraction 2.5 each throw.
        QTest::newRow("status a number") << jsonText("{'status':1}") << true << qint64(0) << "" << "" << "" << "";
        QTest::newRow("id a text") << jsonText("{'id':'7'}") << true << qint64(0) << "" << "" << "" << "";
        QTest::newRow("role id a fraction") << jsonText("{'role_id':2.5}") << true << qint64(0) << "" << "" << "" << "";
    }
    void records()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        // Failing rows return right after the throw check, so QTEST never reads their placeholder
        // columns.
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(TypeError, StaffModel::fromJson(object));
            return;
        }
        const StaffModel s = StaffModel::fromJson(object);
        QTEST(s.id, "id");
        QTEST(s.status, "status");
        QTEST(s.roleName, "roleName");
        QTEST(orNone(s.phone), "phone");
        QTEST(s.fullName(), "fullName");
    }

    void aBadRowFailsThePageAndStoresNothing()
    {
        f = std::make_unique<test::StaffFixture>();
        ManagerRidersController *c = f->loadedRiders();
        const QList<StaffModel> before = c->riders();
        // Page 2 holds one good row (id 40) and one bad row (status 1). The whole page must be
        // rejected, so row 40 is not added either.
        f->server().setFault(kEmployeesPath, {devserver::Fault::Status, 200,
                                              jsonText("{'data':[{'id':40,'first_name':'Ok'},{'id':41,'status':1}],"
                                                       "'pagination':{'page':2,'total':9,'totalPages':2}}"),
                                              0, 1});
        c->fetchNextPage();
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs().size(), 1, 20000);
        QVERIFY(f->dialogs().first().startsWith(QStringLiteral("Error|Failed to fetch riders: ")));
        // After the failed page the riders, the current page (still 1) and the loading flag are
        // back where they were before fetchNextPage.
        QCOMPARE(c->riders(), before);
        QCOMPARE(c->currentPage(), 1);
        QVERIFY(!c->isLoading());
    }

    void rolesOfTheWrongShapeLeaveTheRolesAndClearTheFlag_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("element not an object") << jsonText("{'data':[{'id':9,'name':'Driver'},'Rider']}");
        QTest::newRow("id a text") << jsonText("{'data':[{'id':'9','name':'Driver'}]}");
        QTest::newRow("name a number") << jsonText("{'data':[{'id':9,'name':7}]}");
    }
    // Each reply is valid JSON of the wrong shape. The load finishes without an error and without
    // a dialog, keeps the 5 roles already loaded, and clears its loading flag.
    void rolesOfTheWrongShapeLeaveTheRolesAndClearTheFlag()
    {
        QFETCH(QByteArray, reply);
        f = std::make_unique<test::StaffFixture>();
        ManagerStaffController *c = f->loadedStaff();
        const QList<RoleModel> before = c->roles();
        QCOMPARE(before.size(), 5);
        f->server().setFault(kRolesPath, {devserver::Fault::Status, 200, reply, 0, 1});
        auto load = test::start(c->loadRoles());
        QTRY_VERIFY_WITH_TIMEOUT(load->done, 20000);
        QVERIFY(!load->error);
        QCOMPARE(c->roles(), before);
        QVERIFY(!c->isLoadingRoles());
        QVERIFY(f->dialogs().isEmpty());
    }

    // --- Requests --------------------------------------------------------------------------------------

    void listRequests()
    {
        f = std::make_unique<test::StaffFixture>();
        ManagerRidersController *riders = f->loadedRiders();
        // The riders list asks for page 1 in pages of 5, filtered with role_name=rider, and also
        // fetches the roles once. Its 9 riders make 2 pages of 5.
        QCOMPARE(f->lastQuery(kEmployeesPath), QStringLiteral("page=1&limit=5&role_name=rider"));
        QCOMPARE(f->requests(QStringLiteral("GET"), kRolesPath).size(), 1);
        QCOMPARE(riders->totalItems(), 9);
        QCOMPARE(riders->totalPages(), 2);
        for (const StaffModel &r : riders->riders())
            QCOMPARE(r.roleName, QStringLiteral("Rider"));

        // Changing the page size reloads from page 1 with limit=20, so all 9 riders fit on that
        // one page.
        auto resized = test::start(riders->setPageSize(20));
        QTRY_VERIFY_WITH_TIMEOUT(resized->done, 20000);
        QCOMPARE(f->lastQuery(kEmployeesPath), QStringLiteral("page=1&limit=20&role_name=rider"));
        QCOMPARE(riders->riders().size(), 9);
        QCOMPARE(riders->currentPage(), 1);

        ManagerStaffController *staff = f->loadedStaff();
        // The staff list sends no role filter, so it sees all 20 employees, which make 4 pages of
        // 5.
        QCOMPARE(f->lastQuery(kEmployeesPath), QStringLiteral("page=1&limit=5"));
        QCOMPARE(staff->totalItems(), 20);
        QCOMPARE(staff->totalPages(), 4);
    }

    void theServersPageWins()
    {
        f = std::make_unique<test::StaffFixture>();
        ManagerRidersController *c = f->loadedRiders();
        // The reply claims page 3 of 3 with 11 items. The controller takes its current page and
        // total from this pagination block, not from the page it asked for.
        f->server().setFault(kEmployeesPath, {devserver::Fault::Status, 200,
                                              jsonText("{'data':[{'id':1}],'pagination':{'page':3,'total':11,'totalPages':3}}"),
                                              0, 1});
        auto load = test::start(c->fetchRiders(true));
        QTRY_VERIFY_WITH_TIMEOUT(load->done, 20000);
        QCOMPARE(c->currentPage(), 3);
        QCOMPARE(c->totalItems(), 11);
    }

    void noNetworkIsShownInFull()
    {
        f = std::make_unique<test::StaffFixture>();
        // With the checker offline, creating the riders controller starts a load that fails before
        // any request is sent. The request log must stay empty.
        f->online.setOnline(false);
        f->riders();
        // The dialog shows the full error text after the "Failed to fetch riders: " prefix, with
        // "Exception: " included.
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(),
                                  QStringList{QStringLiteral("Error|Failed to fetch riders: Exception: No internet connection. "
                                                             "Please check your network and try again.")},
                                  20000);
        QVERIFY(f->server().requestLog().isEmpty());
    }

    // --- The rider role --------------------------------------------------------------------------------

    void riderRole_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QByteArray>("body");
        // An undefined "sent" means no write may reach the server and the save must fail. Any
        // other value is the role_id expected in the one write.
        QTest::addColumn<QJsonValue>("sent"); // undefined: nothing sent
        // The create bodies carry the initial password before "role_id"; the update bodies have none.
        const auto body = [](bool update, const char *role) {
            QByteArray text = "{'first_name':'Jo','last_name':'Ke','email':'jo.ke@zembora.dev','phone':'0711111111'";
            if (!update)
                text += ",'initial_password':'pw-1'";
            if (role)
                text += QByteArray(",'role_id':") + role;
            return jsonText((text + "}").constData());
        };
        const QJsonValue nothing(QJsonValue::Undefined);
        // Each of the six cases runs once for a create and once for an update. In the first four
        // the rider role has to be found, and 4 is the role_id expected to be filled in.
        for (const bool update : {false, true}) {
            const char *op = update ? "update" : "create";
            QTest::addRow("%s: roles loaded", op) << update << "loaded" << body(update, "null") << QJsonValue(4);
            QTest::addRow("%s: no key", op) << update << "loaded" << body(update, nullptr) << QJsonValue(4);
            QTest::addRow("%s: roles still loading", op) << update << "loading" << body(update, "null") << QJsonValue(4);
            QTest::addRow("%s: failed load then a good one", op) << update << "failedFirst" << body(update, "null") << QJsonValue(4);
            // With the "none" roles reply there is no rider role to fill in, so nothing is sent.
            // In the next row role_id 2 is given by the form, so it is sent as is even without a
            // rider role.
            QTest::addRow("%s: no rider role", op) << update << "none" << body(update, "null") << nothing;
            QTest::addRow("%s: a role given", op) << update << "none" << body(update, "2") << QJsonValue(2);
        }
    }
    void riderRole()
    {
        QFETCH(bool, update);
        QFETCH(QString, scenario);
        QFETCH(QByteArray, body);
        QFETCH(QJsonValue, sent);
        f = std::make_unique<test::StaffFixture>();
        // The loading case delays the first roles reply by 800 ms. The failedFirst case answers
        // the first roles request with a 500, so a later request must succeed. The none case
        // replies with only "Manager" and "Riders", and "Riders" does not count as the rider role.
        if (scenario == QLatin1String("loading"))
            f->server().setFault(kRolesPath, {devserver::Fault::None, 200, {}, 800, 1});
        else if (scenario == QLatin1String("failedFirst"))
            f->server().setFault(kRolesPath, {devserver::Fault::Status, 500, jsonText("{'message':'down'}"), 0, 1});
        else if (scenario == QLatin1String("none"))
            f->server().setFault(kRolesPath, {devserver::Fault::Status, 200,
                                              jsonText("{'data':[{'id':1,'name':'Manager'},{'id':2,'name':'Riders'}]}"), 0, -1});
        ManagerRidersController *c = f->riders();
        // In the loading case the save starts while the roles are still on their way, and it must
        // still end up with role 4.
        if (scenario != QLatin1String("loading"))
            QTRY_VERIFY_WITH_TIMEOUT(!c->roleList()->isLoading() && !c->isLoading(), 20000);
        // An update is a PUT to employee 2, and a create is a POST to the employees list.
        const QString writePath = update ? kEmployeesPath + QStringLiteral("/2") : kEmployeesPath;
        const QString method = update ? QStringLiteral("PUT") : QStringLiteral("POST");
        auto save = test::start(update ? c->updateRider(2, body) : c->createRider(body));
        QTRY_VERIFY_WITH_TIMEOUT(save->done, 20000);
        const QList<devserver::Request> writes = f->requests(method, writePath);
        if (sent.isUndefined()) {
            QVERIFY(writes.isEmpty());
            QVERIFY(save->error);
            QCOMPARE(AppError::textOf(save->error),
                     QStringLiteral("Exception: Could not find the rider role. Please try again."));
        } else {
            QVERIFY2(!save->error, qPrintable(AppError::textOf(save->error)));
            QCOMPARE(writes.size(), 1);
            QCOMPARE(bodyOf(writes.first()).value(QStringLiteral("role_id")), sent);
            // The member order stays as the form wrote it, "role_id" last.
            QVERIFY(writes.first().body.endsWith(",\"role_id\":" + QByteArray::number(sent.toInteger()) + "}"));
        }
        // Whatever the outcome, the save leaves the loading flag cleared and opens no dialog.
        QVERIFY(!c->isLoading());
        QVERIFY(f->dialogs().isEmpty());
    }

    void staffWritesReloadPageOne()
    {
        f = std::make_unique<test::StaffFixture>();
        ManagerStaffController *c = f->loadedStaff();
        // Moves to page 3 first, so the reload to page 1 after the create below can be seen.
        auto next = test::start(c->fetchPage(3));
        QTRY_VERIFY_WITH_TIMEOUT(next->done && c->currentPage() == 3, 20000);
        const QByteArray body = ManagerStaffController::staffBody(QStringLiteral(" Jo "), QStringLiteral("Ke"),
                                                                  QStringLiteral(" jo@zembora.dev "), QStringLiteral("0711111111"),
                                                                  QStringLiteral("pw-1"), 2);
        QCOMPARE(body, jsonText("{'first_name':'Jo','last_name':'Ke','email':'jo@zembora.dev','phone':'0711111111',"
                                "'initial_password':'pw-1','role_id':2}"));
        auto create = test::start(c->createStaff(body));
        QTRY_VERIFY_WITH_TIMEOUT(create->done, 20000);
        QVERIFY(!create->error);
        // A successful create reloads page 1, and the total goes from 20 to 21.
        QCOMPARE(c->currentPage(), 1);
        QCOMPARE(c->totalItems(), 21);

        // A taken e-mail: the server's message, nothing reloaded.
        const int gets = f->requests(QStringLiteral("GET"), kEmployeesPath).size();
        auto again = test::start(c->createStaff(body));
        QTRY_VERIFY_WITH_TIMEOUT(again->done, 20000);
        QCOMPARE(AppError::textOf(again->error), QStringLiteral("Exception: Email already exists"));
        QCOMPARE(f->requests(QStringLiteral("GET"), kEmployeesPath).size(), gets);
        QVERIFY(!c->isLoading());

        // The edit body has no password.
        QCOMPARE(ManagerStaffController::staffBody(QStringLiteral("Jo"), QStringLiteral("Ke"), QStringLiteral("jo@zembora.dev"),
                                                   QStringLiteral("0711111111"), std::nullopt, std::nullopt),
                 jsonText("{'first_name':'Jo','last_name':'Ke','email':'jo@zembora.dev','phone':'0711111111','role_id':null}"));
    }

    // --- One rider's details ---------------------------------------------------------------------------

    void detailsLoadsKeepOnlyTheLatest()
    {
        f = std::make_unique<test::StaffFixture>();
        ManagerRidersController *c = f->loadedRiders();
        // The spy counts changes of the details-loading flag. There must be 2: set by the first
        // fetch, not raised again by the second, and cleared once.
        QSignalSpy loading(c, &ManagerRidersController::isLoadingDetailsChanged);
        // Rider 2's reply is delayed by 1200 ms, so rider 3's reply is certain to arrive first.
        f->server().setFault(kEmployeesPath + QStringLiteral("/2"), {devserver::Fault::None, 200, {}, 1200, 1});
        c->fetchRiderDetails(2);
        QVERIFY(c->isLoadingDetails());
        c->fetchRiderDetails(3);
        QTRY_VERIFY_WITH_TIMEOUT(c->riderDetails().has_value(), 20000);
        QCOMPARE(c->riderDetails()->value(QStringLiteral("id")).toInteger(), 3);
        QVERIFY(!c->isLoadingDetails());
        // Waiting 1500 ms lets rider 2's late reply arrive. The details still show rider 3
        // afterwards, so that reply was dropped.
        QTest::qWait(1500); // rider 2's late reply arrives and is dropped
        QCOMPARE(c->riderDetails()->value(QStringLiteral("id")).toInteger(), 3);
        QVERIFY(!c->isLoadingDetails());
        QCOMPARE(loading.count(), 2); // set once, cleared once

        // A rider's details carry the routes assigned to it; an office employee has none.
        const QJsonValue routes = c->riderDetails()->value(QStringLiteral("assigned_routes"));
        QVERIFY(routes.isArray());

        // Cleared while a load runs: the load is dropped.
        f->server().setFault(kEmployeesPath + QStringLiteral("/2"), {devserver::Fault::None, 200, {}, 600, 1});
        c->fetchRiderDetails(2);
        c->clearRiderDetails();
        QVERIFY(!c->isLoadingDetails());
        QTest::qWait(900);
        QVERIFY(!c->riderDetails());
        QVERIFY(f->dialogs().isEmpty());

        // An unknown id: the dialog and no details.
        auto missing = test::start(c->fetchRiderDetails(999));
        QTRY_VERIFY_WITH_TIMEOUT(missing->done, 20000);
        QVERIFY(!c->riderDetails());
        QCOMPARE(f->dialogs(), QStringList{QStringLiteral("Error|Failed to fetch rider details: Exception: Employee not found")});
    }

    // --- The development backend -----------------------------------------------------------------------

    void backendEmployees()
    {
        f = std::make_unique<test::StaffFixture>();
        // The sample employees: 20 in all, 9 of them riders. Rider ids 1 to 4 must exist, since
        // the sample collections refer to them.
        devserver::DevData &data = f->server().data();
        QCOMPARE(data.employees.size(), 20);
        QCOMPARE(data.riders().size(), 9);
        // The sample collections' riders keep their ids.
        for (qint64 id = 1; id <= 4; ++id)
            QVERIFY(!data.rider(id).isEmpty());
        QSet<QString> statuses;
        int withoutPhone = 0;
        for (const QJsonValue &v : std::as_const(data.employees)) {
            statuses.insert(v.toObject().value(QStringLiteral("status")).toString());
            withoutPhone += v.toObject().contains(QStringLiteral("phone")) ? 0 : 1;
        }
        // The statuses are exactly these four, "Pending" capitalised among them. At least one
        // employee has no phone key at all.
        QCOMPARE(statuses, (QSet<QString>{"active", "inactive", "suspended", "Pending"}));
        QVERIFY(withoutPhone > 0);

        // A rider added here is one of the riders the collection form offers.
        ManagerRidersController *c = f->loadedRiders();
        // The create sends role_id null, yet the new employee ends up among data.riders(). The
        // controller has filled in the rider role before posting.
        auto create = test::start(c->createRider(jsonText("{'first_name':'New','last_name':'Rider','email':'new@zembora.dev',"
                                                          "'phone':'0700000001','initial_password':'pw-2','role_id':null}")));
        QTRY_VERIFY_WITH_TIMEOUT(create->done, 20000);
        QVERIFY(!create->error);
        QCOMPARE(data.riders().size(), 10);
        QCOMPARE(data.riders().last().toObject().value(QStringLiteral("email")).toString(), QStringLiteral("new@zembora.dev"));
        // The stored record does not keep initial_password, and the reload moves the controller's
        // total to 10.
        QVERIFY(!data.employees.last().toObject().contains(QStringLiteral("initial_password")));
        QCOMPARE(c->totalItems(), 10);
    }
};

ZEMBORA_TEST_MAIN(TestStaffData)
#include "test_staff_data.moc"
