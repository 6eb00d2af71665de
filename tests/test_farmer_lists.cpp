/*
 * Tests cover the farmer's own lists of deliveries, payments, deductions and loans, all driven
 * through DateRangeListBase, against a development server whose faults stand in for replies. The
 * tests check paging and date ranges, the error dialogs caught by a recording presenter, the
 * reading of records and pages, and the display rules for chips, money and dates. They also check
 * the finance screen, which picks its list from the location and shows tabs below 600 px, and the
 * list screens' loading, empty and failed states. init gives each test a fresh backend and
 * presenter, and a registry whose auth controller holds a farmer session signed by the server. A
 * manual connectivity checker is installed for the whole case so that tests can go offline.
 */
#include <QAbstractButton>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "controllers/auth_controller.h"
#include "controllers/farmer/farmer_list_controllers.h"
#include "dev_server.h"
#include "platform/connectivity_checker.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "recording_presenter.h"
#include "screens/farmer/farmer_display.h"
#include "screens/farmer/farmer_finance_screen.h"
#include "screens/farmer/farmer_lists.h"
#include "task_outcome.h"
#include "test_support.h"
#include "utils/money.h"
#include "widgets/lists/table_panel.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

using namespace zembora;
using zembora::test::findNamed;
using zembora::test::start;
namespace fd = zembora::farmerdisplay;

namespace {

// Only the two amounts that repaidShare needs are set.
FarmerLoan loanOf(double total, double outstanding)
{
    FarmerLoan l;
    l.totalAmount = total;
    l.outstandingBalance = outstanding;
    return l;
}

// JSON can be written with single quotes, because every ' becomes ". The text therefore cannot
// hold an apostrophe.
QByteArray body(const char *json)
{
    return QByteArray(json).replace('\'', '"');
}

// A reply of `rows` rows reporting 5 pages and 42 records.
QByteArray pageReply(const char *row, int rows = 1)
{
    // The rows are joined with commas, the first without one. The pagination always claims 5 pages
    // and 42 records, whatever the row count, so the counts checked come from the reply and not
    // from the rows.
    QByteArray list;
    for (int i = 0; i < rows; ++i)
        list += (i ? "," : "") + body(row);
    return "{\"data\":{\"data\":[" + list + "],\"pagination\":{\"totalPages\":5,\"total\":42}}}";
}

// This delivery has no rider or temperature. Its litres are text.
const char *kDelivery = "{'id':1,'collection_date':'2025-03-05T06:00:00Z','session':'morning','litres':'12'}";

// Any name other than the first three gives the loans controller.
std::unique_ptr<DateRangeListBase> makeList(const QString &name)
{
    if (name == QLatin1String("deliveries"))
        return std::make_unique<FarmerDeliveriesController>();
    if (name == QLatin1String("payments"))
        return std::make_unique<FarmerPaymentsController>();
    if (name == QLatin1String("deductions"))
        return std::make_unique<FarmerDeductionsController>();
    return std::make_unique<FarmerLoansController>();
}

QString pathOf(const QString &name)
{
    // Deliveries has its own path. The other three lists sit under /api/farmer/finance/ followed
    // by their name.
    return name == QLatin1String("deliveries") ? QStringLiteral("/api/farmer/deliveries") : QStringLiteral("/api/farmer/finance/") + name;
}

} // namespace

class TestFarmerLists : public QObject {
    Q_OBJECT

    ManualConnectivityChecker m_online{true};
    std::unique_ptr<test::DevBackend> m_backend;
    std::unique_ptr<test::RecordingPresenter> m_presenter;
    std::unique_ptr<RouteScope> m_scope;
    // The window is reset first in cleanup, so screens are destroyed before the scope, registry
    // and backend they use.
    std::unique_ptr<QWidget> m_window;

    devserver::DevServer &server() { return m_backend->server(); }
    QList<devserver::Request> requests(const QString &path) { return server().requests(QStringLiteral("GET"), path); }

    // Waits up to 20 s for the list's current load to end.
    void settle(DateRangeListBase *list)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading(), 20000);
    }

    // The width decides the layout: tests use 599 for narrow and 600 for wide. The DialogHost is
    // parented to the window, so it goes with it.
    QWidget *openWindow(int width)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(width, 800);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        new DialogHost(m_window.get());
        m_window->show();
        return m_window.get();
    }

    template <class T = QWidget>
    T *named(const QString &name)
    {
        // Returns null when no window is open.
        return m_window ? m_window->findChild<T *>(name) : nullptr;
    }

private slots:
    // The checker is installed once for the whole case, and removed at the end so nothing keeps a
    // pointer to the member.
    void initTestCase() { ConnectivityChecker::setInstance(&m_online); }
    void cleanupTestCase() { ConnectivityChecker::setInstance(nullptr); }

    // The registry is cleared before the auth controller is put, so no earlier test's session
    // leaks in. The token expires an hour ahead and stays valid throughout. The RouteScope is made
    // last, once the session exists.
    void init()
    {
        m_backend = std::make_unique<test::DevBackend>();
        m_presenter = std::make_unique<test::RecordingPresenter>();
        Registry::instance().clear();
        auto *auth = Registry::instance().put(std::make_unique<AuthController>());
        User user;
        user.id = 4;
        user.name = QStringLiteral("Wanjiru Farmer");
        user.userType = QStringLiteral("farmer");
        const QJsonObject claims{{"sub", 4}, {"user_type", "farmer"}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
        auth->setSession(user, QString::fromLatin1(server().makeToken(claims)));
        m_scope = std::make_unique<RouteScope>();
    }

    // Teardown runs in reverse dependency order: window, scope, registry, presenter, then backend.
    void cleanup()
    {
        m_window.reset();
        m_scope.reset();
        Registry::instance().clear();
        m_presenter.reset();
        m_backend.reset();
    }

    // --- the list core, over the four lists ----------------------------------------------------------

    void paging_data()
    {
        QTest::addColumn<QString>("list");
        for (const char *name : {"deliveries", "payments", "deductions", "loans"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void paging()
    {
        QFETCH(QString, list);
        const QString path = pathOf(list);
        std::unique_ptr<DateRangeListBase> l = makeList(list);
        // A count of -1 keeps this fault for every request. Each page then answers with the same
        // 10 rows and claims 5 pages and 42 records.
        server().setFault(path, {devserver::Fault::Status, 200, pageReply("{'id':7}", 10), 0, -1});
        l->fetchData();
        settle(l.get());
        QCOMPARE(requests(path).last().query.query(), QStringLiteral("page=1&limit=10"));
        QCOMPARE(l->count(), 10);
        QCOMPARE(l->totalPages(), 5);
        QCOMPARE(l->totalItems(), 42);

        // Out of range: nothing is sent.
        l->setPage(0);
        l->setPage(6);
        QCOMPARE(requests(path).size(), 1);

        // A range on page 3 reloads page 1 with both days; a refresh keeps the range.
        l->setPage(3);
        settle(l.get());
        QCOMPARE(l->currentPage(), 3);
        // A range applied on page 3 reloads from page 1. Both days go out as ISO dates after the
        // limit.
        l->applyDateRange(QDate(2025, 3, 5), QDate(2025, 3, 20));
        settle(l.get());
        QCOMPARE(requests(path).last().query.query(), QStringLiteral("page=1&limit=10&startDate=2025-03-05&endDate=2025-03-20"));
        l->setPage(3);
        settle(l.get());
        // Forcing a fetch from page 3 returns to page 1, and the range stays in the query.
        l->fetchData(true);
        settle(l.get());
        QCOMPARE(l->currentPage(), 1);
        QCOMPARE(requests(path).last().query.query(), QStringLiteral("page=1&limit=10&startDate=2025-03-05&endDate=2025-03-20"));

        // A failed page keeps page 1 with its rows; a failed range or clear keeps the range shown.
        server().setFault(path, {devserver::Fault::Status, 500, body("{'message':'boom'}"), 0, -1});
        // The page number moves before the reply. After the failure it falls back to 1, and the 10
        // rows already loaded stay.
        l->setPage(2);
        QCOMPARE(l->currentPage(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
        QCOMPARE(l->currentPage(), 1);
        QCOMPARE(l->count(), 10);
        m_presenter->closeAll();
        settle(l.get());
        // The failed range leaves the earlier dates in place. The failed clear further down does
        // the same.
        l->applyDateRange(QDate(2025, 4, 1), QDate(2025, 4, 2));
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 2, 20000);
        QCOMPARE(l->startDate(), QDate(2025, 3, 5));
        QCOMPARE(l->endDate(), QDate(2025, 3, 20));
        m_presenter->closeAll();
        l->clearDateFilter();
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 3, 20000);
        QCOMPARE(l->startDate(), QDate(2025, 3, 5));
        m_presenter->closeAll();
        settle(l.get());
        // The dialog's title is "Error", and its message is the server's message field.
        QCOMPARE(m_presenter->shown.last().title, QStringLiteral("Error"));
        QCOMPARE(m_presenter->lastMessage(), QStringLiteral("boom"));
    }

    void newestLoadWins()
    {
        FarmerDeliveriesController l;
        const QString path = pathOf(QStringLiteral("deliveries"));
        QSignalSpy busy(&l, &DateRangeListBase::isLoadingChanged);
        // The first load is late and fails; the refresh after it answers at once.
        server().setFault(path, {devserver::Fault::Status, 500, body("{'message':'late'}"), 1500, 1});
        auto first = start(l.fetchDeliveries());
        QTRY_COMPARE_WITH_TIMEOUT(requests(path).size(), 1, 20000);
        server().setFault(path, {devserver::Fault::Status, 200, pageReply(kDelivery), 0, -1});
        auto refresh = start(l.refresh());
        // The late failure lands after the refresh and is ignored. There is one row and no dialog.
        // The loading flag changed only twice, once on and once off, despite two overlapping
        // loads.
        QTRY_VERIFY_WITH_TIMEOUT(refresh->done && first->done, 20000);
        QCOMPARE(l.count(), 1);
        QCOMPARE(busy.size(), 2);
        QCOMPARE(m_presenter->shown.size(), 0);
    }

    void readings_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fails");
        // One row with a wrong-typed field fails the whole page. A reply without a data object
        // fails too. A reply without pagination still loads its rows.
        QTest::newRow("text id") << "loans" << pageReply("{'id':'7'}") << true;
        QTest::newRow("number session") << "deliveries" << pageReply("{'id':1,'session':2}") << true;
        QTest::newRow("number rider") << "deliveries" << pageReply("{'id':1,'rider_name':2,'temperature':'warm'}") << true;
        QTest::newRow("text installments") << "loans" << pageReply("{'id':1,'installments':'3'}") << true;
        QTest::newRow("no data object") << "payments" << body("{'data':[]}") << true;
        QTest::newRow("no pagination") << "deductions" << body("{'data':{'data':[{'id':1}]}}") << false;
    }
    void readings()
    {
        QFETCH(QString, list);
        QFETCH(QByteArray, reply);
        QFETCH(bool, fails);
        std::unique_ptr<DateRangeListBase> l = makeList(list);
        server().setFault(pathOf(list), {devserver::Fault::Status, 200, reply, 0, -1});
        l->fetchData();
        if (fails) {
            QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
            QCOMPARE(m_presenter->lastMessage().isEmpty(), false);
            m_presenter->closeAll();
        }
        settle(l.get());
        // totalPages 1 and totalItems 0 hold in both cases. The passing reply has no pagination,
        // and a failed first load never set any.
        QCOMPARE(l->count(), fails ? 0 : 1);
        QCOMPARE(l->totalPages(), 1);
        QCOMPARE(l->totalItems(), 0);
    }

    void records()
    {
        // Amounts are read from text, a null amount gives 0, and a missing payment status reads as
        // pending.
        const FarmerPayment p = FarmerPayment::fromJson(QJsonObject{{"net_payment", "1234.5"}, {"gross_amount", QJsonValue()}});
        QCOMPARE(p.netPayment, 1234.5);
        QCOMPARE(p.grossAmount, 0.0);
        QCOMPARE(p.paymentStatus, QStringLiteral("pending"));
        // Unparsable text and a boolean both give 0. A missing type reads as other, and a missing
        // recovery period stays unset.
        const FarmerDeduction d = FarmerDeduction::fromJson(QJsonObject{{"amount", "abc"}, {"balance", true}});
        QCOMPARE(d.amount, 0.0);
        QCOMPARE(d.balance, 0.0);
        QCOMPARE(d.deductionType, QStringLiteral("other"));
        QVERIFY(!d.recoveryPeriod);
        // The collection date keeps only its day, and litres are read from text. A missing quality
        // reads as accepted, and an empty loan reads as active.
        const FarmerDelivery v = FarmerDelivery::fromJson(QJsonObject{{"collection_date", "2025-03-05T06:00:00Z"}, {"litres", "12.5"}});
        QCOMPARE(v.collectionDate, QStringLiteral("2025-03-05"));
        QCOMPARE(v.litres, 12.5);
        QCOMPARE(v.qualityStatus, QStringLiteral("accepted"));
        QCOMPARE(FarmerLoan::fromJson(QJsonObject()).status, QStringLiteral("active"));
    }

    // --- display rules ---------------------------------------------------------------------------------

    void displayRules_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("expectedColor");
        // Colours match the exact lower-case value, so "Morning" and "early_morning" get indigo,
        // not morning's orange, and "ACCEPTED" gets red. capitalised lowers the rest of the text
        // and keeps underscores. deductionTypeLabel turns underscores into spaces.
        QTest::newRow("morning") << fd::capitalised("morning") << "Morning" << fd::sessionColor("morning") << fd::chipOrange();
        QTest::newRow("Morning") << fd::capitalised("Morning") << "Morning" << fd::sessionColor("Morning") << fd::chipIndigo();
        QTest::newRow("early_morning") << fd::capitalised("early_morning") << "Early_morning" << fd::sessionColor("early_morning")
                                       << fd::chipIndigo();
        QTest::newRow("ACCEPTED") << fd::capitalised("ACCEPTED") << "Accepted" << fd::qualityColor("ACCEPTED") << fd::chipRed();
        QTest::newRow("ai_service") << fd::deductionTypeLabel("ai_service") << "Ai service" << fd::deductionTypeColor("ai_service")
                                    << fd::chipPurple();
        QTest::newRow("fees") << fd::deductionTypeLabel("fees") << "Fees" << fd::deductionTypeColor("fees") << fd::chipGrey();
        QTest::newRow("paid") << QString("paid").toUpper() << "PAID" << fd::paymentStatusColor("paid") << fd::chipGreen();
        QTest::newRow("pending") << fd::capitalised("pending") << "Pending" << fd::paymentStatusColor("pending") << fd::chipOrange();
        // With 12000 total and 3000 outstanding, 9000 is repaid, which is 75%. A zero total gives
        // 0% rather than a division by zero.
        QTest::newRow("75% repaid") << fd::repaidText(loanOf(12000, 3000).repaidShare()) << "75% repaid" << QColor()
                                    << QColor();
        QTest::newRow("no total") << fd::repaidText(loanOf(0, 3000).repaidShare()) << "0% repaid" << QColor() << QColor();
        // Thousands get commas, and a negative amount puts the minus sign after "KSh ".
        QTest::newRow("money") << formatKsh(12500) << "KSh 12,500" << QColor() << QColor();
        QTest::newRow("negative money") << formatKsh(-1200) << "KSh -1,200" << QColor() << QColor();
        // Months shows month and year at both ends. EndYear shows days, with the year only at the
        // end. ShortDays drops the year.
        QTest::newRow("months") << fd::rangeText(QDate(2025, 3, 1), QDate(2025, 5, 31), fd::RangeStyle::Months) << "Mar 2025 - May 2025"
                                << QColor() << QColor();
        QTest::newRow("end year") << fd::rangeText(QDate(2025, 3, 1), QDate(2025, 5, 31), fd::RangeStyle::EndYear)
                                  << "Mar 1 - May 31, 2025" << QColor() << QColor();
        QTest::newRow("short") << fd::rangeText(QDate(2025, 3, 1), QDate(2025, 3, 14), fd::RangeStyle::ShortDays) << "Mar 1 - Mar 14"
                               << QColor() << QColor();
        // A date that does not parse is shown as it came.
        QTest::newRow("bad date") << fd::deliveryDateText("soon") << "soon" << QColor() << QColor();
    }
    // Rows without a colour compare two invalid QColor values, which are equal.
    void displayRules()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QFETCH(QColor, color);
        QFETCH(QColor, expectedColor);
        QCOMPARE(shown, expected);
        QCOMPARE(color, expectedColor);
    }

    void clearedLoanWithABalance()
    {
        // A loan marked cleared still has 20 outstanding. The wide table paints that cell red
        // (0xDC2626), while the narrow card gives the outstanding text the green chip colour. The
        // test pins both.
        server().setFault(pathOf("loans"), {devserver::Fault::Status, 200,
                                            pageReply("{'id':1,'status':'cleared','total_amount':100,'outstanding_balance':20}"), 0, -1});
        openWindow(1280);
        auto *page = new FarmerFinanceScreen(QStringLiteral("/farmer/financials/loans"));
        m_window->layout()->addWidget(page);
        auto *table = named<QTableWidget>(QStringLiteral("dataTable"));
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 1, 20000);
        QCOMPARE(table->item(0, 4)->foreground().color(), QColor(0xDC, 0x26, 0x26));
        // 599 px switches the screen to cards.
        m_window->resize(599, 800);
        QTRY_VERIFY(named(QStringLiteral("loanCard")));
        QCOMPARE(findNamed<TextLabel>(named(QStringLiteral("loanCard")), QStringLiteral("outstanding"))->palette().color(QPalette::WindowText),
                 fd::chipGreen());
    }

    // --- section and screens ----------------------------------------------------------------------------

    void sectionPicksItsList()
    {
        using C = FarmerFinanceScreen::Content;
        // Extra segments after loans still select loans. An empty or unknown section falls back to
        // payments.
        QCOMPARE(FarmerFinanceScreen::contentForLocation("/farmer/financials/loans/x"), C::Loans);
        QCOMPARE(FarmerFinanceScreen::contentForLocation("/farmer/financials/"), C::Payments);
        QCOMPARE(FarmerFinanceScreen::contentForLocation("/farmer/financials/other"), C::Payments);
        QCOMPARE(FarmerFinanceScreen::contentForLocation("/farmer/financials/deductions"), C::Deductions);
    }

    void section_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("tabs");
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
    }
    void section()
    {
        QFETCH(int, width);
        QFETCH(bool, tabs);
        openWindow(width);
        // Opening the section without a list redirects to payments.
        test::openLocation(QStringLiteral("/farmer/financials"));
        auto *page = new FarmerFinanceScreen();
        m_window->layout()->addWidget(page);
        QTRY_COMPARE(Router::instance().location(), QStringLiteral("/farmer/financials/payments"));
        // Only the narrow width shows tabs, and the page's view reports narrow to match.
        QCOMPARE(named(QStringLiteral("FarmerFinanceTabs")) != nullptr, tabs);
        QCOMPARE(page->page()->view()->isNarrow(), tabs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->page()->list()->isLoading(), 20000);
        if (!tabs)
            return;
        // The selected tab does nothing; another tab navigates.
        const int pushes = int(Router::instance().history().size());
        findNamed<QAbstractButton>(named(QStringLiteral("FarmerFinanceTabs")), QStringLiteral("financeTab0"))->click();
        QCOMPARE(Router::instance().history().size(), pushes);
        findNamed<QAbstractButton>(named(QStringLiteral("FarmerFinanceTabs")), QStringLiteral("financeTab1"))->click();
        QCOMPARE(Router::instance().location(), QStringLiteral("/farmer/financials/deductions"));
        // As the shell does: the new page under a new scope, a fresh controller on page 1.
        DateRangeListBase *before = page->page()->list();
        delete page;
        auto next = std::make_unique<RouteScope>();
        page = new FarmerFinanceScreen();
        m_window->layout()->addWidget(page);
        m_scope = std::move(next);
        QVERIFY(page->page()->list() != before);
        QCOMPARE(page->page()->list()->currentPage(), 1);
        QCOMPARE(page->selectedTabIndex(), 1);
    }

    // A first load while the server is out of reach, its error dialog closed: the failed state with
    // "Retry" in place of the empty state at both widths. Once the server is back the list loads by itself.
    void failedListLoadsWhenTheServerIsBack_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 600;
        QTest::newRow("narrow") << 599;
    }
    void failedListLoadsWhenTheServerIsBack()
    {
        QFETCH(int, width);
        // Offline from the start, the first load fails and raises exactly one error dialog.
        m_online.setOnline(false);
        openWindow(width);
        auto *page = new FarmerDeliveriesScreen();
        m_window->layout()->addWidget(page);
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
        m_presenter->closeAll();
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isLoading(), 20000);
        QTRY_VERIFY(page->view()->isNarrow() == (width < 600));
        QWidget *failed = nullptr;
        // The failed state replaces the empty state. The empty widget is named emptyText when
        // narrow and emptyState when wide, and the count line is hidden too.
        QTRY_VERIFY_WITH_TIMEOUT((failed = findNamed<QWidget>(page->view(), QStringLiteral("failedState"))) && failed->isVisibleTo(page), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(findNamed<TextLabel>(failed, QStringLiteral("failedText"))->plainText(), QStringLiteral("No connection to the server."), 20000);
        auto *empty = findNamed<QWidget>(page->view(), width < 600 ? QStringLiteral("emptyText") : QStringLiteral("emptyState"));
        QVERIFY(!empty->isVisibleTo(page));
        QVERIFY(!findNamed<QWidget>(page->view(), QStringLiteral("countLine"))->isVisibleTo(page));
        // Going back online reloads the list without a call. Rows arrive, the failed state hides,
        // the failure flag clears, and no second dialog appears.
        m_online.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isLoading() && page->list()->count() > 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!failed->isVisibleTo(page), 20000);
        QVERIFY(!page->list()->lastLoadFailed());
        QCOMPARE(m_presenter->count(QStringLiteral("error")), 1);
    }

    void listScreens_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("countLine");
        QTest::addColumn<QString>("empty");
        // The wide count line reads "records found" and comes from the reply's total, so one row
        // shows 42. The narrow one reads "total records". The wide empty text mentions the date
        // range and the narrow one does not.
        QTest::newRow("wide, none") << 600 << body("{'data':{'data':[],'pagination':{'totalPages':1,'total':0}}}") << "0 records found"
                                    << "No deliveries found for the selected date range.";
        QTest::newRow("wide, one") << 600 << pageReply(kDelivery) << "42 records found" << "";
        QTest::newRow("narrow, none of several pages") << 599 << body("{'data':{'data':[],'pagination':{'totalPages':3,'total':0}}}")
                                                       << "0 total records" << "No deliveries found.";
    }
    void listScreens()
    {
        QFETCH(int, width);
        QFETCH(QByteArray, reply);
        QFETCH(QString, countLine);
        QFETCH(QString, empty);
        const QString path = pathOf(QStringLiteral("deliveries"));
        // Each reply waits 800 ms, so the wide screen's loading text can be read before it lands.
        server().setFault(path, {devserver::Fault::Status, 200, reply, 800, -1});
        openWindow(width);
        auto *page = new FarmerDeliveriesScreen();
        m_window->layout()->addWidget(page);
        QTRY_COMPARE(page->view()->isNarrow(), width < 600);
        auto *count = findNamed<TextLabel>(page->view(), QStringLiteral("countLine"));
        if (width >= 600)
            QCOMPARE(count->plainText(), QStringLiteral("Loading deliveries..."));
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isLoading(), 20000);
        QCOMPARE(count->plainText(), countLine);
        if (width < 600) {
            QVERIFY(findNamed<TextLabel>(page->view(), QStringLiteral("emptyText"))->isVisibleTo(page));
            // With no rows the pager hides, even though the reply claims 3 pages.
            QVERIFY(!page->view()->pager()->isVisibleTo(page)); // no rows: no pager
            return;
        }
        auto *emptyState = findNamed<QWidget>(page->view(), QStringLiteral("emptyState"));
        QCOMPARE(emptyState->isVisibleTo(page), !empty.isEmpty());
        if (empty.isEmpty()) {
            auto *table = findNamed<QTableWidget>(page->view(), QStringLiteral("dataTable"));
            // The date shows as "Mar 5, 2025" and the text litres "12" as 12.0. Column 4 holds a
            // field this delivery lacks, so it shows N/A.
            QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Mar 5, 2025"));
            QCOMPARE(table->item(0, 2)->text(), QStringLiteral("12.0"));
            QCOMPARE(table->item(0, 4)->text(), QStringLiteral("N/A"));
            // Widening and narrowing keeps rows, page and filter.
            page->list()->applyDateRange(QDate(2025, 3, 1), QDate(2025, 3, 14));
            QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isLoading(), 20000);
            QCOMPARE(findNamed<QAbstractButton>(page->view(), QStringLiteral("filterButton"))->text(), QStringLiteral("Mar 1, 2025 - Mar 14, 2025"));
            m_window->resize(400, 800);
            QTRY_VERIFY(page->view()->isNarrow());
            QCOMPARE(findNamed<TextLabel>(page->view(), QStringLiteral("rangeChipText"))->plainText(), QStringLiteral("Mar 1 - Mar 14"));
            QCOMPARE(page->view()->findChildren<QWidget *>(QStringLiteral("deliveryCard")).size(), 1);
            QCOMPARE(requests(path).size(), 2);
        }
    }
};

ZEMBORA_TEST_MAIN(TestFarmerLists)
#include "test_farmer_lists.moc"
