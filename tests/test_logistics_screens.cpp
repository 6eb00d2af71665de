// The routes and centres pages, their forms and delete confirmations, and the logistics section, on the
// development backend at 599 and 600 wide.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QJsonDocument>

#include "logistics_fixture.h"
#include "platform/router.h"
#include "screens/manager/logistics/add_collection_center_dialog.h"
#include "screens/manager/logistics/add_route_dialog.h"
#include "screens/manager/logistics/manager_centers_screen.h"
#include "screens/manager/logistics/manager_logistics_screen.h"
#include "screens/manager/logistics/manager_routes_screen.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/form_dropdown.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/table_panel.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/responsive_dialog_wrapper.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

using namespace zembora;
using test::jsonText;
using test::kCentersPath;
using test::kRoutesPath;

class TestLogisticsScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LogisticsFixture> f;

    // Searches the fixture's window for a descendant of type T with this object name, so f must
    // already have been built by openPage or by the test itself.
    template <class T = QWidget>
    T *named(const QString &name) const
    {
        return test::findNamed<T>(f->window.get(), name);
    }
    // Reads the page's count label as plain text; the label is read as it is at that moment, so
    // callers that expect it to change after a load wrap it in QTRY_COMPARE.
    QString countLine() const { return named<TextLabel>(QStringLiteral("countLine"))->plainText(); }

    // A page in the fixture's window, its controller's start-up loads ended.
    ManagerLogisticsController *openPage(int width, bool centers)
    {
        // Narrow windows are short enough that the first page does not show the loader.
        f = std::make_unique<test::LogisticsFixture>(width, width < 600 ? 480 : 800);
        // The cast gives both branches of the conditional the common type QWidget*, since the two
        // screen classes are otherwise distinct pointer types.
        QWidget *page = centers ? static_cast<QWidget *>(new ManagerCentersScreen()) : new ManagerRoutesScreen();
        f->window->layout()->addWidget(page);
        return f->loaded();
    }
    // Gathers one column of "dataTable" top to bottom; a row with no item yields an empty string,
    // so the list length always equals the row count and an empty-code cell shows as "" rather
    // than shifting later rows.
    QStringList tableColumn(int column) const
    {
        QTableWidget *table = named<QTableWidget>(QStringLiteral("dataTable"));
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out.append(table->item(r, column) ? table->item(r, column)->text() : QString());
        return out;
    }
    // Yields null when no dialog is open, which is what the QTRY_VERIFY(!topDialog()) checks wait
    // for.
    DialogRoute *topDialog() const { return DialogHost::current()->topmost(); }
    // The form inside a form dialog (a closed form may still be fading out under the same name).
    template <class T>
    static T *formOf(DialogRoute *route)
    {
        // A null route or a content that is not a ResponsiveDialogWrapper gives nullptr instead of
        // a crash; tests pass the route returned by open(), so they get that dialog's own form and
        // not a same-named one still closing.
        auto *wrapper = route ? qobject_cast<ResponsiveDialogWrapper *>(route->content()) : nullptr;
        return wrapper ? qobject_cast<T *>(wrapper->form()) : nullptr;
    }
    // Looks for the button only inside the topmost dialog's content; a failed QVERIFY here returns
    // from this helper, marks the test failed, and the caller's later checks still run.
    void clickDialogButton(const QString &name)
    {
        auto *b = test::findNamed<QAbstractButton>(topDialog()->content(), name);
        QVERIFY(b);
        b->click();
    }

private slots:
    // Runs after every test function and every data row, so destroying the fixture gives each row
    // a new window, server and controller.
    void cleanup() { f.reset(); }

    // --- Pages -----------------------------------------------------------------------------------------

    void layoutAndCountLines_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("centers");
        QTest::addColumn<QString>("mobileName");
        QTest::addColumn<QString>("count");
        // The widths 599 and 600 sit either side of the layout switch: below 600 the mobile layout
        // is expected, from 600 the desktop one.
        QTest::newRow("routes 599") << 599 << false << "ManagerRoutesMobile" << "12 routes found";
        QTest::newRow("routes 600") << 600 << false << "ManagerRoutesDesktop" << "12 routes found";
        QTest::newRow("centers 599") << 599 << true << "ManagerCentersMobile" << "5 centers found";
        QTest::newRow("centers 600") << 600 << true << "ManagerCentersDesktop" << "5 centers found";
    }
    void layoutAndCountLines()
    {
        QFETCH(int, width);
        QFETCH(bool, centers);
        QFETCH(QString, mobileName);
        QFETCH(QString, count);
        openPage(width, centers);
        QVERIFY(named(mobileName));
        // The count line is filled in after the start-up load answers, so it is polled rather than
        // compared once.
        QTRY_COMPARE(countLine(), count);
        if (width < 600) {
            auto *list = f->window->findChild<CardList *>();
            QVERIFY(list);
            // Five cards is one page, matching the page size the routes queries use ("limit=5");
            // the footer shows the loader because further pages remain.
            QCOMPARE(list->cardCount(), 5);
            QCOMPARE(list->footerState(), QStringLiteral("loader"));
            QVERIFY(named(centers ? QStringLiteral("center-list-loader") : QStringLiteral("route-list-loader")));
        } else {
            // The wide layout shows the same first page of five as table rows with the pager
            // visible.
            QCOMPARE(tableColumn(0).size(), 5);
            QCOMPARE(named(QStringLiteral("pager"))->isVisible(), true);
        }
    }

    // The count line of routes is the server's total; cells without a value show "-"; an empty code is
    // an empty cell and no card row.
    void rowTexts_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("600") << 600;
    }
    void rowTexts()
    {
        QFETCH(int, width);
        // The fixture is built here rather than through openPage so the routes response can be
        // replaced before the screen's first request.
        f = std::make_unique<test::LogisticsFixture>(width, 480);
        // The answer reports a total of 1 while holding two rows, so the checks below can tell the
        // server's total apart from the number of rows shown.
        f->server().setFault(kRoutesPath, {devserver::Fault::Status, 200,
                                           jsonText("{'data':[{'id':1,'name':'Ridge'},{'id':2,'name':'Valley','code':''}],"
                                                    "'pagination':{'total':1,'totalPages':1,'page':1}}"), 0, 1});
        f->window->layout()->addWidget(new ManagerRoutesScreen());
        ManagerLogisticsController *c = f->controller();
        // Waits on the controller, not the widgets, because the rows arrive asynchronously; the 20
        // s limit covers a slow development backend.
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes() && c->routes().size() == 2, 20000);
        // The total of 1 gives the singular "route", proving the count line follows
        // pagination.total and not the two rows received.
        QCOMPARE(countLine(), QStringLiteral("1 route found"));
        if (width >= 600) {
            QCOMPARE(tableColumn(0), QStringList({"#1", "#2"}));
            // Column 2 holds the code: Ridge has no code and shows "-", while Valley's empty
            // string stays an empty cell.
            QCOMPARE(tableColumn(2), QStringList({"-", ""}));
            // With a single page the pager is hidden.
            QVERIFY(!named(QStringLiteral("pager"))->isVisible());
        } else {
            auto *list = f->window->findChild<CardList *>();
            // One page in all, so the list footer reads "end" rather than showing the loader.
            QCOMPARE(list->footerState(), QStringLiteral("end"));
            // Ridge, with no code, still gets the code row on its card, while Valley's empty code
            // gets none.
            QVERIFY(test::findNamed(list->card(0), QStringLiteral("infoRoute Code")));
            QVERIFY(!test::findNamed(list->card(1), QStringLiteral("infoRoute Code")));
        }
        // An empty list: "0 routes found" and the empty state.
        f->server().setFault(kRoutesPath, {devserver::Fault::Status, 200, jsonText("{'data':[],'pagination':{'total':0}}"), 0, 1});
        c->fetchRoutes(true);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes(), 20000);
        QCOMPARE(countLine(), QStringLiteral("0 routes found"));
        // The list's state follows its rows on the next turn of the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(named<QWidget>(QStringLiteral("emptyState"))->isVisible(), 5000);
    }

    // Twelve routes at five per page split into pages of 5, 5 and 2, which is what the ids on
    // pages 2 and 3 below reflect.
    void widePagerShowsOnePage()
    {
        ManagerLogisticsController *c = openPage(1280, false);
        named<QAbstractButton>(QStringLiteral("pagerNext"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes() && c->routesPage() == 2, 20000);
        QCOMPARE(tableColumn(0), QStringList({"#6", "#7", "#8", "#9", "#10"}));
        // The third row of page 2 is #8, the route the backend holds without a code.
        QCOMPARE(tableColumn(2).at(2), QStringLiteral("-")); // a route without a code
        named<QAbstractButton>(QStringLiteral("pagerPage3"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes() && c->routesPage() == 3, 20000);
        QCOMPARE(tableColumn(0), QStringList({"#11", "#12"}));
        // Refresh goes back to page 1 rather than reloading the page on show, as the page number
        // and the last query confirm.
        named<QAbstractButton>(QStringLiteral("refreshButton"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes() && c->routesPage() == 1, 20000);
        QCOMPARE(tableColumn(0).size(), 5);
        QCOMPARE(f->lastQuery(kRoutesPath), QStringLiteral("page=1&limit=5"));
    }

    // The narrow list loads further pages as its end shows; after a failure it asks again only once the
    // user scrolls.
    void narrowListLoadsFurtherPages()
    {
        ManagerLogisticsController *c = openPage(400, true);
        auto *list = f->window->findChild<CardList *>();
        // The next centres request answers 500 "Busy", so the page-2 load started by the scroll
        // below fails.
        f->server().setFault(kCentersPath, {devserver::Fault::Status, 500, jsonText("{'message':'Busy'}"), 0, 1});
        // Scrolling to the bottom brings the list's end into view, which starts the load of the
        // next page.
        list->scrollArea()->verticalScrollBar()->setValue(list->scrollArea()->verticalScrollBar()->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs().size(), 1, 20000);
        QTRY_VERIFY(!c->isLoadingCenters());
        QTest::qWait(300);
        // Two GETs: the start-up page and the failed page 2; a third would mean the list retried
        // by itself while its end stayed in view.
        QCOMPARE(f->requests("GET", kCentersPath).size(), 2); // no loop of failing requests
        QCOMPARE(c->centersPage(), 1);
        // After the failure the page number and count line keep their page-1 values.
        QCOMPARE(countLine(), QStringLiteral("5 centers found"));
        f->closeDialogs();
        // Emitting userScrolled stands for a real scroll by the user, which is the only thing
        // allowed to retry after a failure.
        emit list->scrollArea()->userScrolled();
        QTRY_VERIFY_WITH_TIMEOUT(c->centersPage() == 2 && !c->isLoadingCenters(), 20000);
        QScrollBar *bar = list->scrollArea()->verticalScrollBar();
        // The comma expression scrolls to the new bottom on each poll, since every loaded page
        // raises the scroll bar's maximum, and then tests for page 3.
        QTRY_VERIFY_WITH_TIMEOUT((bar->setValue(bar->maximum()), c->centersPage() == 3 && !c->isLoadingCenters()), 20000);
        // Fourteen centres at five per page are pages of 5, 5 and 4, so page 3 is the last and the
        // footer ends.
        QCOMPARE(list->cardCount(), 14);
        QCOMPARE(list->footerState(), QStringLiteral("end"));
        QCOMPARE(countLine(), QStringLiteral("14 centers found"));
    }

    // --- Forms -----------------------------------------------------------------------------------------

    void routeFormSendsOnce()
    {
        ManagerLogisticsController *c = openPage(1280, false);
        named<QAbstractButton>(QStringLiteral("addButton"))->click();
        auto *form = named<AddRouteDialog>(QStringLiteral("addRouteDialog"));
        QVERIFY(form);
        // A name of spaces alone counts as empty: the field shows "Required" and nothing is
        // posted.
        form->nameField()->setText(QStringLiteral("   "));
        form->submitButton()->click();
        QCOMPARE(form->nameField()->errorText(), QStringLiteral("Required"));
        QVERIFY(f->requests("POST", kRoutesPath).isEmpty());
        form->nameField()->setText(QStringLiteral(" Maragua "));
        // The save is answered slowly, so the second click lands while the first request is still
        // open and must be ignored.
        f->server().setFault(kRoutesPath, {devserver::Fault::None, 200, {}, 300, 1});
        form->submitButton()->click();
        form->submitButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(f->dialogs() == QStringList({"Success|Route created successfully."}), 20000);
        QCOMPARE(f->requests("POST", kRoutesPath).size(), 1);
        // The name is sent trimmed, and the empty code field is sent as JSON null.
        QCOMPARE(f->requests("POST", kRoutesPath).first().body, QByteArray(R"({"name":"Maragua","code":null})"));
        QTRY_VERIFY(!named(QStringLiteral("addRouteDialog")));
        // The total rises from 12 to 13 after the save without another page being opened.
        QCOMPARE(c->routesTotalItems(), 13);
    }

    void routeFormFailures()
    {
        ManagerLogisticsController *c = openPage(1280, false);
        // A refusal keeps the form with what was typed and shows the full text form.
        auto *form = formOf<AddRouteDialog>(AddRouteDialog::open(c->routes().at(1)));
        QCOMPARE(form->codeField()->text(), QStringLiteral("RT-002"));
        form->codeField()->setText(QStringLiteral("RT-001"));
        form->submitButton()->click();
        // The server's refusal is shown with its "Exception: " prefix as the dialog text.
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList({"Error|Exception: Route code RT-001 is already in use"}), 20000);
        QVERIFY(named(QStringLiteral("addRouteDialog")));
        // After a refusal the button is enabled again so the user can correct the code and resend.
        QVERIFY(form->submitButton()->isEnabled());
        f->closeDialogs();

        // A reload failing after the save: its error stays open, the form closes, "Success" opens.
        form = formOf<AddRouteDialog>(AddRouteDialog::open(std::nullopt));
        form->nameField()->setText(QStringLiteral("Kangema"));
        // Once the post has been answered, the next request (the reload) fails.
        QObject::connect(&f->server(), &devserver::DevServer::requestReceived, form, [this](const QString &method, const QString &) {
            if (method == QLatin1String("POST"))
                QTimer::singleShot(0, [this] {
                    f->server().setFault(kRoutesPath, {devserver::Fault::Status, 500, jsonText("{'message':'Reload broke'}"), 0, 1});
                });
        });
        form->submitButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(f->dialogs().size() == 2, 20000);
        // Both dialogs stay open: the reload's error and the save's success, in that order in
        // f->dialogs().
        QCOMPARE(f->dialogs(), QStringList({"Error|Failed to fetch routes: Exception: Reload broke",
                                            "Success|Route created successfully."}));
        QTRY_VERIFY(!named(QStringLiteral("addRouteDialog")));
        f->closeDialogs();

        // "Cancel" during a slow save: no dialog at all, and the list reloads.
        form = formOf<AddRouteDialog>(AddRouteDialog::open(std::nullopt));
        form->nameField()->setText(QStringLiteral("Othaya"));
        // A 600 ms delay keeps the save pending long enough for Cancel to be clicked before it is
        // answered.
        f->server().setFault(kRoutesPath, {devserver::Fault::None, 200, {}, 600, 1});
        // The GET count is taken before submitting, so the check below sees exactly the one reload
        // that follows the cancelled save.
        const int gets = int(f->requests("GET", kRoutesPath).size());
        form->submitButton()->click();
        named<QAbstractButton>(QStringLiteral("dialogCancel"))->click();
        QTRY_VERIFY(!named(QStringLiteral("addRouteDialog")));
        QTRY_COMPARE_WITH_TIMEOUT(int(f->requests("GET", kRoutesPath).size()), gets + 1, 20000);
        QTRY_VERIFY(!c->isLoadingRoutes());
        QTest::qWait(200);
        QVERIFY(f->dialogs().isEmpty());
        // 14 = 12 at start, plus Kangema, plus Othaya: the cancelled save still reached the
        // server, and the reload picked it up.
        QCOMPARE(c->routesTotalItems(), 14);
    }

    void centerFormOffersEveryRoute()
    {
        ManagerLogisticsController *c = openPage(1280, true);
        named<QAbstractButton>(QStringLiteral("addButton"))->click();
        auto *form = named<AddCollectionCenterDialog>(QStringLiteral("addCenterDialog"));
        // The form starts its own routes load as it opens, separate from the controller's paged
        // list.
        QVERIFY(form->isLoadingRoutes());
        QTRY_VERIFY_WITH_TIMEOUT(!form->isLoadingRoutes(), 20000);
        // The form asks for one page of up to 1000 so every route can be offered, not just the
        // five of the current page.
        QCOMPARE(f->lastQuery(kRoutesPath), QStringLiteral("page=1&limit=1000"));
        QCOMPARE(form->routeField()->items().size(), 12);
        QCOMPARE(form->routeField()->items().last().text, QStringLiteral("Ngong Plains"));
        form->nameField()->setText(QStringLiteral("Ngong Centre"));
        form->submitButton()->click();
        QCOMPARE(form->routeField()->errorText(), QStringLiteral("Please select a route"));
        // Index 11 is the twelfth and last entry, Ngong Plains, which the body below sends as
        // route_id 12.
        form->routeField()->choose(11);
        form->submitButton()->click();

        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList({"Success|Center created successfully."}), 20000);
        QCOMPARE(f->requests("POST", kCentersPath).first().body,
                 QByteArray(R"({"name":"Ngong Centre","location":null,"route_id":12})"));
        // Creating a centre raises the total from 14 to 15.
        QCOMPARE(c->centersTotalItems(), 15);
        f->closeDialogs();

        // An edited centre whose route is not offered keeps its route id.
        f->server().setFault(kRoutesPath, {devserver::Fault::Status, 503, jsonText("{'message':'Down'}"), 0, 1});
        CollectionCenterModel orphan = c->centers().first();
        // An id the route list does not contain, with no name, so the form has nothing to show for
        // it but the id.
        orphan.routeId = 77;
        orphan.routeName.reset();
        form = formOf<AddCollectionCenterDialog>(AddCollectionCenterDialog::open(orphan));
        QTRY_VERIFY_WITH_TIMEOUT(!form->isLoadingRoutes(), 20000);
        QCOMPARE(f->dialogs(), QStringList({"Error|Failed to fetch routes: Exception: Down"}));
        // Six entries: the five routes already held plus one added for the centre's own route so
        // it stays selectable.
        QCOMPARE(form->routeField()->items().size(), 6); // the routes held, then the kept one
        QCOMPARE(form->routeField()->shownText(), QStringLiteral("Route #77"));
        // Closing only the topmost dialog removes the load error and leaves the form under it
        // open.
        topDialog()->close(); // the load error; the form stays
        form->submitButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->requests("PUT", kCentersPath + QStringLiteral("/1")).size(), 1, 20000);
        // The PUT body keeps route_id 77 even though no offered route has that id.
        QCOMPARE(QJsonDocument::fromJson(f->requests("PUT", kCentersPath + QStringLiteral("/1")).first().body)
                     .object().value(QStringLiteral("route_id")).toInt(),
                 77);
        // The backend refuses the unknown route, and that refusal is shown as an error.
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList({"Error|Exception: Route not found"}), 20000);
    }

    // --- Delete ----------------------------------------------------------------------------------------

    void deleteConfirmation()
    {
        ManagerLogisticsController *c = openPage(1280, true);
        // The button is looked up again on every call because the table's cells are rebuilt when
        // the list reloads, so a kept pointer could be stale.
        auto deleteButton = [this] {
            return qobject_cast<QAbstractButton *>(
                named<QTableWidget>(QStringLiteral("dataTable"))->cellWidget(0, 3)->findChild<QAbstractButton *>(QStringLiteral("deleteButton")));
        };
        // Row 0 is Kiambu Centre A; column 3 holds the row's action widgets.
        deleteButton()->click();
        QTRY_VERIFY(topDialog() && qobject_cast<DeleteConfirmationDialog *>(topDialog()->content()));
        QCOMPARE(test::findNamed<TextLabel>(topDialog()->content(), QStringLiteral("confirmMessage"))->plainText(),
                 QStringLiteral("Are you sure you want to delete center Kiambu Centre A?"));
        clickDialogButton(QStringLiteral("confirmCancel"));
        QTRY_VERIFY(!topDialog());
        // Cancelling the confirmation sends no DELETE.
        QVERIFY(f->requests("DELETE", kCentersPath + QStringLiteral("/1")).isEmpty());

        // Refused: farmers still deliver there.
        deleteButton()->click();
        QTRY_VERIFY(topDialog());
        auto *confirm = test::findNamed<QAbstractButton>(topDialog()->content(), QStringLiteral("confirmDelete"));
        confirm->click();
        // The second click comes while the first DELETE is pending and must not send another
        // request.
        confirm->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(),
                                  QStringList({"Error|Failed to delete center: Exception: Collection center still has farmers"}), 20000);
        QCOMPARE(f->requests("DELETE", kCentersPath + QStringLiteral("/1")).size(), 1);
        f->closeDialogs();

        // Deleted: one DELETE and page 1 again.
        c->fetchCentersPage(3);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingCenters() && c->centersPage() == 3, 20000);
        deleteButton()->click();
        QTRY_VERIFY(topDialog());
        clickDialogButton(QStringLiteral("confirmDelete"));
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList({"Success|Center deleted successfully."}), 20000);
        QCOMPARE(f->requests("DELETE", kCentersPath + QStringLiteral("/11")).size(), 1);
        // After a delete the list goes back to page 1 rather than staying on page 3.
        QCOMPARE(c->centersPage(), 1);
        // The total falls from 14 to 13.
        QCOMPARE(c->centersTotalItems(), 13);
    }

    // --- Section ---------------------------------------------------------------------------------------

    void sectionRules()
    {
        // Only the exact centres path selects tab 1; with a trailing "/" the index falls back to
        // 0, and any riders path, with or without an id, gives 2.
        QCOMPARE(ManagerLogisticsScreen::indexForLocation(QStringLiteral("/manager/logistics/centers")), 1);
        QCOMPARE(ManagerLogisticsScreen::indexForLocation(QStringLiteral("/manager/logistics/centers/")), 0);
        QCOMPARE(ManagerLogisticsScreen::indexForLocation(QStringLiteral("/manager/logistics/riders/7")), 2);
        QCOMPARE(ManagerLogisticsScreen::contentForLocation(QStringLiteral("/manager/logistics/centers/")),
                 ManagerLogisticsScreen::Content::Routes);
        QCOMPARE(ManagerLogisticsScreen::contentForLocation(QStringLiteral("/manager/logistics/riders/")),
                 ManagerLogisticsScreen::Content::RiderDetails);
        // With nothing after "riders/" the id is empty rather than null-named or "0".
        QCOMPARE(ManagerLogisticsScreen::riderIdOf(QStringLiteral("/manager/logistics/riders/")), QString());
        QCOMPARE(ManagerLogisticsScreen::riderIdOf(QStringLiteral("/manager/logistics/riders/42")), QStringLiteral("42"));
        // An index past the tabs maps to the routes location.
        QCOMPARE(LogisticsTabs::locationOf(5), QStringLiteral("/manager/logistics/routes"));
    }

    void section_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("tabs");
        // Tabs are only expected in the narrow layout.
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
    }
    void section()
    {
        QFETCH(int, width);
        QFETCH(bool, tabs);
        f = std::make_unique<test::LogisticsFixture>(width, 480);
        // The location is set before the section is built because the section picks its content
        // and tab from it.
        test::openLocation(QStringLiteral("/manager/logistics"));
        auto *page = new ManagerLogisticsScreen();
        f->window->layout()->addWidget(page);
        QVERIFY(named(QStringLiteral("ManagerRoutesScreen")));
        // The bare section path is rewritten to the routes location.
        QTRY_COMPARE(Router::instance().location(), QStringLiteral("/manager/logistics/routes"));
        QTRY_COMPARE(named(QStringLiteral("LogisticsTabs")) != nullptr, tabs);
        ManagerLogisticsController *c = f->loaded();
        // Moving to page 2 gives the later check a way to see that a new routes page starts again
        // at page 1.
        c->fetchRoutesPage(2);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes() && c->routesPage() == 2, 20000);

        // Centers, then Routes again: a new page each time; the routes start at page 1 with 5 rows.
        // As the shell does: the new page's scope opens and the page is built before the old scope ends.
        delete page;
        test::openLocation(QStringLiteral("/manager/logistics/centers"));
        auto next = std::make_unique<RouteScope>();
        page = new ManagerLogisticsScreen();
        f->window->layout()->addWidget(page);
        f->scope = std::move(next);
        QVERIFY(named(QStringLiteral("ManagerCentersScreen")));
        QCOMPARE(page->selectedTabIndex(), 1);
        if (tabs) {
            // The history length is taken before the click so the extra push can be counted.
            const int pushes = int(Router::instance().history().size());
            test::findNamed<QAbstractButton>(named(QStringLiteral("LogisticsTabs")), QStringLiteral("logisticsTab1"))->click();
            QCOMPARE(Router::instance().history().size(), pushes + 1); // the selected tab navigates again
            QCOMPARE(Router::instance().location(), QStringLiteral("/manager/logistics/centers"));
        }
        delete page;
        test::openLocation(QStringLiteral("/manager/logistics/routes"));
        next = std::make_unique<RouteScope>();
        page = new ManagerLogisticsScreen();
        f->window->layout()->addWidget(page);
        f->scope = std::move(next);
        // The same controller serves the new page, yet its routes have been reloaded from page 1
        // with five rows.
        QCOMPARE(f->controller(), c);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes() && c->routesPage() == 1 && c->routes().size() == 5, 20000);
        QCOMPARE(f->lastQuery(kRoutesPath), QStringLiteral("page=1&limit=5"));

        // A trailing "/" after centres is not the centres page.
        delete page;
        // No new scope is opened here; this step only checks which content the path selects.
        test::openLocation(QStringLiteral("/manager/logistics/centers/"));
        page = new ManagerLogisticsScreen();
        f->window->layout()->addWidget(page);
        QVERIFY(named(QStringLiteral("ManagerRoutesScreen")));
        QCOMPARE(page->selectedTabIndex(), 0);
    }
};

ZEMBORA_TEST_MAIN(TestLogisticsScreens)
#include "test_logistics_screens.moc"
