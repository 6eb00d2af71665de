// The finance section and its list pages on the development backend: the location rules, the tabs, the
// layout by width, the restart of each new page, the cells and cards, and the card list after a failure.
#include <QAbstractButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "dev_data.h"
#include "finance_fixture.h"
#include "platform/router.h"
#include "screens/manager/finance/finance_lists.h"
#include "screens/manager/finance/manager_finance_screen.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/status_chip.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/text_label.h"

using namespace zembora;
using test::jsonText;
using test::kDeductionsPath;
using test::kFarmersPath;
using test::kLoansPath;
using test::kPaymentsPath;
using Tone = StatusChip::Tone;

class TestFinanceScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FinanceFixture> f;
    // The page is a child of the fixture's window; it is cleared whenever the fixture is replaced
    // so that buildPage never deletes a widget the old window already freed.
    ManagerFinanceScreen *page = nullptr;

    template <class T = QWidget>
    T *named(const QString &name) const
    {
        // The search starts from the fixture's window, so it finds widgets of the current page.
        return test::findNamed<T>(f->window.get(), name);
    }
    QString countLine() const { return named<TextLabel>(QStringLiteral("countLine"))->plainText(); }

    // A section page for `location`, as the shell builds one: the new page's scope opens, the page is built,
    // then the old scope ends.
    ManagerFinanceScreen *openSection(const QString &location)
    {
        test::openLocation(location);
        return buildPage();
    }
    ManagerFinanceScreen *buildPage()
    {
        // Only one section page lives in the window at a time; the previous one goes before the
        // new one is built.
        delete page;
        auto next = std::make_unique<RouteScope>();
        page = new ManagerFinanceScreen();
        f->window->layout()->addWidget(page);
        // The assignment ends the previous scope only now, after the new page already exists.
        f->scope = std::move(next);
        return page;
    }
    void start(int width, int height = 800)
    {
        page = nullptr;
        // The router is shared across tests, so its location and history are cleared before every
        // new fixture.
        Router::instance().reset();
        f = std::make_unique<test::FinanceFixture>(width, height);
    }
    QStringList tableRow(int row) const
    {
        QTableWidget *table = named<QTableWidget>(QStringLiteral("dataTable"));
        QStringList out;
        for (int c = 0; c < table->columnCount(); ++c) {
            // A status cell holds a widget with a StatusChip, shown as "[TEXT]"; any other cell
            // gives its item text, or an empty string when the cell has no item.
            if (auto *chip = table->cellWidget(row, c) ? table->cellWidget(row, c)->findChild<StatusChip *>() : nullptr)
                out.append(QStringLiteral("[") + chip->text() + QStringLiteral("]"));
            else
                out.append(table->item(row, c) ? table->item(row, c)->text() : QString());
        }
        return out;
    }
    QList<Tone> chipTones() const
    {
        QList<Tone> out;
        QTableWidget *table = named<QTableWidget>(QStringLiteral("dataTable"));
        for (int r = 0; r < table->rowCount(); ++r)
            out.append(table->cellWidget(r, table->columnCount() - 1)->findChild<StatusChip *>()->tone());
        return out;
    }

private slots:
    // Qt Test runs this after each test function, including every data row.
    void cleanup()
    {
        page = nullptr;
        f.reset();
        Router::instance().reset();
    }

    // --- Section ---------------------------------------------------------------------------------------

    void locations_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("tab");
        QTest::newRow("payments") << "/manager/finance/payments" << "ManagerPaymentsScreen" << 0;
        // A path below a tab selects that tab, and an unknown one falls back to payments at index
        // 0.
        QTest::newRow("below deductions") << "/manager/finance/deductions/x" << "ManagerDeductionsScreen" << 1;
        QTest::newRow("loans") << "/manager/finance/loans" << "ManagerLoansScreen" << 2;
        QTest::newRow("misspelt") << "/manager/finance/paymnts" << "ManagerPaymentsScreen" << 0;
    }
    void locations()
    {
        QFETCH(QString, location);
        QFETCH(QString, content);
        QFETCH(int, tab);
        // A 599-pixel width is used because only there are the tabs shown.
        start(599, 700);
        openSection(location);
        QCOMPARE(page->content()->objectName(), content);
        QCOMPARE(page->selectedTabIndex(), tab);
        auto *tabs = named<FinanceTabs>(QStringLiteral("FinanceTabs"));
        QVERIFY(tabs);
        QCOMPARE(tabs->selectedIndex(), tab);
        QTest::qWait(50);
        QCOMPARE(Router::instance().location(), location); // stays, even when misspelt
        f->loadedFinance();
        // A tap on the selected tab sends nothing and goes nowhere.
        const QStringList history = Router::instance().history();
        // History and the request count are saved before the tap so the checks below can prove
        // nothing changed.
        const int requests = int(f->server().requestLog().size());
        test::findNamed<QAbstractButton>(tabs, QStringLiteral("financeTab") + QString::number(tab))->click();
        QTest::qWait(50);
        QCOMPARE(Router::instance().history(), history);
        QCOMPARE(int(f->server().requestLog().size()), requests);
        // Another tab navigates.
        test::findNamed<QAbstractButton>(tabs, QStringLiteral("financeTab") + QString::number((tab + 1) % 3))->click();
        QCOMPARE(Router::instance().location(), FinanceTabs::tabs()[(tab + 1) % 3].route);
    }

    void layoutByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("tabs");
        // The rows sit on both sides of each boundary: tabs appear only below 600, the desktop
        // layout covers 1025 to 1919, and 1920 returns to the mobile layout.
        QTest::newRow("599") << 599 << "ManagerLoansMobile" << true;
        QTest::newRow("600") << 600 << "ManagerLoansMobile" << false;
        QTest::newRow("1024") << 1024 << "ManagerLoansMobile" << false;
        QTest::newRow("1025") << 1025 << "ManagerLoansDesktop" << false;
        QTest::newRow("1919") << 1919 << "ManagerLoansDesktop" << false;
        QTest::newRow("1920") << 1920 << "ManagerLoansMobile" << false;
    }
    void layoutByWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, layout);
        QFETCH(bool, tabs);
        start(width);
        openSection(QStringLiteral("/manager/finance/loans"));
        // The layout may only be right once the page is shown, so it is awaited first; the later
        // wait then checks it does not switch away.
        QTRY_VERIFY(named(layout)); // the page learns its window's width once shown
        QTest::qWait(50);
        QVERIFY(named(layout));
        QCOMPARE(named(QStringLiteral("FinanceTabs")) != nullptr, tabs);
        f->loadedFinance();
        // The count line reports every loan in the sample.
        QTRY_COMPARE(countLine(), QString::number(f->server().data().loans.size()) + QStringLiteral(" loans found"));
        QVERIFY(named(QStringLiteral("addButton")));
    }

    // Every new section page restarts its list at page 1 with page size 5; the bare path loads nothing
    // twice and leaves no entry to come back to.
    void newPagesRestart()
    {
        start(1280);
        // The payments response is held back so the section has not finished loading when the bare
        // path gets replaced.
        f->server().setFault(kPaymentsPath, {devserver::Fault::None, 200, {}, 700, 1});
        openSection(QStringLiteral("/manager/finance"));
        QVERIFY(named(QStringLiteral("ManagerPaymentsScreen")));
        // The bare path is replaced by the payments path, not pushed on top of it, so history
        // holds one entry, as checked below.
        QTRY_COMPARE(Router::instance().location(), QStringLiteral("/manager/finance/payments"));
        buildPage(); // the shell's page for the replaced location
        ManagerFinanceController *c = f->loadedFinance();
        QCOMPARE(Router::instance().history(), QStringList{QStringLiteral("/manager/finance/payments")});
        // Although two pages were built, each list was fetched exactly once.
        for (const QString &path : {kPaymentsPath, kDeductionsPath, kLoansPath, kFarmersPath})
            QCOMPARE(f->requests("GET", path).size(), 1);

        // The controller is moved off its defaults, to size 10 and page 2, so the restart below is
        // observable.
        c->setPaymentsPageSize(10);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingPayments() && c->payments().size() == 10, 20000);
        c->fetchPaymentsPage(2);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingPayments() && c->paymentsPage() == 2, 20000);
        openSection(QStringLiteral("/manager/finance/loans"));
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingLoans() && !c->isLoadingFarmers(), 20000);
        openSection(QStringLiteral("/manager/finance/payments"));
        // The same controller serves every section page, yet opening the payments page again
        // resets it to page 1 with size 5.
        QCOMPARE(f->finance(), c);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingPayments() && c->paymentsPage() == 1 && c->payments().size() == 5, 20000);
        QCOMPARE(c->paymentsPageSize(), 5);
        QCOMPARE(f->lastQuery(kPaymentsPath), QStringLiteral("page=1&limit=5"));
    }

    // --- Cells and cards -------------------------------------------------------------------------------

    void paymentCells()
    {
        start(1280);
        // A Status fault answers the payments request with this body and status 200.
        f->server().setFault(kPaymentsPath, {devserver::Fault::Status, 200, jsonText(
            "{'data':[{'id':1,'month_year':'2025-01','farmer_name':'Amina <b>Otieno</b>','total_litres':120.5,'gross_amount':2500,"
            "'total_deductions':2500.75,'net_payment':'1500.00','payment_status':'Paid'},{'id':2}],"
            "'pagination':{'totalPages':1,'totalItems':2}}"), 0, 1});
        openSection(QStringLiteral("/manager/finance/payments"));
        QTRY_COMPARE_WITH_TIMEOUT(countLine(), QStringLiteral("2 payments found"), 20000);
        // Markup in a name is shown as plain text, numbers keep their sent form ("2500",
        // "1500.00"), litres gain " L", and the status is upper-cased.
        QCOMPARE(tableRow(0), QStringList({"2025-01", "Amina <b>Otieno</b>", "120.5 L", "2500", "2500.75", "1500.00", "[PAID]"}));
        // A row with only an id shows an empty month, "Unknown", zeros and the PENDING status.
        QCOMPARE(tableRow(1), QStringList({"", "Unknown", "0 L", "0", "0", "0", "[PENDING]"}));
        // Paid shows green and the default pending shows orange.
        QCOMPARE(chipTones(), QList<Tone>({Tone::Green, Tone::Orange}));
        // The payments page offers no add button, while the deductions page does.
        QVERIFY(!named(QStringLiteral("addButton")));
    }

    void deductionCells()
    {
        start(1280);
        f->server().setFault(kDeductionsPath, {devserver::Fault::Status, 200, jsonText(
            "{'data':[{'id':1,'farmer_name':7,'deduction_type':'ai_service','amount':10,'balance':5,'recovery_period':'2025-03',"
            "'status':'cancelled'},{'id':2,'status':'recovered'},{'id':3}],'pagination':{'totalItems':3}}"), 0, 1});
        openSection(QStringLiteral("/manager/finance/deductions"));
        QTRY_COMPARE_WITH_TIMEOUT(countLine(), QStringLiteral("3 deductions found"), 20000);
        // A numeric farmer name is shown as its number, the type is upper-cased, and a missing
        // recovery period reads "N/A".
        QCOMPARE(tableRow(0), QStringList({"7", "AI_SERVICE", "10", "5", "2025-03", "[CANCELLED]"}));
        QCOMPARE(tableRow(2), QStringList({"Unknown", "", "0", "0", "N/A", "[ACTIVE]"}));
        // Cancelled shows grey, recovered green, and the default active blue.
        QCOMPARE(chipTones(), QList<Tone>({Tone::Grey, Tone::Green, Tone::Blue}));
        QVERIFY(named(QStringLiteral("addButton")));
    }

    void loanCellsAndCards_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("table") << 1280;
        QTest::newRow("cards") << 400;
    }
    void loanCellsAndCards()
    {
        QFETCH(int, width);
        start(width);
        f->server().setFault(kLoansPath, {devserver::Fault::Status, 200, jsonText(
            "{'data':[{'id':1,'farmer_name':'Amina','principal_amount':10000,'interest_rate':12.5,'total_amount':'11250.00',"
            "'outstanding_balance':500,'status':'Defaulted'},{'id':2,'status':'cleared'},{'id':3,'status':'pending'},{'id':4}],"
            "'pagination':{'totalItems':1}}"), 0, 1});
        openSection(QStringLiteral("/manager/finance/loans"));
        // The count comes from pagination.totalItems, not the four rows, and one item takes the
        // singular "loan".
        QTRY_COMPARE_WITH_TIMEOUT(countLine(), QStringLiteral("1 loan found"), 20000);
        // Widths above 1000 here mean the 1280 row, which shows a table; 400 shows cards.
        if (width > 1000) {
            QCOMPARE(tableRow(0), QStringList({"Amina", "10000", "12.5%", "11250.00", "500", "[DEFAULTED]"}));
            QCOMPARE(tableRow(3), QStringList({"Unknown", "0", "0%", "0", "0", "[ACTIVE]"}));
            // "Defaulted" still maps to red, cleared to green, while the unknown "pending" and a
            // missing status both show blue.
            QCOMPARE(chipTones(), QList<Tone>({Tone::Red, Tone::Green, Tone::Blue, Tone::Blue}));
            return;
        }
        auto *list = f->window->findChild<CardList *>();
        QCOMPARE(list->cardCount(), 4);
        QWidget *last = list->card(3);
        // The fourth card, which has only an id, falls back to "Unknown", a 0% interest line and a
        // principal line whose emphasised value is 0.
        QCOMPARE(test::findNamed<QLabel>(last, QStringLiteral("cardTitle"))->text(), QStringLiteral("Unknown"));
        QCOMPARE(test::findNamed<QLabel>(last, QStringLiteral("cardSubtitle"))->text(), QStringLiteral("Interest: 0%"));
        QVERIFY(test::findNamed<QWidget>(last, QStringLiteral("infoPrincipal")));
        QCOMPARE(test::findNamed<QLabel>(last, QStringLiteral("emphasisValue"))->text(), QStringLiteral("0"));
        QCOMPARE(test::findNamed<StatusChip>(list->card(0), QStringLiteral("statusChip"))->text(), QStringLiteral("DEFAULTED"));
    }

    // An empty value keeps its card line ("Recovery: "); an empty list shows its empty state.
    void deductionCardsAndEmptyList()
    {
        start(400);
        f->server().setFault(kDeductionsPath, {devserver::Fault::Status, 200, jsonText(
            "{'data':[{'id':1,'recovery_period':'','amount':'1500.00'}],'pagination':{'totalItems':1}}"), 0, 1});
        openSection(QStringLiteral("/manager/finance/deductions"));
        QTRY_COMPARE_WITH_TIMEOUT(countLine(), QStringLiteral("1 deduction found"), 20000);
        auto *list = f->window->findChild<CardList *>();
        // The recovery line stays on the card even though its value is empty.
        QWidget *recovery = test::findNamed<QWidget>(list->card(0), QStringLiteral("infoRecovery"));
        QVERIFY(recovery);
        QVERIFY(test::findNamed<QLabel>(recovery, QStringLiteral("infoText"))->text().contains(QStringLiteral("Recovery: ")));
        QVERIFY(named(QStringLiteral("addButton")));

        f->server().setFault(kDeductionsPath, {devserver::Fault::Status, 200, jsonText("{'data':[],'pagination':{'totalItems':0}}"), 0, 1});
        // An empty page is requested, and the card list then switches its footer to the empty
        // state.
        f->finance()->fetchDeductions(true);
        QTRY_COMPARE_WITH_TIMEOUT(countLine(), QStringLiteral("0 deductions found"), 20000);
        QCOMPARE(list->footerState(), QStringLiteral("empty"));
    }

    void loadingAndEmptyTable()
    {
        start(1280);
        openSection(QStringLiteral("/manager/finance/loans"));
        ManagerFinanceController *c = f->loadedFinance();
        // The empty response is held back so the loading state can be seen before it arrives.
        f->server().setFault(kLoansPath, {devserver::Fault::Status, 200, jsonText("{'data':[],'pagination':{'totalItems':0}}"), 700, 1});
        c->fetchLoans(true);
        QTRY_COMPARE(countLine(), QStringLiteral("Loading loans..."));
        // While the fetch runs, the spinner shows and the empty state stays hidden.
        QTRY_VERIFY(named(QStringLiteral("loadingSpinner"))->isVisible());
        QVERIFY(!named(QStringLiteral("emptyState"))->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(countLine(), QStringLiteral("0 loans found"), 20000);
        QVERIFY(named(QStringLiteral("emptyState"))->isVisible());
    }

    // After a failed further page the cards ask again only once the user scrolls.
    void cardsWaitForAScrollAfterAFailure()
    {
        // A small window makes the first five cards overflow, so the list can scroll.
        start(400, 480);
        openSection(QStringLiteral("/manager/finance/deductions"));
        ManagerFinanceController *c = f->loadedFinance();
        auto *list = f->window->findChild<CardList *>();
        QTRY_COMPARE(list->cardCount(), 5);
        // The next deductions request fails with status 500 and the message "Busy".
        f->server().setFault(kDeductionsPath, {devserver::Fault::Status, 500, jsonText("{'message':'Busy'}"), 0, 1});
        QScrollBar *bar = list->scrollArea()->verticalScrollBar();
        // The cards' layout may still be pending on a busy machine: scroll once the list can move.
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > bar->value(), 20000);
        // Scrolling to the bottom requests page 2, which fails and raises an error dialog with
        // title and text split by "|".
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Error|Failed to fetch deductions: Exception: Busy")}, 20000);
        QTRY_VERIFY(!c->isLoadingDeductions());
        // Even while the list stays at the bottom, no retry follows: only two GETs, five cards and
        // page 1.
        QTest::qWait(300);
        QCOMPARE(f->requests("GET", kDeductionsPath).size(), 2);
        QCOMPARE(list->cardCount(), 5);
        QCOMPARE(c->deductionsPage(), 1);
        f->closeDialogs();
        // Only a user scroll asks again; this time the response succeeds, giving page 2 and ten
        // cards.
        emit list->scrollArea()->userScrolled();
        QTRY_VERIFY_WITH_TIMEOUT(c->deductionsPage() == 2 && !c->isLoadingDeductions(), 20000);
        QCOMPARE(list->cardCount(), 10);
    }
};

ZEMBORA_TEST_MAIN(TestFinanceScreens)
#include "test_finance_screens.moc"
