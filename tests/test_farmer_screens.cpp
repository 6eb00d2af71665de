// The farmer pages on the development backend: the list at 599/600 wide, the farmer form, the details page
// at 1024/1025 wide with its chart, and the request review with its three dialogs.
#include <QAbstractButton>
#include <QJsonDocument>
#include <QLayout>
#include <QStackedWidget>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTest>

#include <ctime>

#include "farmer_fixture.h"
#include "platform/router.h"
#include "recording_presenter.h"
#include "screens/manager/farmers/add_farmer_dialog.h"
#include "screens/manager/farmers/farmer_collection_chart.h"
#include "screens/manager/farmers/manager_farmer_details_screen.h"
#include "screens/manager/farmers/manager_farmer_requests_screen.h"
#include "screens/manager/farmers/manager_farmers_screen.h"
#include "screens/manager/farmers/request_rows.h"
#include "screens/manager/farmers/request_status_dialogs.h"
#include "task_outcome.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/status_chip.h"
#include "widgets/side_drawer.h"
#include "widgets/text_label.h"

using namespace zembora;
using test::jsonText;
using test::kFarmerRequestsPath;
using test::kFarmersPath;

namespace {

// The method filter used when the tests look up logged GETs and their queries.
const QString kGet = QStringLiteral("GET");

} // namespace

// Each test builds a fresh `FarmerFixture` in `f` and adds screens to its window. `cleanup()`
// drops it after every test and data row.
class TestFarmerScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FarmerFixture> f;

    // Looks a widget up by object name anywhere under the fixture's window. Callers treat a null
    // result as the widget being absent.
    template <class T = QWidget>
    T *named(const QString &name) const
    {
        return test::findNamed<T>(f->window.get(), name);
    }
    QString countLine() const { return named<TextLabel>(QStringLiteral("countLine"))->plainText(); }
    // Reads one table column top to bottom. A cell with no item, such as a widget-only cell, adds
    // an empty string, so the list length always equals the row count.
    QStringList tableColumn(int column) const
    {
        QTableWidget *table = named<QTableWidget>(QStringLiteral("dataTable"));
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out.append(table->item(r, column) ? table->item(r, column)->text() : QString());
        return out;
    }
    // The topmost open dialog route, or null when none is open. Tests wait on it before using it.
    DialogRoute *topDialog() const { return DialogHost::current()->topmost(); }
    // Clicks a named button inside the topmost dialog's content. A missing button is recorded as a
    // failure instead of crashing on null.
    void clickDialogButton(const QString &name)
    {
        auto *b = test::findNamed<QAbstractButton>(topDialog()->content(), name);
        QVERIFY(b);
        b->click();
    }
    // Builds a fixture at the given size, adds the farmers list and waits for the fixture's
    // start-up farmer loads to end.
    void openFarmers(int width, int height = 700)
    {
        f = std::make_unique<test::FarmerFixture>(width, height);
        f->window->layout()->addWidget(new ManagerFarmersScreen());
        f->loadedFarmers();
    }
    // Detail rows are named "row" plus the label without spaces, so "Farmer Number" is found as
    // "rowFarmerNumber". `remove` edits its string in place, hence the copy of `label`. A missing
    // row yields "<no row>", which then shows in a failed comparison.
    QString rowValue(const QString &label) const
    {
        QWidget *row = named(QStringLiteral("row") + QString(label).remove(QLatin1Char(' ')));
        return row ? test::findNamed<TextLabel>(row, QStringLiteral("value"))->plainText() : QStringLiteral("<no row>");
    }

private slots:
    void initTestCase()
    {
        // The whole run uses Nairobi time, UTC+3 all year, so local-time conversions in the date
        // checks give fixed results.
        qputenv("TZ", "Africa/Nairobi");
        tzset();
    }
    void cleanup() { f.reset(); }

    // --- List ------------------------------------------------------------------------------------------

    void listTexts_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("600") << 600;
    }
    // One farmer with an empty phone, a route and no collection centre, checked as a table at 600
    // and as cards at 599. A refresh to an empty list then checks the plural count line.
    void listTexts()
    {
        QFETCH(int, width);
        // This test builds the fixture directly rather than through `openFarmers`, so the one-shot
        // reply is armed before the list's first load.
        f = std::make_unique<test::FarmerFixture>(width, 800);
        f->server().setFault(kFarmersPath, {devserver::Fault::Status, 200,
                                            jsonText("{'data':[{'id':1,'farmer_number':'FRM-1','first_name':'Amina',"
                                                     "'middle_name':'Njeri','last_name':'Otieno','route_name':'Ridge',"
                                                     "'phone':''}],'pagination':{'total':1,'totalPages':1,'page':1}}"),
                                            0, 1});
        f->window->layout()->addWidget(new ManagerFarmersScreen());
        QTRY_COMPARE_WITH_TIMEOUT(countLine(), QStringLiteral("1 farmer found"), 20000);
        // The record has no status field, yet its chip reads ACTIVE in the green tone.
        PeopleStatusChip *chip = f->window->findChild<PeopleStatusChip *>();
        QCOMPARE(chip->text(), QStringLiteral("ACTIVE"));
        QCOMPARE(chip->family(), StatusChip::Tone::Green);
        if (width >= 600) {
            QVERIFY(named(QStringLiteral("ManagerFarmersDesktop")));
            // The name column joins first, middle and last name with single spaces.
            QCOMPARE(tableColumn(1), QStringList{QStringLiteral("Amina Njeri Otieno")});
            QCOMPARE(tableColumn(2), QStringList{QString()}); // an empty phone shows empty
            // This record shows "-" in column 4.
            QCOMPARE(tableColumn(4), QStringList{QStringLiteral("-")});
            // The last column of the row holds a single button.
            QCOMPARE(named<QTableWidget>(QStringLiteral("dataTable"))->cellWidget(0, 6)->findChildren<QAbstractButton *>().size(), 1);
        } else {
            auto *list = f->window->findChild<CardList *>();
            QCOMPARE(list->cardCount(), 1);
            // On a card, an empty phone and a missing centre drop their lines entirely, while the
            // route line stays.
            QVERIFY(!test::findNamed(list->card(0), QStringLiteral("infoPhone")));
            QVERIFY(test::findNamed(list->card(0), QStringLiteral("infoRoute")));
            QVERIFY(!test::findNamed(list->card(0), QStringLiteral("infoCenter")));
        }
        f->server().setFault(kFarmersPath, {devserver::Fault::Status, 200, jsonText("{'data':[],'pagination':{'total':0}}"), 0, 1});
        named<QAbstractButton>(QStringLiteral("refreshButton"))->click();
        // Zero takes the plural form, "0 farmers found", as opposed to "1 farmer found" above.
        QTRY_COMPARE_WITH_TIMEOUT(countLine(), QStringLiteral("0 farmers found"), 20000);
    }

    // Deletes from the first narrow card. With the fixture's default data, that card is the farmer
    // whose DELETE goes to id 24, and the count then falls from 24 to 23.
    void cardDelete()
    {
        openFarmers(599);
        auto *list = f->window->findChild<CardList *>();
        test::findNamed<QAbstractButton>(list->card(0), QStringLiteral("deleteButton"))->click();
        QTRY_VERIFY(topDialog());
        QCOMPARE(test::findNamed<TextLabel>(topDialog()->content(), QStringLiteral("confirmMessage"))->plainText(),
                 QStringLiteral("Are you sure you want to delete farmer Kiprop Cheruiyot?"));
        clickDialogButton(QStringLiteral("confirmDelete"));
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Success|Farmer deleted successfully.")}, 20000);
        QCOMPARE(f->requests(QStringLiteral("DELETE"), kFarmersPath + QStringLiteral("/24")).size(), 1);
        // The count line updates once the list has reloaded after the delete, hence the wait.
        QTRY_COMPARE(countLine(), QStringLiteral("23 farmers found"));
    }

    // At 599 each further page is appended to the cards, and after three pages of five there are
    // 15. Widening to 600 must show all 15 rows in the table, not only the last page.
    void appendedPagesAfterWidening()
    {
        openFarmers(599);
        ManagerFarmerController *c = f->farmers();
        for (int page = 2; page <= 3; ++page) {
            c->fetchNextPage();
            // Each fetch is awaited until its page number is reached and loading has stopped, so
            // the next fetch never overlaps it.
            QTRY_VERIFY_WITH_TIMEOUT(c->currentPage() == page && !c->isLoading(), 20000);
        }
        QCOMPARE(f->window->findChild<CardList *>()->cardCount(), 15);
        f->window->resize(600, 700);
        QTRY_VERIFY(named(QStringLiteral("ManagerFarmersDesktop")));
        QCOMPARE(tableColumn(0).size(), 15);
    }

    // A new farmers page starts at page 1 with five rows, also under a controller kept from the details.
    void newPageRestarts()
    {
        // The page size is raised to 10 on the shared controller before the details screen opens.
        openFarmers(1280);
        ManagerFarmerController *c = f->farmers();
        c->setPageSize(10);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading() && c->farmers().size() == 10, 20000);
        auto *details = new ManagerFarmerDetailsScreen(QStringLiteral("3"));
        f->window->layout()->addWidget(details);
        QTRY_COMPARE_WITH_TIMEOUT(details->state(), QStringLiteral("details"), 20000);
        // A new list screen on the same controller must drop the size of 10 and load page 1 with
        // five rows again. The last GET's query proves this.
        f->window->layout()->addWidget(new ManagerFarmersScreen());
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading() && c->farmers().size() == 5, 20000);
        QCOMPARE(c->currentPage(), 1);
        QCOMPARE(f->query(kGet, kFarmersPath), QStringLiteral("page=1&limit=5"));
    }

    // --- Form ------------------------------------------------------------------------------------------

    void form_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("600") << 600;
    }
    // The same form at 599 and 600: stacked below 600, with identical checks and submission at
    // both widths.
    void form()
    {
        QFETCH(int, width);
        openFarmers(width, 900);
        auto *form = AddFarmerDialog::open(std::nullopt)->content()->findChild<AddFarmerDialog *>();
        QCOMPARE(form->isStacked(), width < 600);
        // Whitespace-only first name and national id, with a whitespace-only middle name as well.
        // The required first name fails, while the optional middle name does not.
        form->firstName()->setText(QStringLiteral("  "));
        form->lastName()->setText(QStringLiteral("Otieno"));
        form->middleName()->setText(QStringLiteral("   "));
        form->phone()->setText(QStringLiteral("0712345678"));
        form->nationalId()->setText(QStringLiteral("  "));
        form->submitButton()->click();
        QCOMPARE(form->firstName()->errorText(), QStringLiteral("Required"));
        QCOMPARE(form->middleName()->errorText(), QString());
        QCOMPARE(form->routeField()->errorText(), QStringLiteral("Required"));
        // Before a route is chosen, the centre dropdown is disabled and its tooltip asks for the
        // route first.
        QCOMPARE(form->centerField()->toolTip(), QStringLiteral("Select Route first"));
        QVERIFY(!form->centerField()->isChoiceEnabled());

        // Route 1 (centres 1 and 2): a centre; choosing route 1 again keeps it, route 2 clears it.
        form->chooseRoute(1);
        // Centre index 1 under route 1 is centre id 2.
        form->centerField()->choose(1);
        QCOMPARE(form->chosenCenter(), std::optional<qint64>(2));
        // Choosing the route that is already chosen keeps the centre, while switching to route 2
        // clears it and lists only route 2's two centres.
        form->chooseRoute(1);
        QCOMPARE(form->chosenCenter(), std::optional<qint64>(2));
        form->chooseRoute(2);
        QVERIFY(!form->chosenCenter());
        QCOMPARE(form->centerField()->toolTip(), QStringLiteral("Please select Collection Center"));
        QCOMPARE(form->centerField()->items().size(), 2); // centres 3 and 4, those of route 2
        form->chooseRoute(1);
        form->centerField()->choose(1);

        // A 422 keeps the values and enables the button again.
        form->firstName()->setText(QStringLiteral(" Amina "));
        // A one-shot 422. The second click lands while the first POST is in flight and must not
        // send another.
        f->server().setFault(kFarmersPath, {devserver::Fault::Status, 422, jsonText("{'message':'Phone taken'}"), 0, 1});
        form->submitButton()->click();
        form->submitButton()->click();
        // The error dialog shows the server's message prefixed with "Exception: ".
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Error|Exception: Phone taken")}, 20000);
        QCOMPARE(f->requests(QStringLiteral("POST"), kFarmersPath).size(), 1);
        // In the body, the whitespace-only middle name goes as an empty string and the
        // whitespace-only national id as null. The route is 1 and centre index 1 is id 2.
        QCOMPARE(f->requests(QStringLiteral("POST"), kFarmersPath).first().body,
                 jsonText("{'farmer_number':'','first_name':'Amina','middle_name':'','last_name':'Otieno','national_id':null,"
                          "'phone':'0712345678','route_id':1,'collection_center_id':2}"));
        QVERIFY(form->submitButton()->isEnabled());
        QCOMPARE(form->firstName()->text(), QStringLiteral(" Amina "));
        // The error dialog is closed before the second submission, whose result dialog is then
        // looked for in the fixture's log.
        topDialog()->close();

        // Saved, though the reload after it fails: the form closes and "Success" shows.
        f->server().setFault(kFarmersPath, {devserver::Fault::Status, 500, jsonText("{'message':'down'}"), 0, 1, 1});
        // This submission is saved. The form closing and "Success" showing are checked while the
        // armed 500 is also in place.
        form->submitButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(f->dialogs().contains(QStringLiteral("Success|Farmer created successfully.")), 20000);
        QTRY_VERIFY(!named(QStringLiteral("addFarmerDialog")));
    }

    // The routes lookup is held back 1500 ms, so the form opens with no route or centre to choose.
    void formWhileLookupsLoad()
    {
        f = std::make_unique<test::FarmerFixture>(1280, 900);
        // The recording presenter is made before the form, so it captures the message that
        // submission shows.
        test::RecordingPresenter presenter;
        f->server().setFault(test::kRoutesPath, {devserver::Fault::None, 200, {}, 1500, 1});
        f->window->layout()->addWidget(new ManagerFarmersScreen());
        auto *form = AddFarmerDialog::open(std::nullopt)->content()->findChild<AddFarmerDialog *>();
        form->firstName()->setText(QStringLiteral("Amina"));
        form->lastName()->setText(QStringLiteral("Otieno"));
        form->phone()->setText(QStringLiteral("0712345678"));
        // Submitting before the lookups arrive gives one error about the missing route and centre.
        // The check is synchronous, so nothing waits, and no POST is sent.
        form->submitButton()->click();
        QCOMPARE(presenter.shown.size(), 1);
        QCOMPARE(presenter.shown.first().title, QStringLiteral("Error"));
        QCOMPARE(presenter.shown.first().message, QStringLiteral("Route and Collection Center are required"));
        QVERIFY(f->requests(QStringLiteral("POST"), kFarmersPath).isEmpty());
    }

    // --- Details ---------------------------------------------------------------------------------------

    void chart_data()
    {
        QTest::addColumn<QList<double>>("litres");
        QTest::addColumn<QStringList>("labels");
        // With a highest value of 80 the axis rises in steps of 30 to 120. The zero mark has an
        // empty label.
        QTest::newRow("80") << QList<double>{10, 80} << QStringList{"", "30", "60", "90", "120"};
        // With a highest value of 2000 the steps are 600 up to 2400. Values of 1000 and above are
        // labelled in thousands with one decimal, so 1200 reads "1.2k".
        QTest::newRow("2000") << QList<double>{2000, 5} << QStringList{"", "600", "1.2k", "1.8k", "2.4k"};
    }
    void chart()
    {
        QFETCH(QList<double>, litres);
        QFETCH(QStringList, labels);
        QList<DataPoint> points;
        for (double l : litres)
            points.append({QString(), l});
        const TrendScale s = farmerchart::scale(points);
        QStringList shown;
        // The small tolerance keeps the top mark when repeated additions of `step` land just above
        // `s.top`.
        for (double v = 0; v <= s.top + 1e-9; v += s.step)
            shown.append(farmerchart::valueLabel(v));
        QCOMPARE(shown, labels);
    }

    void chartEntries()
    {
        // Only a "YYYY-MM" month with two digits becomes a month name. "2024-3" is returned
        // unchanged, and a null value gives an empty label.
        QCOMPARE(farmerchart::monthLabel(QStringLiteral("2024-03")), QStringLiteral("Mar"));
        QCOMPARE(farmerchart::monthLabel(QStringLiteral("2024-3")), QStringLiteral("2024-3"));
        QCOMPARE(farmerchart::monthLabel(QJsonValue()), QString());
        // Overflowing, infinite, not-a-number and non-numeric texts all read as 0 litres.
        for (const char *text : {"1e999", "Infinity", "NaN", "abc"})
            QCOMPARE(farmerchart::litres(QString::fromLatin1(text)), 0.0);
        QCOMPARE(farmerchart::litres(QStringLiteral("12.5")), 12.5);
        QCOMPARE(farmerchart::litres(QJsonValue()), 0.0);
        const QList<DataPoint> one = farmerchart::points(QJsonDocument::fromJson(jsonText("[{'month':'2024-03','total_litres':'12.5'}]")).array());
        // A single point is centred with half a unit on each side, so the x range is -0.5 to 0.5
        // around index 0.
        QCOMPARE(farmerchart::scale(one).xMin, -0.5);
        QCOMPARE(farmerchart::scale(one).xMax, 0.5);
        // The tooltip is the litres with " L", a newline, then the month name.
        QCOMPARE(farmerchart::tooltip(one.first()), QStringLiteral("12.5 L\nMar"));
        // The caller owns the chart that `build` returns, so it is held in a `unique_ptr`.
        std::unique_ptr<TrendLineChart> chart(farmerchart::build(one));
        QCOMPARE(chart->seriesPoints().size(), 1);
    }

    void details_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1024") << 1024;
        QTest::newRow("1025") << 1025;
    }
    // One test runs through several details pages in turn. It covers the layout switch at 1025, a
    // non-numeric id, a reply without `data`, an unreadable record, Edit then Cancel, and Delete.
    void details()
    {
        QFETCH(int, width);
        f = std::make_unique<test::FarmerFixture>(width, 900);
        // The router starts at this farmer's location, so the later delete can be seen to move it
        // to the list.
        test::openLocation(QStringLiteral("/manager/farmers/12"));
        auto *page = new ManagerFarmerDetailsScreen(QStringLiteral("12"));
        f->window->layout()->addWidget(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);
        // Side by side from 1025 pixels wide, stacked at 1024.
        QCOMPARE(page->isSideBySide(), width >= 1025);
        QCOMPARE(rowValue(QStringLiteral("Farmer Number")), QStringLiteral("FRM-0012"));
        QVERIFY(named(QStringLiteral("collectionChart")));
        // Waiting for the start-up loads here means none of them can land in the log cleared
        // below.
        f->loadedFarmers(); // the start-up loads have all been sent
        delete page;

        // Letters after farmer 12: nothing asked, "Farmer not found".
        f->server().clearLog();
        page = new ManagerFarmerDetailsScreen(QStringLiteral("abc"));
        f->window->layout()->addWidget(page);
        // A non-numeric id reaches "notFound" synchronously. The short wait then shows that no
        // request was sent even afterwards.
        QCOMPARE(page->state(), QStringLiteral("notFound"));
        QTest::qWait(100);
        QVERIFY(f->server().requestLog().isEmpty());
        delete page;

        // A reply without "data": every fall-back.
        f->server().setFault(kFarmersPath + QStringLiteral("/4"), {devserver::Fault::Status, 200, jsonText("{'success':true}"), 0, 1});
        page = new ManagerFarmerDetailsScreen(QStringLiteral("4"));
        f->window->layout()->addWidget(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);
        QCOMPARE(rowValue(QStringLiteral("Middle Name")), QStringLiteral("N/A"));
        QCOMPARE(rowValue(QStringLiteral("Assigned Rider")), QStringLiteral("Unassigned"));
        QCOMPARE(named<TextLabel>(QStringLiteral("noCollections"))->plainText(), QStringLiteral("No collection data available"));
        // Editing a record without an id reports an error instead of opening the form.
        page->editFarmer();
        QCOMPARE(f->dialogs(), QStringList{QStringLiteral("Error|This record has no id.")});
        f->closeDialogs();
        delete page;

        // A record the farmer form cannot read: a plain read error; the key goes to the console only, and
        // the value nowhere.
        f->server().setFault(kFarmersPath + QStringLiteral("/5"),
                             {devserver::Fault::Status, 200, jsonText("{'data':{'id':5,'phone':712345678}}"), 0, 1});
        page = new ManagerFarmerDetailsScreen(QStringLiteral("5"));
        f->window->layout()->addWidget(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"phone\"")));
        page->editFarmer();
        // Exactly one error dialog, with a generic read message that carries neither the key nor
        // the number, and no form.
        QCOMPARE(f->dialogs().size(), 1);
        QVERIFY(f->dialogs().first().startsWith(QStringLiteral("Error|")));
        QVERIFY(f->dialogs().first().contains(QStringLiteral("The server's answer could not be read.")));
        QVERIFY(!f->dialogs().first().contains(QStringLiteral("phone")));
        QVERIFY(!f->dialogs().first().contains(QStringLiteral("712345678")));
        QVERIFY(!named(QStringLiteral("addFarmerDialog")));
        f->closeDialogs();
        delete page;

        // Edit, then Cancel: the details load again.
        page = new ManagerFarmerDetailsScreen(QStringLiteral("3"));
        f->window->layout()->addWidget(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);
        named<QAbstractButton>(QStringLiteral("moreActionsButton"))->click();
        named<QAbstractButton>(QStringLiteral("editFarmerAction"))->click();
        QTRY_VERIFY(named(QStringLiteral("addFarmerDialog")));
        // GETs of farmer 3 are counted before Cancel, so exactly one reload is expected after it.
        const int gets = int(f->requests(kGet, kFarmersPath + QStringLiteral("/3")).size());
        named<QAbstractButton>(QStringLiteral("dialogCancel"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(int(f->requests(kGet, kFarmersPath + QStringLiteral("/3")).size()), gets + 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);

        // Delete: the list, with the success dialog still open.
        named<QAbstractButton>(QStringLiteral("moreActionsButton"))->click();
        named<QAbstractButton>(QStringLiteral("deleteFarmerAction"))->click();
        QTRY_VERIFY(topDialog());
        // The confirmation gives farmer 3's full name, including the middle name.
        QCOMPARE(test::findNamed<TextLabel>(topDialog()->content(), QStringLiteral("confirmMessage"))->plainText(),
                 QStringLiteral("Are you sure you want to delete farmer Achieng Wangari Korir?"));
        clickDialogButton(QStringLiteral("confirmDelete"));
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Success|Farmer deleted successfully.")}, 20000);
        // After the delete the router is at the list, while the success dialog is still recorded.
        QCOMPARE(Router::instance().location(), QStringLiteral("/manager/farmers"));
    }

    // --- Requests --------------------------------------------------------------------------------------

    void requestStatuses_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("update");
        // Only lowercase "pending" and "approved" may be updated. "Pending" shows the same orange
        // chip but cannot be updated, and a missing status is shown as pending.
        QTest::newRow("pending") << "{'status':'pending'}" << "PENDING" << "orange" << true;
        QTest::newRow("approved") << "{'status':'approved'}" << "APPROVED" << "blue" << true;
        QTest::newRow("Pending") << "{'status':'Pending'}" << "PENDING" << "orange" << false;
        QTest::newRow("absent") << "{}" << "PENDING" << "orange" << false;
        QTest::newRow("rejected") << "{'status':'rejected'}" << "REJECTED" << "red" << false;
        QTest::newRow("issued") << "{'status':'issued'}" << "ISSUED" << "green" << false;
        // Rejected and cancelled share the red colour. An unknown status keeps its own text,
        // uppercased, on grey.
        QTest::newRow("cancelled") << "{'status':'cancelled'}" << "CANCELLED" << "red" << false;
        QTest::newRow("other") << "{'status':'other'}" << "OTHER" << "grey" << false;
    }
    void requestStatuses()
    {
        QFETCH(QString, json);
        QFETCH(QString, badge);
        QFETCH(QString, color);
        QFETCH(bool, update);
        // `jsonText` takes a C string, so the data column is passed through Latin-1.
        const QJsonObject r = QJsonDocument::fromJson(jsonText(json.toLatin1().constData())).object();
        QCOMPARE(requestrows::canUpdate(r), update);
        std::unique_ptr<StatusBadge> b(requestStatusBadge(requestrows::badgeStatus(r), StatusChip::Size::Wide));
        QCOMPARE(b->text(), badge);
        // The expected colours are taken from `requestStatusColor` itself; "x" stands for any
        // status it does not know and gives grey.
        const QHash<QString, QColor> colors{{"orange", requestStatusColor("pending")}, {"blue", requestStatusColor("approved")},
                                           {"green", requestStatusColor("issued")},    {"red", requestStatusColor("rejected")},
                                           {"grey", requestStatusColor("x")}};
        QCOMPARE(b->color(), colors.value(color));
    }

    void requestCells_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("qty");
        // 23:30 at -02:00 on May 1 is 01:30 UTC on May 2, so the date reads May 2. The total is
        // 4.1 × 15 = 61.5, rounded to "KSh 62".
        QTest::newRow("exact total") << "{'created_at':'2024-05-01T23:30:00-02:00','quantity':4.1,'product_unit_price':15}"
                                     << "May 2, 2024" << "KSh 62" << "4.1";
        // An approved price of "120" is used instead of the unit price of 100, giving 3 × 120 =
        // "KSh 360". A time without an offset keeps its day.
        QTest::newRow("approved price") << "{'created_at':'2024-05-01T01:00:00','quantity':'3','approved_price':'120',"
                                           "'product_unit_price':100}"
                                        << "May 1, 2024" << "KSh 360" << "3";
        // With no price of either kind the total is "KSh 0", and a missing date shows "-".
        QTest::newRow("no prices") << "{'quantity':2}" << "-" << "KSh 0" << "2";
        // An unreadable date or quantity gives "-". The quantity cell still shows the text "lots"
        // as received.
        QTest::newRow("unreadable") << "{'created_at':'soon','quantity':'lots','product_unit_price':10}" << "-" << "-" << "lots";
        // A missing quantity gives "-" for both the quantity and the total, even though a unit
        // price is present.
        QTest::newRow("no quantity") << "{'product_unit_price':10}" << "-" << "-" << "-";
    }
    void requestCells()
    {
        QFETCH(QString, json);
        const QJsonObject r = QJsonDocument::fromJson(jsonText(json.toLatin1().constData())).object();
        QTEST(requestrows::dateText(r), "date");
        QTEST(requestrows::totalText(r), "total");
        QTEST(requestrows::quantityText(r), "qty");
        // With no names present, the product falls back to "Unknown" and the farmer to two dashes
        // joined by a space.
        QCOMPARE(requestrows::productName(r), QStringLiteral("Unknown"));
        QCOMPARE(requestrows::farmerName(r), QStringLiteral("- -"));
    }

    void priceChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << "Please enter a price";
        QTest::newRow("letters") << "abc" << "Enter a valid number";
        QTest::newRow("negative") << "-1" << "Enter a valid number";
        QTest::newRow("inf") << "inf" << "Enter a valid number";
        QTest::newRow("1e999") << "1e999" << "Enter a valid number";
        // Zero is an accepted price; only empty, non-numeric, negative and non-finite texts are
        // refused.
        QTest::newRow("zero") << "0" << "";
    }
    void priceChecks()
    {
        QFETCH(QString, text);
        // A valid price yields no message, and `value_or` turns that into the empty expected text.
        QTEST(ApprovalPriceDialog::priceValidator(text).value_or(QString()), "error");
    }

    // The narrow request cards after a failed load: the failure and "Retry", not "No requests found".
    void failedRequestsShowTheFailure()
    {
        f = std::make_unique<test::FarmerFixture>(400, 900);
        // A one-shot 500, so the retry receives the fixture's default requests and the cards
        // state.
        f->server().setFault(kFarmerRequestsPath, {devserver::Fault::Status, 500,
                                                   QByteArray(R"({"message":"Requests are being archived."})"), 0, 1});
        f->window->layout()->addWidget(new ManagerFarmerRequestsScreen());
        ManagerFarmerRequestsMobile *mobile = nullptr;
        // The narrow widget may appear only after the screen settles, so it is found inside the
        // wait.
        QTRY_VERIFY((mobile = named<ManagerFarmerRequestsMobile>(QStringLiteral("ManagerFarmerRequestsMobile"))));
        QTRY_COMPARE_WITH_TIMEOUT(mobile->state(), QStringLiteral("failed"), 20000);
        auto *failed = test::findNamed<QWidget>(mobile, QStringLiteral("failedState"));
        QVERIFY(failed->isVisible());
        QCOMPARE(test::findNamed<TextLabel>(failed, QStringLiteral("failedText"))->plainText(),
                 QStringLiteral("Requests are being archived."));
        test::findNamed<QAbstractButton>(failed, QStringLiteral("retryButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(mobile->state(), QStringLiteral("cards"), 20000);
    }

    void reviewFlow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("600") << 600;
    }
    // Approves and then issues the same first request at both widths. Each step is confirmed
    // twice, and exactly one PUT must go out per step.
    void reviewFlow()
    {
        QFETCH(int, width);
        f = std::make_unique<test::FarmerFixture>(width, 900);
        f->window->layout()->addWidget(new ManagerFarmerRequestsScreen());
        ManagerFarmerController *c = f->loadedFarmers();
        QVERIFY(named(width < 600 ? QStringLiteral("ManagerFarmerRequestsMobile") : QStringLiteral("ManagerFarmerRequestsDesktop")));
        // The first request in the fixture's default list starts pending, so it can be updated.
        const qint64 pending = c->requests().first().value(QStringLiteral("id")).toInteger();
        const QString path = kFarmerRequestsPath + QStringLiteral("/%1/status").arg(pending);

        // Approve at 150: one PUT of the ordered body.
        QList<AppButton *> updates = f->window->findChildren<AppButton *>(QStringLiteral("updateButton"));
        QVERIFY(!updates.isEmpty());
        updates.first()->click();
        QTRY_VERIFY(topDialog());
        // The status choice dialog leads to the price dialog for "approved".
        clickDialogButton(QStringLiteral("choice_approved"));
        QTRY_VERIFY(topDialog() && qobject_cast<ApprovalPriceDialog *>(topDialog()->content()));
        auto *price = qobject_cast<ApprovalPriceDialog *>(topDialog()->content());
        price->priceField()->setText(QStringLiteral("150"));
        price->approve();
        // `approve()` is called twice in a row, and only one PUT may result.
        price->approve();
        // Waiting for both the single PUT and the end of the reload that follows it ensures the
        // status check below reads the reloaded list.
        QTRY_VERIFY_WITH_TIMEOUT(f->requests(QStringLiteral("PUT"), path).size() == 1 && !c->isLoadingRequests(), 20000);
        // Fields are sent in this order: status first, then the price as text with one decimal, so
        // 150 goes as "150.0".
        QCOMPARE(f->requests(QStringLiteral("PUT"), path).first().body, QByteArray(R"({"status":"approved","approved_price":"150.0"})"));
        QTRY_COMPARE(c->requests().first().value(QStringLiteral("status")).toString(), QStringLiteral("approved"));

        // Issue, confirmed twice: one PUT of "status" alone.
        QTRY_VERIFY(!f->window->findChildren<AppButton *>(QStringLiteral("updateButton")).isEmpty());
        f->window->findChildren<AppButton *>(QStringLiteral("updateButton")).first()->click();
        QTRY_VERIFY(topDialog());
        clickDialogButton(QStringLiteral("choice_issued"));
        QTRY_VERIFY(topDialog() && qobject_cast<RequestConfirmDialog *>(topDialog()->content()));
        QCOMPARE(test::findNamed<TextLabel>(topDialog()->content(), QStringLiteral("confirmText"))->plainText(),
                 QStringLiteral("Are you sure you want to Issue to Farmer?"));
        auto *confirm = test::findNamed<QAbstractButton>(topDialog()->content(), QStringLiteral("confirmButton"));
        confirm->click();
        confirm->click();
        QTRY_VERIFY_WITH_TIMEOUT(f->requests(QStringLiteral("PUT"), path).size() == 2 && !c->isLoadingRequests(), 20000);
        // The pause lets any PUT from the second confirm click arrive before the count is checked
        // again.
        QTest::qWait(100);
        QCOMPARE(f->requests(QStringLiteral("PUT"), path).size(), 2);
        // Issuing sends the status alone, with no price field.
        QCOMPARE(f->requests(QStringLiteral("PUT"), path).last().body, QByteArray(R"({"status":"issued"})"));
    }
};

ZEMBORA_TEST_MAIN(TestFarmerScreens)
#include "test_farmer_screens.moc"
