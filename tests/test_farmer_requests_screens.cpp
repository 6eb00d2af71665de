// The farmer's agro-vet pages: the requests list (table from 600 wide, rows below), the derived values,
// the new-request dialog (its checks, one request per submission, what stays open afterwards), the
// catalogue behind "New Request", and the request details page with its timeline.
#include <QJsonDocument>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "farmer_requests_fixture.h"
#include "platform/router.h"
#include "screens/farmer/agrovet/agrovet_request_values.h"
#include "screens/farmer/agrovet/farmer_agrovet_request_details_screen.h"
#include "screens/farmer/agrovet/new_product_request_dialog.h"
#include "task_outcome.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/lists/status_chip.h"
#include "widgets/lists/table_panel.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

using namespace zembora;
using test::FarmerRequestsFixture;
using test::jsonText;
using test::kFarmerProductsPath;
using test::kFarmerRequestsPath;
using test::requestsReply;

namespace {

// Catalogue reply that `page()` serves by default, with two products. The dialog lists them in
// this order, so choosing index 1 picks id 9, which is the `product_id` that `dialogChecks`
// expects in the POST body.
const QByteArray kCatalogue = jsonText("{'items':[{'id':7,'name':'Dairy Meal'},{'id':9,'name':'Mineral Lick'}]}");

// Builds a one-shot 200 reply in the dev server's fault form of kind, status, body, delay in ms
// and number of uses. With the defaults the body is served at once and only to the next matching
// request.
devserver::Fault reply(const QByteArray &body, int delayMs = 0, int times = 1)
{
    return {devserver::Fault::Status, 200, body, delayMs, times};
}

// Gathers the text of every `TextLabel` under `root` that has this object name, in the order
// `findChildren` returns them. Labels hidden relative to `root` are skipped, so a state that is
// built but not shown adds nothing, and an absent label gives an empty list rather than an error.
QStringList texts(QWidget *root, const QString &name)
{
    QStringList out;
    // `isVisibleTo(root)` rather than `isVisible()` lets the helper read a subtree whose window is
    // not itself the reference point, such as a timeline or one narrow row.
    for (TextLabel *l : root->findChildren<TextLabel *>(name))
        if (l->isVisibleTo(root))
            out.append(l->plainText());
    return out;
}

} // namespace

// Each test function builds a fresh fixture in `f`, either through `page()` or directly.
// `cleanup()` destroys it after every test and every data row, so no server fault, dialog or
// window carries over.
class TestFarmerRequestsScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmerRequestsFixture> f;

    // The requests page in the fixture's window, `width` wide, once its loads have ended.
    QWidget *page(int width, const QByteArray &requests = {}, const QByteArray &catalogue = kCatalogue)
    {
        // Assigning a new fixture destroys any earlier one together with its window. This is why
        // `page()` may be called once per test only.
        f = std::make_unique<FarmerRequestsFixture>(width, 800);
        // An empty `requests` or `catalogue` leaves that path to the fixture's own data. The
        // faults are set before the screen exists, so its first loads already see them.
        if (!requests.isEmpty())
            f->server().setFault(kFarmerRequestsPath, reply(requests));
        if (!catalogue.isEmpty())
            f->server().setFault(kFarmerProductsPath, reply(catalogue));
        // Ownership passes to the window through its layout. `loaded()` then waits until the
        // screen's start-up loads have ended, so callers can inspect rows straight away.
        auto *screen = new FarmerAgrovetProductsScreen();
        f->window->layout()->addWidget(screen);
        f->loaded();
        return screen;
    }
    // Opens the new-request dialog the way a user does and returns it once it is the topmost
    // dialog. On timeout the test fails and the returned pointer is null.
    NewProductRequestDialog *openDialog(QWidget *screen)
    {
        auto *add = screen->findChild<QAbstractButton *>(QStringLiteral("newRequestButton"));
        add->click();
        NewProductRequestDialog *dialog = nullptr;
        // `QTRY_VERIFY_WITH_TIMEOUT` ends with a bare `return;` on failure, which cannot compile
        // inside a function returning a pointer. The void lambda absorbs that return, so the macro
        // can be used here.
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT((dialog = qobject_cast<NewProductRequestDialog *>(f->topDialog())), 20000);
        }();
        return dialog;
    }
    // `product` is an index into the dropdown's items, and -1 leaves the dropdown untouched so
    // that no product is chosen. The quantity is always written, even when empty, so the
    // empty-text check is reached.
    static void fill(NewProductRequestDialog *dialog, int product, const QString &quantity)
    {
        if (product >= 0)
            dialog->productField()->choose(product);
        dialog->quantityField()->setText(quantity);
    }

private slots:
    // Resetting here rather than in each test also covers tests that stop early on a failed check.
    void cleanup() { f.reset(); }

    // --- The list --------------------------------------------------------------------------------------

    void layoutByWidth_data()
    {
        // The two rows sit on either side of the 600-pixel switch: 599 must give the narrow rows
        // and 600 the table.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
    }
    void layoutByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        // Two rows from a reply that claims 12 items over 3 pages. The pager therefore shows page
        // 1 of 3 even though only two rows arrived.
        QWidget *screen = page(width, requestsReply({1, 2}, ",'totalItems':12,'totalPages':3,'currentPage':1"));
        QCOMPARE(screen->findChild<QWidget *>(QStringLiteral("FarmerAgrovetProductsMobile")) != nullptr, narrow);
        QCOMPARE(screen->findChild<QWidget *>(QStringLiteral("FarmerAgrovetProductsDesktop")) != nullptr, !narrow);
        auto *pager = screen->findChild<UnifiedTablePagination *>(QStringLiteral("pager"));
        QVERIFY(pager->isVisible());
        QCOMPARE(pager->values().currentPage, 1);
        QCOMPARE(pager->values().totalPages, 3);
        // Five per page matches the `limit=5` that the page-2 request carries further down.
        QCOMPARE(pager->values().itemsPerPage, 5);
        if (narrow) {
            QCOMPARE(screen->findChildren<QWidget *>(QStringLiteral("requestRow")).size(), 2);
            // Two rows are separated by a single divider, so no divider follows the last row.
            QCOMPARE(screen->findChildren<QWidget *>(QStringLiteral("rowDivider")).size(), 1);
        } else {
            auto *table = screen->findChild<QTableWidget *>(QStringLiteral("dataTable"));
            QCOMPARE(table->rowCount(), 2);
            QStringList headers;
            for (int c = 0; c < table->columnCount(); ++c)
                headers.append(table->horizontalHeaderItem(c)->text());
            // The column order fixed here is what `derivedValues` relies on: 0 date, 1 product, 3
            // cost, 4 status chip and 5 the view button.
            QCOMPARE(headers, (QStringList{"Date", "Product", "Qty", "Cost", "Status", "Actions"}));
        }
        // The pager's next moves to page 2 through the controller.
        f->server().setFault(kFarmerRequestsPath, reply(requestsReply({6, 7}, ",'totalItems':12,'totalPages':3,'currentPage':2")));
        pager->findChild<QAbstractButton *>(QStringLiteral("pagerNext"))->click();
        // The wait is on the controller's page number, which changes only after the load; the
        // query check below then reads that same request.
        QTRY_COMPARE_WITH_TIMEOUT(f->controller()->requestsPage(), 2, 20000);
        QCOMPARE(f->lastQuery(kFarmerRequestsPath), QStringLiteral("page=2&limit=5"));
    }

    void emptyListAndHiddenPager_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 400;
        QTest::newRow("wide") << 1280;
    }
    void emptyListAndHiddenPager()
    {
        QFETCH(int, width);
        // A reply with no rows and no pagination fields, which must give the empty state and no
        // pager.
        QWidget *screen = page(width, jsonText("{'items':[]}"));
        auto *empty = screen->findChild<QWidget *>(QStringLiteral("emptyState"));
        QVERIFY(empty->isVisible());
        QCOMPARE(texts(empty, QStringLiteral("emptyText")), QStringList{QStringLiteral("No requests found")});
        QVERIFY(!screen->findChild<UnifiedTablePagination *>(QStringLiteral("pager"))->isVisible());
    }

    // A load that failed shows its failure and "Retry" at both widths, not "No requests found", and no
    // pager; "Retry" loads page 1 again.
    void aFailedLoadShowsTheFailure_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 400;
        QTest::newRow("wide") << 1280;
    }
    void aFailedLoadShowsTheFailure()
    {
        QFETCH(int, width);
        // This test builds the fixture directly so that the one-shot 500 is armed before the
        // screen's first load. With one use, the retry below gets the fixture's default, non-empty
        // list.
        f = std::make_unique<FarmerRequestsFixture>(width, 800);
        f->server().setFault(kFarmerRequestsPath,
                             {devserver::Fault::Status, 500, jsonText("{'message':'Requests are being archived.'}"), 0, 1});
        auto *screen = new FarmerAgrovetProductsScreen();
        f->window->layout()->addWidget(screen);
        f->loaded();
        QWidget *failed = nullptr;
        // `failedState` may not exist until the failure has been handled, so the pointer is taken
        // inside the wait and checked for both existence and visibility.
        QTRY_VERIFY_WITH_TIMEOUT((failed = screen->findChild<QWidget *>(QStringLiteral("failedState"))) && failed->isVisible(), 20000);
        // The failure text is the `message` from the 500 body, not a generic line.
        QCOMPARE(texts(failed, QStringLiteral("failedText")), QStringList{QStringLiteral("Requests are being archived.")});
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("emptyState"))->isVisible());
        QVERIFY(!screen->findChild<UnifiedTablePagination *>(QStringLiteral("pager"))->isVisible());
        // The GET count before the retry proves that Retry sends exactly one new load and no more.
        const qsizetype before = f->gets(kFarmerRequestsPath);
        failed->findChild<QAbstractButton *>(QStringLiteral("retryButton"))->click();
        // Waiting on the controller rather than the UI ensures the retried load has both returned
        // rows and finished before the count is compared.
        QTRY_VERIFY_WITH_TIMEOUT(!f->controller()->requests().isEmpty() && !f->controller()->isLoadingRequests(), 20000);
        QCOMPARE(f->gets(kFarmerRequestsPath), before + 1);
        QTRY_VERIFY(!failed->isVisible());
    }

    // Table cells and narrow rows derive the same values from one request.
    void derivedValues_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("cost"); // "-" when not shown
        QTest::addColumn<QColor>("chip");
        QTest::addColumn<QString>("chipText");
        QTest::addColumn<QString>("date");
        // Chip colours by status: blue for approved, green for issued, orange for pending and grey
        // for any status not known.
        const QColor blue(0x2196F3), grey(0x9E9E9E), orange(0xFF9800), green(0x4CAF50);
        // 01:30 at +03:00 on Mar 6 is 22:30 UTC on Mar 5, and the expected date is Mar 5. The cost
        // is 4 × "250.00" = 1000, shown as "KSh 1,000", so a price sent as text is read as a
        // number.
        QTest::newRow("approved, price as text")
            << jsonText("{'id':1,'product_name':'Feed','quantity':4,'approved_price':'250.00','status':'approved',"
                        "'created_at':'2025-03-06T01:30:00+03:00'}")
            << "Feed" << "KSh 1,000" << blue << "APPROVED" << "Mar 5, 2025";
        // 4.1 × 15 = 61.5, shown as "KSh 62": the product is computed exactly and then rounded to
        // whole shillings. A time without an offset stays on Mar 6.
        QTest::newRow("exact product") << jsonText("{'id':1,'product_name':'Feed','quantity':4.1,'approved_price':'15',"
                                                   "'status':'issued','created_at':'2025-03-06T10:00:00'}")
                                       << "Feed" << "KSh 62" << green << "ISSUED" << "Mar 6, 2025";
        // The chip treats "Approved" like "approved". The cost column still shows "-" for this
        // row, although a price of 250 is present.
        QTest::newRow("capitalised status") << jsonText("{'id':1,'product_name':'Feed','quantity':4,'approved_price':250,"
                                                        "'status':'Approved','created_at':'2025-03-06T10:00:00Z'}")
                                            << "Feed" << "-" << blue << "APPROVED" << "Mar 6, 2025";
        // No product name and a quantity sent as text. The table's product cell falls back to
        // "Unknown" and the narrow row to "Unknown Product", as the checks below expect.
        QTest::newRow("pending") << jsonText("{'id':1,'quantity':'2','status':'pending','created_at':'2025-03-06T10:00:00Z'}")
                                 << "" << "-" << orange << "PENDING" << "Mar 6, 2025";
        // An unrecognised status keeps its own text, uppercased, on a grey chip. A date-only
        // `created_at` still gives "Mar 6, 2025".
        QTest::newRow("unknown status") << jsonText("{'id':1,'quantity':2,'status':'on_hold','created_at':'2025-03-06'}")
                                        << "" << "-" << grey << "ON_HOLD" << "Mar 6, 2025";
        // An approved request whose price is null shows a cost of "KSh 0" rather than "-".
        QTest::newRow("approved without a price") << jsonText("{'id':1,'quantity':2,'approved_price':null,'status':'approved',"
                                                              "'created_at':'2025-03-06T10:00:00Z'}")
                                                  << "" << "KSh 0" << blue << "APPROVED" << "Mar 6, 2025";
    }
    void derivedValues()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, product);
        QFETCH(QString, cost);
        QFETCH(QColor, chip);
        QFETCH(QString, chipText);
        QFETCH(QString, date);
        // The zone of the computer never moves the date.
        const QByteArray zone = qgetenv("TZ");
        for (const char *tz : {"UTC-3", "UTC+5"}) {
            qputenv("TZ", tz);
            // `tzset()` makes the C runtime reread `TZ`; without it the zone change would not
            // affect local-time conversions.
            tzset();
            QCOMPARE(agrovet::dateText(QJsonDocument::fromJson(row).object()), date);
        }
        // The caller's zone is put back before any widget is built, so the table check below runs
        // under the machine's normal setting.
        qputenv("TZ", zone);
        tzset();

        // The single request is wrapped in a list reply with `totalItems` 1. The wide page is used
        // first to read the table cells.
        QWidget *screen = page(1280, QByteArray("{\"items\":[") + row + "],\"totalItems\":1}");
        auto *table = screen->findChild<QTableWidget *>(QStringLiteral("dataTable"));
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 0)->text(), date);
        QCOMPARE(table->item(0, 1)->text(), product.isEmpty() ? QStringLiteral("Unknown") : product);
        QCOMPARE(table->item(0, 3)->text(), cost);
        // The status cell holds a widget rather than a text item, so the badge is found inside
        // `cellWidget`.
        auto *badge = table->cellWidget(0, 4)->findChild<StatusBadge *>();
        QCOMPARE(badge->color(), chip);
        QCOMPARE(badge->text(), chipText);
        QVERIFY(table->cellWidget(0, 5)->findChild<QAbstractButton *>(QStringLiteral("viewButton")));

        // Resizing the same window below 600 swaps in the narrow layout over the same loaded data.
        // The wait lets that switch happen before the row is read.
        f->window->resize(400, 800);
        QTRY_VERIFY_WITH_TIMEOUT(screen->findChild<QWidget *>(QStringLiteral("FarmerAgrovetProductsMobile")), 20000);
        QWidget *narrowRow = screen->findChild<QWidget *>(QStringLiteral("requestRow"));
        QCOMPARE(texts(narrowRow, QStringLiteral("productName")),
                 QStringList{product.isEmpty() ? QStringLiteral("Unknown Product") : product});
        // The narrow row has no cost line at all where the table shows "-". Otherwise the line
        // reads "Total Cost: " followed by the same amount.
        QCOMPARE(texts(narrowRow, QStringLiteral("costLine")),
                 cost == QLatin1String("-") ? QStringList() : QStringList{QStringLiteral("Total Cost: ") + cost});
        QCOMPARE(texts(narrowRow, QStringLiteral("dateLine")), QStringList{date});
        QCOMPARE(narrowRow->findChild<StatusBadge *>()->color(), chip);
    }

    // --- The new-request dialog ------------------------------------------------------------------------

    void dialogChecks_data()
    {
        QTest::addColumn<int>("product"); // -1: none chosen
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("productError");
        QTest::addColumn<QString>("quantityError");
        // The first four rows choose product 0, so only the quantity check can fail. An empty
        // field gets its own message, separate from an invalid number.
        QTest::newRow("empty") << 0 << "" << "" << "Please enter quantity";
        QTest::newRow("zero") << 0 << "0" << "" << "Enter a valid positive number";
        QTest::newRow("negative") << 0 << "-2" << "" << "Enter a valid positive number";
        QTest::newRow("no number") << 0 << "abc" << "" << "Enter a valid positive number";
        // "inf" and "1e999", which overflows a double to infinity, are refused like text: only
        // finite numbers above zero pass.
        QTest::newRow("inf") << 0 << "inf" << "" << "Enter a valid positive number";
        QTest::newRow("overflow") << 0 << "1e999" << "" << "Enter a valid positive number";
        // The only row whose sole error is on the product, with a quantity that is valid.
        QTest::newRow("no product") << -1 << "2" << "Please select a product" << "";
        // The only valid row. It uses index 1, which is id 9 in `kCatalogue`, and a fractional
        // quantity, which must be sent as the number 2.5.
        QTest::newRow("fraction") << 1 << "2.5" << "" << "";
    }
    void dialogChecks()
    {
        QFETCH(int, product);
        QFETCH(QString, quantity);
        QFETCH(QString, quantityError);
        QFETCH(QString, productError);
        QWidget *screen = page(1280, jsonText("{'items':[]}"));
        NewProductRequestDialog *dialog = openDialog(screen);
        // The dropdown holds both catalogue products and starts with nothing chosen.
        QCOMPARE(dialog->productField()->items().size(), 2);
        QVERIFY(!dialog->productField()->value());
        fill(dialog, product, quantity);
        dialog->submitButton()->click();
        // The errors are set synchronously by the click, so they are compared without waiting.
        QCOMPARE(dialog->quantityField()->errorText(), quantityError);
        QCOMPARE(dialog->productField()->errorText(), productError);
        const bool valid = quantityError.isEmpty() && productError.isEmpty();
        // A POST is expected only when both fields pass. When either check fails, none is sent.
        QTRY_COMPARE_WITH_TIMEOUT(f->posts(), valid ? 1 : 0, 20000);
        if (valid)
            QCOMPARE(f->requests(QStringLiteral("POST"), kFarmerRequestsPath).first().body,
                     QByteArray(R"({"product_id":9,"quantity":2.5})"));
    }

    // Every way of submitting again or closing, tried while the one POST is in flight, must be
    // ignored until that POST's reply arrives.
    void oneRequestPerSubmission()
    {
        QWidget *screen = page(1280, jsonText("{'items':[]}"));
        NewProductRequestDialog *dialog = openDialog(screen);
        fill(dialog, 0, QStringLiteral("3"));
        // The route is taken before submitting, so its open state can be checked while the dialog
        // is busy and after it closes.
        DialogRoute *route = DialogRoute::of(dialog);
        // A 201 held back 600 ms keeps the submission in flight long enough for all the following
        // inputs.
        f->server().setFault(kFarmerRequestsPath, {devserver::Fault::Status, 201, jsonText("{'success':true}"), 600, 1});
        dialog->submitButton()->click();
        QVERIFY(dialog->submitButton()->isBusy());
        // The second click, Return in the quantity field, Cancel, Escape and a click on the
        // route's layer all arrive while the button is busy.
        dialog->submitButton()->click();
        QTest::keyClick(dialog->quantityField()->lineEdit(), Qt::Key_Return);
        dialog->cancelButton()->click();
        QTest::keyClick(f->window.get(), Qt::Key_Escape);
        QTest::mouseClick(route->layer(), Qt::LeftButton, {}, QPoint(5, 5));
        // The dialog is still open right after all those inputs, so none of them closed it.
        QVERIFY(route->isOpen());
        // It closes only once the delayed reply arrives. The single POST and the single success
        // dialog then show that none of the extra inputs submitted again.
        QTRY_VERIFY_WITH_TIMEOUT(!route->isOpen(), 20000);
        QCOMPARE(f->posts(), 1);
        QCOMPARE(f->dialogs(), QStringList{QStringLiteral("Success|Request submitted successfully.")});
    }

    void aRefusedRequestKeepsTheDialogAndItsInput()
    {
        // This test uses the narrow page at width 400.
        QWidget *screen = page(400, jsonText("{'items':[]}"));
        NewProductRequestDialog *dialog = openDialog(screen);
        fill(dialog, 1, QStringLiteral("4"));
        // A one-shot 422 whose `message` must reach the error dialog as it stands.
        f->server().setFault(kFarmerRequestsPath,
                             {devserver::Fault::Status, 422, jsonText("{'message':'Product is out of stock'}"), 0, 1});
        dialog->submitButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Error|Product is out of stock")}, 20000);
        // The error dialog can show before the submitting flag clears, so this is waited for
        // separately.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isSubmitting(), 20000);
        QVERIFY(DialogRoute::of(dialog)->isOpen());
        // The dropdown's value is the chosen product's id as text: index 1 gives "9".
        QCOMPARE(dialog->productField()->value(), std::optional<QString>(QStringLiteral("9")));
        QCOMPARE(dialog->quantityField()->text(), QStringLiteral("4"));
        // After the refusal the button is usable again, so the same input can be submitted once
        // more.
        QVERIFY(dialog->submitButton()->isEnabled());
    }

    // --- The catalogue behind "New Request" -------------------------------------------------------------

    void newRequestWaitsForASlowCatalogue()
    {
        // This test builds the fixture directly and skips `loaded()`, so "New Request" is clicked
        // while the 700 ms catalogue load is still running.
        f = std::make_unique<FarmerRequestsFixture>(1280, 800);
        f->server().setFault(kFarmerRequestsPath, reply(jsonText("{'items':[]}")));
        f->server().setFault(kFarmerProductsPath, reply(kCatalogue, 700));
        auto *screen = new FarmerAgrovetProductsScreen();
        f->window->layout()->addWidget(screen);
        QAbstractButton *add = nullptr;
        // The button is waited for because the screen may not have built it when it is first
        // added.
        QTRY_VERIFY_WITH_TIMEOUT((add = screen->findChild<QAbstractButton *>(QStringLiteral("newRequestButton"))), 20000);
        add->click();
        // A second click during the load must neither queue a second dialog nor start a second
        // catalogue GET.
        add->click();
        QVERIFY(f->controller()->isLoadingAvailableProducts());
        // No dialog opens until the catalogue has arrived.
        QVERIFY(!f->topDialog());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<NewProductRequestDialog *>(f->topDialog()), 20000);
        // The short wait gives any second opening time to appear before the routes are counted.
        QTest::qWait(50);
        QCOMPARE(DialogHost::current()->routes().size(), 1);
        QCOMPARE(f->gets(kFarmerProductsPath), 1);
    }

    void anEmptyCatalogueShowsNoProducts()
    {
        // The catalogue comes here in the nested `data.items` form with no products. The click
        // must then show the "No Products" message instead of the form.
        QWidget *screen = page(1280, jsonText("{'items':[]}"), jsonText("{'data':{'items':[],'totalItems':0}}"));
        screen->findChild<QAbstractButton *>(QStringLiteral("newRequestButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(
            f->dialogs(),
            QStringList{QStringLiteral("No Products|There are currently no products available to request.")}, 20000);
    }

    void aSecondCatalogueFailureIsShown()
    {
        f = std::make_unique<FarmerRequestsFixture>(1280, 800);
        f->server().setFault(kFarmerRequestsPath, reply(jsonText("{'items':[]}")));
        // The 503 is used twice: once by the screen's start-up catalogue load and once by the load
        // that "New Request" starts.
        f->server().setFault(kFarmerProductsPath,
                             {devserver::Fault::Status, 503, jsonText("{'message':'Store closed'}"), 0, 2});
        auto *screen = new FarmerAgrovetProductsScreen();
        f->window->layout()->addWidget(screen);
        f->loaded();
        QVERIFY(f->dialogs().isEmpty()); // the first failure is written to the console only
        screen->findChild<QAbstractButton *>(QStringLiteral("newRequestButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Error|Store closed")}, 20000);
        // Two GETs show that the click loads the catalogue again after the failed start-up load,
        // instead of reusing that failure.
        QCOMPARE(f->gets(kFarmerProductsPath), 2);
    }

    // --- The details page ------------------------------------------------------------------------------

    void detailsCard_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("note");
        // Issued at 2 × 1500 = 3000: the total-cost row is shown, and the note names "KSh 3,000"
        // as added to deductions.
        QTest::newRow("issued") << jsonText("{'id':3,'product_name':'Feed','quantity':2,'approved_price':1500,'status':'issued'}")
                                << QStringList{"Quantity Requested", "Total Cost"}
                                << "The total cost of KSh 3,000 has been added to your deductions.";
        // Approved shows the total cost but no deductions note.
        QTest::newRow("approved") << jsonText("{'id':3,'quantity':2,'approved_price':1500,'status':'approved'}")
                                  << QStringList{"Quantity Requested", "Total Cost"} << "";
        // "Issued" with a capital letter shows neither the total-cost row nor the note, unlike
        // lowercase "issued".
        QTest::newRow("capitalised issued") << jsonText("{'id':3,'quantity':2,'approved_price':1500,'status':'Issued'}")
                                            << QStringList{"Quantity Requested"} << "";
        QTest::newRow("pending") << jsonText("{'id':3,'quantity':2,'status':'pending'}") << QStringList{"Quantity Requested"}
                                 << "";
    }
    void detailsCard()
    {
        QFETCH(QByteArray, request);
        QFETCH(QString, note);
        // The details screen is built on the stack from the request object alone; no list or
        // server reply is involved in its card.
        f = std::make_unique<FarmerRequestsFixture>();
        FarmerAgrovetRequestDetailsScreen details(QJsonDocument::fromJson(request).object());
        QTEST(texts(&details, QStringLiteral("infoLabel")), "labels");
        QCOMPARE(texts(&details, QStringLiteral("noteText")), note.isEmpty() ? QStringList() : QStringList{note});
        // The static `deductionsNote` must give the same text as the card's note, including an
        // empty string where no note is shown.
        QCOMPARE(FarmerAgrovetRequestDetailsScreen::deductionsNote(QJsonDocument::fromJson(request).object()), note);
    }

    void theTimelineShowsItsOwnRequestOnly()
    {
        // Two list rows, whose ids 1 and 2 decide the details paths armed below.
        QWidget *screen = page(1280, requestsReply({1, 2}, ",'totalItems':2"));
        Q_UNUSED(screen);
        // Request 1's history is held back 800 ms, so its reply arrives only after request 2's
        // page is open.
        f->server().setFault(kFarmerRequestsPath + QStringLiteral("/1/details"),
                             reply(jsonText("{'history':[{'new_status':'pending'}]}"), 800));
        // The three entries cover the cases used below. A UTC time, a +03:00 time and a time
        // without an offset test the formatting. Full name, first name only and no staff test the
        // "By:" line.
        f->server().setFault(
            kFarmerRequestsPath + QStringLiteral("/2/details"),
            reply(jsonText("{'history':[{'new_status':'pending','created_at':'2025-03-05T14:07:00Z'},"
                           "{'new_status':'approved','created_at':'2025-03-06T01:30:00+03:00','staff_first_name':'Grace',"
                           "'staff_last_name':'Manager'},{'new_status':'issued','created_at':'2025-03-07T09:00:00',"
                           "'staff_first_name':'Grace'}]}")));
        const QString location = Router::instance().location();
        // Details open as a dialog route over the list. The content is the details screen itself.
        DialogRoute *first = FarmerAgrovetProductsScreen::openDetails(f->controller()->requests().at(0));
        auto *a = qobject_cast<FarmerAgrovetRequestDetailsScreen *>(first->content());
        // The wait is for request 1's GET to be sent, not answered, so the timeline is caught in
        // its loading state.
        QTRY_COMPARE_WITH_TIMEOUT(f->gets(kFarmerRequestsPath + QStringLiteral("/1/details")), 1, 20000);
        QCOMPARE(a->timelineState(), QStringLiteral("loading"));
        a->findChild<QAbstractButton *>(QStringLiteral("backButton"))->click();
        // Back closes the route at once, while request 1's reply is still pending.
        QVERIFY(!first->isOpen());
        QCOMPARE(Router::instance().location(), location); // a layer over the list, not a location

        DialogRoute *second = FarmerAgrovetProductsScreen::openDetails(f->controller()->requests().at(1));
        auto *b = qobject_cast<FarmerAgrovetRequestDetailsScreen *>(second->content());
        QTRY_COMPARE_WITH_TIMEOUT(b->timelineState(), QStringLiteral("entries"), 20000);
        // The one-second wait covers request 1's 800 ms delay. Its reply arrives while request 2's
        // page is open and must not replace request 2's entries.
        QTest::qWait(1000); // request 1's late reply arrives and is dropped
        QCOMPARE(b->timelineState(), QStringLiteral("entries"));
        QCOMPARE(texts(b->timeline(), QStringLiteral("entryStatus")),
                 (QStringList{"Status changed to PENDING", "Status changed to APPROVED", "Status changed to ISSUED"}));
        // The +03:00 entry at 01:30 on Mar 6 shows as 10:30 PM on Mar 5. The UTC entry and the
        // entry without an offset keep their clock times.
        QCOMPARE(texts(b->timeline(), QStringLiteral("entryTime")),
                 (QStringList{"Mar 5, 2025 - 2:07 PM", "Mar 5, 2025 - 10:30 PM", "Mar 7, 2025 - 9:00 AM"}));
        // Only two staff lines for three entries: the pending entry has no staff and so no line. A
        // missing last name leaves just the first name.
        QCOMPARE(texts(b->timeline(), QStringLiteral("entryStaff")), (QStringList{"By: Grace Manager", "By: Grace"}));
        // Three entries are joined by two connecting lines, so none follows the last entry.
        QCOMPARE(b->timeline()->findChildren<QWidget *>(QStringLiteral("timelineLine")).size(), 2);
        QCOMPARE(b->timeline()->findChildren<QWidget *>(QStringLiteral("timelineEntry")).size(), 3);
    }

    void timelineMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("dialogs");
        // An empty history shows its message with no dialog. A 500 shows a different message and
        // also raises an error dialog carrying the server's text.
        QTest::newRow("empty") << 200 << "No history available." << QStringList();
        QTest::newRow("failed") << 500 << "History could not be loaded." << QStringList{"Error|Details unavailable"};
    }
    void timelineMessages()
    {
        QFETCH(int, status);
        // The page is needed only so that the controller holds request 1; its returned widget is
        // not used.
        page(1280, requestsReply({1}, ",'totalItems':1"));
        f->server().setFault(kFarmerRequestsPath + QStringLiteral("/1/details"),
                             {devserver::Fault::Status, status,
                              status == 200 ? jsonText("{'history':[]}") : jsonText("{'message':'Details unavailable'}"), 0, 1});
        DialogRoute *route = FarmerAgrovetProductsScreen::openDetails(f->controller()->requests().at(0));
        auto *details = qobject_cast<FarmerAgrovetRequestDetailsScreen *>(route->content());
        QFETCH(QString, shown);
        // The joined text is empty until the message appears, so the comparison keeps retrying
        // instead of failing on a missing label.
        QTRY_COMPARE_WITH_TIMEOUT(texts(details->timeline(), QStringLiteral("timelineMessage")).join(QString()), shown, 20000);
        QTEST(f->dialogs(), "dialogs");
    }
};

ZEMBORA_TEST_MAIN(TestFarmerRequestsScreens)
#include "test_farmer_requests_screens.moc"
