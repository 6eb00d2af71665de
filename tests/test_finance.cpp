// The finance section's data and forms on the development backend: the three paged lists, the farmers
// lookup, the endpoints' checks, the deduction and loan forms and their number checks and loan total.
#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "dev_data.h"
#include "finance_fixture.h"
#include "platform/dialog_host.h"
#include "screens/manager/finance/finance_form_checks.h"
#include "screens/manager/finance/finance_forms.h"
#include "task_outcome.h"
#include "utils/http_helper.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/responsive_dialog_wrapper.h"

using namespace zembora;
using test::jsonText;
using test::kDeductionsPath;
using test::kFarmersPath;
using test::kLoansPath;
using test::kPaymentsPath;

namespace {

// Collects each row's "id" as an integer, in row order, so a controller's rows can be compared
// with the expected ids; a row without an "id" contributes 0.
QList<qint64> ids(const QList<QJsonObject> &rows)
{
    QList<qint64> out;
    for (const QJsonObject &r : rows)
        out.append(r.value(QStringLiteral("id")).toInteger());
    return out;
}

// Takes the ids of the store rows from index `from` onward, stopping after `count` rows or at the
// end of the array. This is the expected content of page p at size s when from = (p-1)*s. For
// example, with 16 loans, page 3 at size 5 is indices 10..14, and a request for from 15, count 5
// yields only index 15.
QList<qint64> storeIds(const QJsonArray &rows, int from, int count)
{
    QList<qint64> out;
    for (int i = from; i < from + count && i < rows.size(); ++i)
        out.append(rows[i].toObject().value(QStringLiteral("id")).toInteger());
    return out;
}

} // namespace

// Chooses the farmer with this id, wherever the lookup's order puts it.
void chooseFarmer(FormDropdown *field, qint64 id)
{
    // Item values hold farmer ids as decimal text, so the id is matched with QString::number. On a
    // match the item's index is chosen.
    const QList<FormDropdown::Item> items = field->items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].value == QString::number(id)) {
            field->choose(int(i));
            return;
        }
    }
    // QFAIL records the failure and returns only from this helper, so the calling test goes on
    // after it.
    QFAIL("no such farmer in the lookup");
}

// Each test builds a fresh FinanceFixture into f and drives the finance controller and the forms
// against the fixture's server. The test then checks the requests that server recorded and the
// dialogs the fixture collected.
class TestFinance : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FinanceFixture> f;

    // Only requests with the POST method on this path are returned; the GET loads on the same path
    // are left out.
    QList<devserver::Request> posts(const QString &path) { return f->requests(QStringLiteral("POST"), path); }
    // Opens a form and returns it (a closed form may still be fading out under the same name).
    template <class T>
    static T *openForm()
    {
        // The route's content is expected to be a ResponsiveDialogWrapper that holds the form. If
        // there is no route, or either cast fails, the result is nullptr, which callers either
        // verify or use directly.
        DialogRoute *route = T::open();
        auto *wrapper = route ? qobject_cast<ResponsiveDialogWrapper *>(route->content()) : nullptr;
        return wrapper ? qobject_cast<T *>(wrapper->form()) : nullptr;
    }

private slots:
    // QtTest runs cleanup after every test function and after every data row. Dropping the fixture
    // here means no state carries over between rows.
    void cleanup() { f.reset(); }

    // --- Lists -----------------------------------------------------------------------------------------

    void startLoadsEachListOnce()
    {
        f = std::make_unique<test::FinanceFixture>();
        // Once loadedFinance returns, the test expects exactly one GET per list and one for the
        // lookup. A second GET would show a list being fetched twice at start.
        ManagerFinanceController *c = f->loadedFinance();
        for (const QString &path : {kPaymentsPath, kDeductionsPath, kLoansPath}) {
            QCOMPARE(f->requests("GET", path).size(), 1);
            // Every list starts on page 1 with the default page size of 5.
            QCOMPARE(f->lastQuery(path), QStringLiteral("page=1&limit=5"));
        }
        QCOMPARE(f->requests("GET", kFarmersPath).size(), 1);
        // The farmers lookup is fetched in one request of up to 1000 rows, with no page parameter.
        QCOMPARE(f->lastQuery(kFarmersPath), QStringLiteral("limit=1000"));
        QCOMPARE(c->farmers().size(), f->server().data().farmers.size());
        // The first loans page holds the store's first five loans, in store order.
        QCOMPARE(ids(c->loans()), storeIds(f->server().data().loans, 0, 5));
        QCOMPARE(c->deductionsTotalItems(), int(f->server().data().deductions.size()));
        // The total page count is the ceiling of items / 5, done as (items + 4) / 5 in integer
        // division. For example, 16 items gives 20 / 5 = 4, and 15 items gives 19 / 5 = 3.
        QCOMPARE(c->deductionsTotalPages(), int(f->server().data().deductions.size() + 4) / 5);
        // A clean start shows no dialog at all.
        QVERIFY(f->dialogs().isEmpty());
    }

    // Both envelopes read alike; without "pagination" the total is the rows held; the page is never read.
    void envelopes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<qint64>>("rows");
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<int>("totalItems");
        // The flat row's pagination says page 3 while page 2 was asked for. The test still waits
        // for deductionsPage() == 2.
        QTest::newRow("flat") << jsonText("{'data':[{'id':7},{'id':8}],'pagination':{'totalPages':4,'totalItems':17,'page':3}}")
                              << QList<qint64>{7, 8} << 4 << 17;
        QTest::newRow("nested") << jsonText("{'success':true,'data':{'data':[{'id':7}],'pagination':{'totalPages':2,'totalItems':6}}}")
                                << QList<qint64>{7} << 2 << 6;
        QTest::newRow("no pagination") << jsonText("{'data':[{'id':7},{'id':8},{'id':9}]}") << QList<qint64>{7, 8, 9} << 1 << 3;
        // A null totalItems falls back to the number of rows held (1), while the given totalPages
        // of 3 is kept.
        QTest::newRow("no total") << jsonText("{'data':[{'id':7}],'pagination':{'totalPages':3,'totalItems':null}}")
                                  << QList<qint64>{7} << 3 << 1;
        // Here "data" is an object with only pagination. That gives no rows, one page, and the
        // given total of 0.
        QTest::newRow("no data") << jsonText("{'data':{'pagination':{'totalItems':0}}}") << QList<qint64>{} << 1 << 0;
    }
    void envelopes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<qint64>, rows);
        QFETCH(int, totalPages);
        QFETCH(int, totalItems);
        f = std::make_unique<test::FinanceFixture>();
        ManagerFinanceController *c = f->loadedFinance();
        // The canned body comes back with status 200 in place of the store's own reply. Page 2 is
        // then asked for, so the page kept must come from the request, not the reply.
        f->server().setFault(kDeductionsPath, {devserver::Fault::Status, 200, reply, 0, 1});
        c->fetchDeductionsPage(2);
        // The wait ends only when loading has stopped and the page has moved to 2, so the reply
        // has been applied before the checks run.
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingDeductions() && c->deductionsPage() == 2, 20000);
        QCOMPARE(ids(c->deductions()), rows);
        QCOMPARE(c->deductionsTotalPages(), totalPages);
        QCOMPARE(c->deductionsTotalItems(), totalItems);
        QVERIFY(f->dialogs().isEmpty());
    }

    // A bad reply changes nothing and shows the family's prefix before the cause; session failures are
    // silent.
    void failedLoads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("dialog");
        // A 500 reply with a message is shown as "Exception: " followed by that message, after the
        // loans prefix.
        QTest::newRow("refused") << 500 << jsonText("{'success':false,'message':'Ledger closed'}")
                                 << "Error|Failed to fetch loans: Exception: Ledger closed";
        // A totalItems given as the text '9' is not converted to a number; the whole reply is
        // treated as unreadable.
        QTest::newRow("total as text") << 200 << jsonText("{'data':[{'id':1}],'pagination':{'totalItems':'9'}}")
                                       << "Error|Failed to fetch loans: The server's answer could not be read.";
        // Rows that are numbers, not objects, make the reply unreadable as well.
        QTest::newRow("data an object without rows") << 200 << jsonText("{'data':[1,2]}")
                                                     << "Error|Failed to fetch loans: The server's answer could not be read.";
        QTest::newRow("unauthorized") << 401 << jsonText("{'message':'Unauthorized'}") << QString();
    }
    void failedLoads()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, dialog);
        f = std::make_unique<test::FinanceFixture>();
        ManagerFinanceController *c = f->loadedFinance();
        // The rows from before the failing fetch are kept so the test can show the failure left
        // them untouched.
        const QList<qint64> before = ids(c->loans());
        f->server().setFault(kLoansPath, {devserver::Fault::Status, status, reply, 0, 1});
        c->fetchLoansPage(2);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingLoans(), 20000);
        // The dialogs comparison below is not retried, so a short wait lets any late dialog appear
        // first.
        QTest::qWait(50);
        QCOMPARE(ids(c->loans()), before);
        // The page stays 1 because the failed page 2 is not adopted.
        QCOMPARE(c->loansPage(), 1);
        QCOMPARE(f->dialogs(), dialog.isEmpty() ? QStringList() : QStringList{dialog});
    }

    void pagesAndPageSize()
    {
        f = std::make_unique<test::FinanceFixture>();
        f->server().data().addLoan(3, 500, 0, 500, 1); // 16 loans: four pages
        ManagerFinanceController *c = f->loadedFinance();
        QCOMPARE(c->loansTotalPages(), 4);
        // Page 0 and page 5 lie outside 1..4, so neither sends a request. The GET count stays at
        // the one from start-up.
        c->fetchLoansPage(0);
        c->fetchLoansPage(5);
        QCOMPARE(f->requests("GET", kLoansPath).size(), 1);
        // The successful reply is delayed, so the check below runs while page 3 is still in
        // flight.
        f->server().setFault(kLoansPath, {devserver::Fault::None, 200, {}, 400, 1});
        c->fetchLoansPage(3);
        QCOMPARE(ids(c->loans()), storeIds(f->server().data().loans, 0, 5)); // kept until page 3 arrives
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingLoans(), 20000);
        QCOMPARE(f->lastQuery(kLoansPath), QStringLiteral("page=3&limit=5"));
        // Moving to a page replaces the rows. Page 3 at size 5 is store indices 10..14.
        QCOMPARE(ids(c->loans()), storeIds(f->server().data().loans, 10, 5));
        QCOMPARE(c->loansPage(), 3);

        // Changing the page size reloads from page 1 with the new limit, here 20 rows.
        c->setDeductionsPageSize(20);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingDeductions() && c->deductions().size() == 20, 20000);
        QCOMPARE(f->lastQuery(kDeductionsPath), QStringLiteral("page=1&limit=20"));
        QCOMPARE(ids(c->deductions()), storeIds(f->server().data().deductions, 0, 20));

        // Loading the next page appends to the rows instead of replacing them. Starting from page
        // 1 of five, the list then holds store rows 0..9 and reports page 2.
        c->fetchNextPaymentsPage();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingPayments() && c->payments().size() == 10, 20000);
        QCOMPARE(ids(c->payments()), storeIds(f->server().data().payments, 0, 10));
        QCOMPARE(c->paymentsPage(), 2);
    }

    // A second refresh supersedes the first: only its rows show, the flag follows it, and the first
    // failing late opens no dialog.
    void refreshesSupersede()
    {
        f = std::make_unique<test::FinanceFixture>();
        ManagerFinanceController *c = f->loadedFinance();
        // The spy counts every change of the deductions list's loading flag, so stray set/clear
        // pairs from the superseded load would show up.
        QSignalSpy busy(c->list(ManagerFinanceController::Family::Deductions), &PagedListBase::isLoadingChanged);
        // The first refresh gets a 500 reply delayed 1200 ms, so it is still pending when the
        // second refresh starts.
        f->server().setFault(kDeductionsPath, {devserver::Fault::Status, 500, jsonText("{'message':'late'}"), 1200, 1});
        c->fetchDeductions(true);
        // The wait lasts until the slow request has reached the server (start-up plus this one).
        // That puts both refreshes in flight together.
        QTRY_COMPARE_WITH_TIMEOUT(f->requests("GET", kDeductionsPath).size(), 2, 10000);
        c->fetchDeductions(true);
        // The flag stays set because the superseding request is still pending.
        QVERIFY(c->isLoadingDeductions());
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingDeductions(), 20000);
        // Three GETs were made: start-up, the slow refresh, and the superseding one.
        QCOMPARE(f->requests("GET", kDeductionsPath).size(), 3);
        QCOMPARE(ids(c->deductions()), storeIds(f->server().data().deductions, 0, 5));
        QTest::qWait(1500); // the first reply has failed by now
        QCOMPARE(ids(c->deductions()), storeIds(f->server().data().deductions, 0, 5));
        QVERIFY(!c->isLoadingDeductions());
        QCOMPARE(busy.size(), 2); // set once, cleared once by the latest load
        QVERIFY(f->dialogs().isEmpty());
    }

    void failedNextPageKeepsRowsAndPage()
    {
        f = std::make_unique<test::FinanceFixture>();
        ManagerFinanceController *c = f->loadedFinance();
        // The failing reply applies to one request only; the retry at the end succeeds.
        f->server().setFault(kDeductionsPath, {devserver::Fault::Status, 500, jsonText("{'message':'Busy'}"), 0, 1});
        c->fetchNextDeductionsPage();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingDeductions(), 20000);
        QTRY_COMPARE(f->dialogs(), QStringList{QStringLiteral("Error|Failed to fetch deductions: Exception: Busy")});
        // The failed next-page load leaves the page at 1 and the five rows from before.
        QCOMPARE(c->deductionsPage(), 1);
        QCOMPARE(ids(c->deductions()), storeIds(f->server().data().deductions, 0, 5));
        c->fetchNextDeductionsPage();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingDeductions() && c->deductions().size() == 10, 20000);
        // The retry still asks for page 2, so the failed attempt did not advance the page.
        QCOMPARE(f->lastQuery(kDeductionsPath), QStringLiteral("page=2&limit=5"));
    }

    // A failed lookup leaves an empty list; a restart is ignored while its list or the lookup loads.
    void lookupAndRestart()
    {
        f = std::make_unique<test::FinanceFixture>();
        // The lookup fails with 500, yet no dialog appears: the lookup failure leaves farmers
        // empty without telling the user.
        f->server().setFault(kFarmersPath, {devserver::Fault::Status, 500, jsonText("{'message':'down'}"), 0, 1});
        // Unlike loadedFinance, finance() does not wait for the start-up loads, so the test waits
        // for them itself.
        ManagerFinanceController *c = f->finance();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingFarmers() && !c->isLoadingPayments() && !c->isLoadingLoans(), 20000);
        QVERIFY(c->farmers().isEmpty());
        QVERIFY(f->dialogs().isEmpty());
        // Setting size 10 first makes the restart's return to size 5 visible.
        c->setPaymentsPageSize(10);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingPayments() && c->payments().size() == 10, 20000);
        // A restart goes back to page size 5 and reloads both payments and the lookup. That gives
        // three payments GETs (start-up, page-size change, restart) and two farmers GETs (the
        // failed start-up and the restart).
        c->restart(ManagerFinanceController::Family::Payments);
        c->restart(ManagerFinanceController::Family::Payments); // both loading: ignored
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingPayments() && !c->isLoadingFarmers(), 20000);
        QCOMPARE(c->paymentsPageSize(), 5);
        QCOMPARE(c->payments().size(), 5);
        QCOMPARE(f->requests("GET", kPaymentsPath).size(), 3);
        QCOMPARE(f->requests("GET", kFarmersPath).size(), 2);
        // The restart's lookup succeeds because the fault covered only the first request.
        QCOMPARE(c->farmers().size(), f->server().data().farmers.size());
    }

    // --- Endpoints -------------------------------------------------------------------------------------

    void createChecks_data()
    {
        QTest::addColumn<bool>("loan");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("dialog");
        const QString d = QStringLiteral("Error|Failed to create deduction: Exception: ");
        const QString l = QStringLiteral("Error|Failed to create loan: Exception: ");
        QTest::newRow("unknown farmer") << false << jsonText("{'farmer_id':999,'deduction_type':'vet','amount':10}")
                                        << d + "Farmer not found";
        // The server accepts only the six listed types, so 'fees' is refused with that list in the
        // message.
        QTest::newRow("unknown type") << false << jsonText("{'farmer_id':1,'deduction_type':'fees','amount':10}")
                                      << d + "deduction_type must be one of input, ai_service, vet, transport, loan, other";
        QTest::newRow("amount 0") << false << jsonText("{'farmer_id':1,'deduction_type':'vet','amount':0}")
                                  << d + "amount must be a number greater than 0";
        // An amount sent as the text '10' is refused even though it reads as a number; the check
        // wants a JSON number.
        QTest::newRow("amount as text") << false << jsonText("{'farmer_id':1,'deduction_type':'vet','amount':'10'}")
                                        << d + "amount must be a number greater than 0";
        // Installments must be an integer value; 1.5 is refused although it is above 1.
        QTest::newRow("fractional installments")
            << true << jsonText("{'farmer_id':1,'principal_amount':10,'interest_rate':0,'total_amount':10,'installments':1.5}")
            << l + "installments must be a whole number of 1 or more";
        QTest::newRow("negative rate")
            << true << jsonText("{'farmer_id':1,'principal_amount':10,'interest_rate':-1,'total_amount':10,'installments':2}")
            << l + "interest_rate must be a number of 0 or more";
    }
    void createChecks()
    {
        QFETCH(bool, loan);
        QFETCH(QByteArray, body);
        QFETCH(QString, dialog);
        f = std::make_unique<test::FinanceFixture>();
        ManagerFinanceController *c = f->loadedFinance();
        OrderedJsonObject ordered;
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        // Each key and value of the parsed body is copied into an OrderedJsonObject, the type
        // issueLoan and addDeduction take.
        for (auto it = object.begin(); it != object.end(); ++it)
            ordered.insert(it.key(), it.value());
        // test::start runs the returned task; `done` and the optional `value` are filled in when
        // it finishes.
        auto saved = test::start(loan ? c->issueLoan(ordered) : c->addDeduction(ordered));
        QTRY_VERIFY_WITH_TIMEOUT(saved->done, 20000);
        // value_or(true) makes a missing result fail as well; the task must finish with an
        // explicit false.
        QCOMPARE(saved->value.value_or(true), false);
        QTRY_COMPARE(f->dialogs(), QStringList{dialog});
        // A refused create does not reload the list, so the only GET is the one from start-up.
        QCOMPARE(f->requests("GET", loan ? kLoansPath : kDeductionsPath).size(), 1); // nothing reloaded
    }

    // --- Forms -----------------------------------------------------------------------------------------

    void numberChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount empty") << "amount" << "" << "Enter amount";
        // A single space is not treated as empty. After trimming nothing is left to parse, so it
        // fails as a number, not with the field's prompt.
        QTest::newRow("amount blank") << "amount" << " " << "Must be a number";
        // Group separators are not accepted, so "1,500" is not read as 1500.
        QTest::newRow("amount grouped") << "amount" << "1,500" << "Must be a number";
        QTest::newRow("amount inf") << "amount" << "inf" << "Must be a number";
        // "1e999" overflows to infinity and fails as a number. "1e20" below parses but is refused
        // as too large.
        QTest::newRow("amount 1e999") << "amount" << "1e999" << "Must be a number";
        QTest::newRow("amount 0") << "amount" << "0" << "Must be greater than 0";
        QTest::newRow("amount negative") << "amount" << "-5" << "Must be greater than 0";
        QTest::newRow("amount three decimals") << "amount" << "10.005" << "At most 2 decimal places";
        // Surrounding spaces are ignored when parsing, so " 10.05 " passes with two decimals.
        QTest::newRow("amount two decimals") << "amount" << " 10.05 " << "";
        QTest::newRow("amount huge") << "amount" << "1e20" << "Amount is too large";
        QTest::newRow("principal empty") << "principal" << "" << "Enter principal amount";
        QTest::newRow("principal letters") << "principal" << "ten" << "Must be a number";
        QTest::newRow("rate empty") << "rate" << "" << "Enter interest rate";
        QTest::newRow("rate letters") << "rate" << "5%" << "Must be a number";
        QTest::newRow("rate negative") << "rate" << "-0.5" << "Must be 0 or more";
        QTest::newRow("rate 0") << "rate" << "0" << "";
        QTest::newRow("installments empty") << "installments" << "" << "Enter installments";
        QTest::newRow("installments fraction") << "installments" << "1.5" << "Must be a whole number";
        // A leading plus sign is refused for installments.
        QTest::newRow("installments sign") << "installments" << "+3" << "Must be a whole number";
        // Twenty digits exceed the 64-bit range and are reported as not a whole number, not as too
        // large.
        QTest::newRow("installments beyond 64 bits") << "installments" << "99999999999999999999" << "Must be a whole number";
        QTest::newRow("installments 0") << "installments" << " 0 " << "Must be at least 1";
        QTest::newRow("installments blanks") << "installments" << " 12 " << "";
    }
    void numberChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        using namespace financeform;
        // Each check gets the prompt it should return for empty text, so principal shares
        // amountCheck with its own message. A valid value yields nullopt.
        const std::optional<QString> got =
            field == QLatin1String("amount")      ? amountCheck(text, QStringLiteral("Enter amount"))
            : field == QLatin1String("principal") ? amountCheck(text, QStringLiteral("Enter principal amount"))
            : field == QLatin1String("rate")      ? rateCheck(text, QStringLiteral("Enter interest rate"))
                                                  : installmentsCheck(text, QStringLiteral("Enter installments"));
        // nullopt maps to the empty string, which the passing rows expect.
        QCOMPARE(got.value_or(QString()), message);
    }

    void loanTotal_data()
    {
        QTest::addColumn<double>("principal");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QByteArray>("total"); // as sent
        QTest::newRow("10000 at 10") << 10000.0 << 10.0 << QByteArray("11000");
        QTest::newRow("5000 at 12") << 5000.0 << 12.0 << QByteArray("5600");
        // The expected totals match principal plus rate percent, rounded to two decimals. For
        // example, 1234.56 × 1.033 = 1275.30048, which gives 1275.3.
        QTest::newRow("1234.56 at 3.3") << 1234.56 << 3.3 << QByteArray("1275.3");
        // 10000.10 × 1.075 = 10750.1075, which rounds to 10750.11.
        QTest::newRow("10000.10 at 7.5") << 10000.10 << 7.5 << QByteArray("10750.11");
        QTest::newRow("rate 0") << 777.77 << 0.0 << QByteArray("777.77");
        // 0.5 × 1.01 = 0.505, exactly half a cent, which must come out as 0.51.
        QTest::newRow("half a cent rounds up") << 0.5 << 1.0 << QByteArray("0.51");
    }
    void loanTotal()
    {
        QFETCH(double, principal);
        QFETCH(double, rate);
        QFETCH(QByteArray, total);
        const std::optional<double> t = financeform::loanTotal(principal, rate);
        QVERIFY(t);
        // The total is serialized as the request body would carry it. The value must print exactly
        // as the expected text, so any leftover binary digits (for example 1275.30000000001) or a
        // missing rounding step fail here.
        QCOMPARE(QJsonDocument(QJsonArray{*t}).toJson(QJsonDocument::Compact), "[" + total + "]");
    }

    // Wrong numbers send nothing and leave the button usable; the farmer is required.
    void formsRefuseBadInput()
    {
        f = std::make_unique<test::FinanceFixture>();
        f->loadedFinance();
        auto *form = openForm<IssueLoanDialog>();
        QVERIFY(form);
        // A fresh loan form starts with rate "0" and installments "1"; principal is left for the
        // user.
        QCOMPARE(form->rateField()->text(), QStringLiteral("0"));
        QCOMPARE(form->installmentsField()->text(), QStringLiteral("1"));
        form->principalField()->setText(QStringLiteral("1e999"));
        form->installmentsField()->setText(QString());
        // One click checks every field at once, so all three errors show together.
        form->submitButton()->click();
        QCOMPARE(form->farmerField()->errorText(), QStringLiteral("Please select a farmer"));
        QCOMPARE(form->principalField()->errorText(), QStringLiteral("Must be a number"));
        QCOMPARE(form->installmentsField()->errorText(), QStringLiteral("Enter installments"));
        QVERIFY(form->submitButton()->isEnabled());
        QVERIFY(!form->isSubmitting());
        // After a short wait, the check below confirms that no POST left for the loans path.
        QTest::qWait(100);
        QVERIFY(posts(kLoansPath).isEmpty());
    }

    // Bodies keep their key order and types; after a success the form is gone, the two success dialogs
    // lie in order and the list shows page 1 with the new row on top.
    void deductionFormSaves_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QByteArray>("body");
        // An empty period is sent as JSON null, and the amount goes as the number 1500, not as
        // text.
        QTest::newRow("no period") << "" << QByteArray(R"({"farmer_id":2,"deduction_type":"ai_service","amount":1500,"recovery_period":null})");
        // A typed period is sent exactly as typed, spaces included; it is not trimmed.
        QTest::newRow("period as typed") << " 2025-01 "
                                         << QByteArray(R"({"farmer_id":2,"deduction_type":"ai_service","amount":1500,"recovery_period":" 2025-01 "})");
    }
    void deductionFormSaves()
    {
        QFETCH(QString, period);
        QFETCH(QByteArray, body);
        f = std::make_unique<test::FinanceFixture>();
        ManagerFinanceController *c = f->loadedFinance();
        // Moving to page 2 first makes the return to page 1 after the save observable.
        c->fetchDeductionsPage(2);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingDeductions() && c->deductionsPage() == 2, 20000);
        auto *form = openForm<AddDeductionDialog>();
        QStringList types;
        for (const FormDropdown::Item &item : form->typeField()->items())
            types.append(item.text);
        // The labels are the upper-case forms of the type values, and the first one, "input", is
        // chosen by default.
        QCOMPARE(types, QStringList({"INPUT", "AI_SERVICE", "VET", "TRANSPORT", "LOAN", "OTHER"}));
        QCOMPARE(form->typeField()->value(), std::optional<QString>(QStringLiteral("input")));
        chooseFarmer(form->farmerField(), 2);
        // The expected label is "FRM-0002 - " followed by the first and last name of the store's
        // farmers[1], the entry this test takes to be farmer 2.
        QCOMPARE(form->farmerField()->shownText(), QStringLiteral("FRM-0002 - ") + f->server().data().farmers[1].toObject()
                                                                                   .value(QStringLiteral("first_name")).toString()
                                                       + ' ' + f->server().data().farmers[1].toObject().value(QStringLiteral("last_name")).toString());
        // Index 1 is AI_SERVICE, sent as "ai_service" in the body.
        form->typeField()->choose(1);
        form->amountField()->setText(QStringLiteral("1500"));
        form->periodField()->setText(period);
        form->submitButton()->click();
        form->submitButton()->click(); // sends once
        // The form may be deleted after it closes, so a QPointer guards the wait. The wait
        // succeeds once the form is gone or no longer has a route.
        QPointer<AddDeductionDialog> shown(form);
        QTRY_VERIFY_WITH_TIMEOUT(!shown || !DialogRoute::of(shown->wrapper()), 20000);
        QCOMPARE(posts(kDeductionsPath).size(), 1);
        QCOMPARE(posts(kDeductionsPath).first().body, body);
        // The two success texts differ only by a trailing period.
        QTRY_COMPARE(f->dialogs(), QStringList({"Success|Deduction added successfully", "Success|Deduction added successfully."}));
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingDeductions(), 20000);
        QCOMPARE(c->deductionsPage(), 1);
        QCOMPARE(c->deductions().first().value(QStringLiteral("farmer_id")).toInteger(), 2);
        // The body sent no status, so "active" comes from the server's stored row.
        QCOMPARE(c->deductions().first().value(QStringLiteral("status")).toString(), QStringLiteral("active"));
    }

    void loanFormSavesItsTotal()
    {
        f = std::make_unique<test::FinanceFixture>();
        ManagerFinanceController *c = f->loadedFinance();
        auto *form = openForm<IssueLoanDialog>();
        chooseFarmer(form->farmerField(), 1);
        form->principalField()->setText(QStringLiteral("1234.56"));
        form->rateField()->setText(QStringLiteral("3.3"));
        form->installmentsField()->setText(QStringLiteral("6"));
        form->submitButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList({"Success|Loan issued successfully", "Success|Loan issued successfully."}), 20000);
        QCOMPARE(posts(kLoansPath).first().body,
                 QByteArray(R"({"farmer_id":1,"principal_amount":1234.56,"interest_rate":3.3,"total_amount":1275.3,"installments":6})"));
        // After the save the loans list reloads, and its first row carries the total that was
        // sent.
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingLoans() && c->loans().first().value(QStringLiteral("total_amount")).toDouble() == 1275.3, 20000);
    }

    // A form cancelled during a slow save still gets both dialogs.
    void cancelledDuringSave()
    {
        f = std::make_unique<test::FinanceFixture>();
        f->loadedFinance();
        // The save reply is delayed 800 ms, so the form can be closed while it is pending.
        f->server().setFault(kDeductionsPath, {devserver::Fault::None, 200, {}, 800, 1});
        auto *form = openForm<AddDeductionDialog>();
        form->farmerField()->choose(0);
        form->amountField()->setText(QStringLiteral("250"));
        form->submitButton()->click();
        // The wait lasts until the POST has reached the server, so the close happens mid-save.
        QTRY_COMPARE_WITH_TIMEOUT(posts(kDeductionsPath).size(), 1, 10000);
        DialogRoute::of(form->wrapper())->close();
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList({"Success|Deduction added successfully", "Success|Deduction added successfully."}), 20000);
    }

    // A refusal keeps the form with its values; a time-out also reloads the list from page 1.
    void failedSaves()
    {
        f = std::make_unique<test::FinanceFixture>();
        ManagerFinanceController *c = f->loadedFinance();
        auto *form = openForm<AddDeductionDialog>();
        form->farmerField()->choose(0);
        form->amountField()->setText(QStringLiteral("250"));
        // A 422 refusal with a message makes the save fail.
        f->server().setFault(kDeductionsPath, {devserver::Fault::Status, 422, jsonText("{'message':'Ledger closed'}"), 0, 1, 0});
        form->submitButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{"Error|Failed to create deduction: Exception: Ledger closed"}, 20000);
        QTRY_VERIFY(!form->isSubmitting());
        QVERIFY(DialogRoute::of(form->wrapper()));
        QCOMPARE(form->amountField()->text(), QStringLiteral("250"));
        // A refused save does not reload the list; only the start-up GET is recorded.
        QCOMPARE(f->requests("GET", kDeductionsPath).size(), 1);
        // The collected dialogs are cleared, so the next expectation counts from empty.
        f->closeDialogs();

        form = openForm<AddDeductionDialog>();
        form->farmerField()->choose(0);
        form->amountField()->setText(QStringLiteral("250"));
        // A time-out: the deduction may have been recorded, so the list reloads from page 1.
        const auto limit = HttpHelper::requestTimeout();
        HttpHelper::setRequestTimeout(std::chrono::milliseconds(400));
        // The scope guard puts the old timeout back when the test function returns, including on a
        // failed check.
        const auto restore = qScopeGuard([limit] { HttpHelper::setRequestTimeout(limit); });
        // A 1500 ms delay is well past the 400 ms limit, so the client gives up while the server
        // may still record the row.
        f->server().setFault(kDeductionsPath, {devserver::Fault::None, 200, {}, 1500, 1});
        form->submitButton()->click();
        // Only one dialog appears for the time-out; its text is not checked.
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs().size(), 1, 20000);
        // The second GET is the reload that the time-out triggers.
        QTRY_COMPARE_WITH_TIMEOUT(f->requests("GET", kDeductionsPath).size(), 2, 20000);
        QVERIFY(DialogRoute::of(form->wrapper()));
        QTRY_VERIFY(!form->isSubmitting() && !c->isLoadingDeductions());
        QCOMPARE(form->amountField()->text(), QStringLiteral("250"));
        QCOMPARE(c->deductionsPage(), 1);
    }

    // Farmers that arrive after the form opened are offered at once; a chosen farmer stays chosen.
    void farmersArriveLater()
    {
        f = std::make_unique<test::FinanceFixture>();
        // The lookup reply is delayed 800 ms, so the form opens with no farmers to offer.
        f->server().setFault(kFarmersPath, {devserver::Fault::None, 200, {}, 800, 1});
        ManagerFinanceController *c = f->finance();
        auto *form = openForm<AddDeductionDialog>();
        QVERIFY(form->farmerField()->items().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(form->farmerField()->items().size(), int(f->server().data().farmers.size()), 20000);
        chooseFarmer(form->farmerField(), 4);
        // A restart fetches the lookup again and replaces its items. The chosen value "4" must
        // survive that.
        c->restart(ManagerFinanceController::Family::Deductions);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingFarmers() && !c->isLoadingDeductions(), 20000);
        QCOMPARE(form->farmerField()->value(), std::optional<QString>(QStringLiteral("4")));
    }
};

ZEMBORA_TEST_MAIN(TestFinance)
#include "test_finance.moc"
