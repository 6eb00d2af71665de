// The inventory section, its product and supplier pages, details pages and forms on the development
// backend, at a narrow and a wide width.
#include <QAbstractButton>
#include <QTableWidget>
#include <QTest>

#include "inventory_fixture.h"
#include "platform/router.h"
#include "screens/manager/inventory/add_product_dialog.h"
#include "screens/manager/inventory/add_supplier_dialog.h"
#include "screens/manager/inventory/manager_inventory_screen.h"
#include "screens/manager/inventory/manager_product_details_screen.h"
#include "screens/manager/inventory/manager_products_screen.h"
#include "task_outcome.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/lists/card_list.h"
#include "controllers/paged_list.h"
#include "widgets/responsive_dialog_wrapper.h"
#include "widgets/side_drawer.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

using namespace zembora;
using test::kProductsPath;
using test::kSuppliersPath;

// Qt Test case for the manager's inventory section, mostly run at widths 400 and 1280. Each test
// function or data row builds its own fixture in f, with a window, a development server, an online
// checker and a dialog log. cleanup drops it, so no window, route or server fault carries over to
// the next row. The helpers below dereference f, so they are only valid once a test has created
// the fixture.
class TestInventoryScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::InventoryFixture> f;

    // Looks up a widget by object name anywhere under the fixture's window. The tests treat a null
    // result as "not present", so checks on optional widgets read "absent or hidden".
    template <class T = QWidget>
    T *named(const QString &name) const
    {
        return test::findNamed<T>(f->window.get(), name);
    }
    void show(const QString &location) { f->showSection(location); }
    // Replaces any earlier fixture with a new one at the given width and height 700, then shows
    // the location. It ignores the controller that loadedInventory returns; tests that need it
    // read f->inventory() afterwards.
    void open(int width, const QString &location)
    {
        f = std::make_unique<test::InventoryFixture>(width, 700);
        show(location);
        f->loadedInventory();
    }
    // Returns the topmost route of the current dialog host. Tests check it for null before use,
    // because after a dismissal there may be no dialog left.
    DialogRoute *topDialog() const { return DialogHost::current()->topmost(); }
    // Unwraps a dialog route in two casts: first its content to ResponsiveDialogWrapper, then the
    // wrapper's form to T. It yields nullptr for a null route, for content that is not a wrapper,
    // or for a form of another type.
    template <class T>
    static T *formOf(DialogRoute *route)
    {
        auto *wrapper = route ? qobject_cast<ResponsiveDialogWrapper *>(route->content()) : nullptr;
        return wrapper ? qobject_cast<T *>(wrapper->form()) : nullptr;
    }
    // Sets a text field's value by object name. The field name is the failure message, so a
    // renamed field shows up as a failed check naming it.
    void type(QWidget *form, const QString &field, const QString &text)
    {
        auto *f = test::findNamed<CustomTextField>(form, field);
        QVERIFY2(f, qPrintable(field));
        f->setText(text);
    }
    // Fills the four product fields. Only the buying price varies, so the number-validation rows
    // all probe that one field. The fixed name "Salt Lick", selling price 15 and quantity 3 are
    // the values expected in productBody's JSON.
    void fillProduct(QWidget *form, const QString &buying)
    {
        type(form, "productNameField", "Salt Lick");
        type(form, "buyingPriceField", buying);
        type(form, "sellingPriceField", "15");
        type(form, "stockQuantityField", "3");
    }

private slots:
    // QtTest calls this after every test function and after each data row. Resetting here tears
    // down the window, routes and server between rows.
    void cleanup() { f.reset(); }

    // Each row gives a location and the expected Content (stored as int), tab index and id. The
    // expected tab order is products 0, stock 1, suppliers 2, purchase orders 3, invoices 4,
    // requests 5. The id is simply the last path segment. For example, the bare path yields
    // "inventory" and "products/null" yields "null" while still choosing ProductDetails.
    // "purchase-orders/4" maps to PurchaseOrders, with no separate details content. An unknown
    // segment falls back to Products on tab 0.
    void locations_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("id");
        using C = ManagerInventoryScreen::Content;
        QTest::newRow("bare") << "/manager/inventory" << int(C::Products) << 0 << "inventory";
        QTest::newRow("products") << "/manager/inventory/products" << int(C::Products) << 0 << "products";
        QTest::newRow("product 7") << "/manager/inventory/products/7" << int(C::ProductDetails) << 0 << "7";
        QTest::newRow("product null") << "/manager/inventory/products/null" << int(C::ProductDetails) << 0 << "null";
        QTest::newRow("suppliers") << "/manager/inventory/suppliers" << int(C::Suppliers) << 2 << "suppliers";
        QTest::newRow("supplier 3") << "/manager/inventory/suppliers/3" << int(C::SupplierDetails) << 2 << "3";
        QTest::newRow("stock") << "/manager/inventory/stock-transactions" << int(C::StockTransactions) << 1 << "stock-transactions";
        QTest::newRow("orders below") << "/manager/inventory/purchase-orders/4" << int(C::PurchaseOrders) << 3 << "4";
        QTest::newRow("invoices") << "/manager/inventory/invoices" << int(C::Invoices) << 4 << "invoices";
        QTest::newRow("requests") << "/manager/inventory/requests" << int(C::Requests) << 5 << "requests";
        QTest::newRow("unknown") << "/manager/inventory/other" << int(C::Products) << 0 << "other";
    }
    // Exercises only static functions, so no fixture is created and cleanup resets an empty
    // pointer.
    void locations()
    {
        QFETCH(QString, location);
        QFETCH(int, content);
        QFETCH(int, tab);
        QFETCH(QString, id);
        QCOMPARE(int(ManagerInventoryScreen::contentForLocation(location)), content);
        QCOMPARE(ManagerInventoryScreen::indexForLocation(location), tab);
        QCOMPARE(ManagerInventoryScreen::idOf(location), id);
    }

    // The stock level is the quantity, a space, then the unit, so a missing unit leaves a trailing
    // space ("0.5 "). A quantity given as numeric text ("3") counts as in stock. Text that is no
    // number ("many") is out of stock but still echoed as is. A missing quantity reads as 0.
    // Prices print without forced decimals (1500 gives "KES 1500", 2500.5 gives "KES 2500.5"), but
    // a missing price gives "KES 0.00".
    void productTexts_data()
    {
        QTest::addColumn<QJsonObject>("product");
        QTest::addColumn<bool>("inStock");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("price");
        QTest::newRow("number and unit") << QJsonObject{{"stock_quantity", 12}, {"unit_of_measure", "kg"}, {"selling_price", 1500}}
                                         << true << "12 kg" << "KES 1500";
        QTest::newRow("half") << QJsonObject{{"stock_quantity", 0.5}, {"selling_price", 2500.5}} << true << "0.5 " << "KES 2500.5";
        QTest::newRow("numeric text") << QJsonObject{{"stock_quantity", "3"}} << true << "3 " << "KES 0.00";
        QTest::newRow("zero") << QJsonObject{{"stock_quantity", 0}} << false << "0 " << "KES 0.00";
        QTest::newRow("negative") << QJsonObject{{"stock_quantity", -2}} << false << "-2 " << "KES 0.00";
        QTest::newRow("absent") << QJsonObject{} << false << "0 " << "KES 0.00";
        QTest::newRow("words") << QJsonObject{{"stock_quantity", "many"}} << false << "many " << "KES 0.00";
    }
    void productTexts()
    {
        QFETCH(QJsonObject, product);
        QFETCH(bool, inStock);
        QFETCH(QString, level);
        QFETCH(QString, price);
        QCOMPARE(ManagerProductsScreen::isInStock(product), inStock);
        QCOMPARE(ManagerProductsScreen::stockLevel(product), level);
        QCOMPARE(ManagerProductsScreen::sellingPrice(product), price);
    }

    // The bare path shows the products at once, then is replaced without a history entry; tabs only
    // below 600. Moving through the section loads no list again; leaving and coming back loads all five.
    void section_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1280") << 1280;
    }
    void section()
    {
        QFETCH(int, width);
        // The fixture is built by hand rather than through open, because the history size must be
        // read before the section is shown.
        f = std::make_unique<test::InventoryFixture>(width, 700);
        // Starting from /manager gives a known history entry to measure the section's own entry
        // against.
        test::openLocation(QStringLiteral("/manager"));
        const qsizetype before = Router::instance().history().size();
        show(QStringLiteral("/manager/inventory"));
        QVERIFY(named("ManagerProductsScreen"));
        QTRY_COMPARE(Router::instance().location(), QStringLiteral("/manager/inventory/products"));
        // A pushed redirect from the bare path would leave before + 2 entries here. Exactly one
        // means the products path replaced the bare entry.
        QCOMPARE(Router::instance().history().size(), before + 1);
        QCOMPARE(named("InventoryTabs") != nullptr, width < 600);
        // The controller pointer is kept so that, after moving between pages, the test can check
        // that the same controller is still in use.
        ManagerInventoryController *c = f->loadedInventory();
        // 12 is the fixture server's product total.
        QTRY_COMPARE(named<TextLabel>("countLine")->plainText(), QStringLiteral("12 products found"));

        // Snapshot of every request so far, so that the later check counts only what moving
        // between pages sends.
        const int gets = int(f->server().requestLog().size());
        show(QStringLiteral("/manager/inventory/products/7"));
        QTRY_VERIFY(!c->isLoadingProductDetails());
        // Opening product 7 loads its details into the same controller that serves the lists.
        QCOMPARE(c->selectedProduct()->value("id").toInteger(), 7);
        show(QStringLiteral("/manager/inventory/suppliers"));
        QVERIFY(named("ManagerSuppliersScreen"));
        QCOMPARE(f->inventory(), c);
        QTRY_COMPARE(named<TextLabel>("countLine")->plainText(), QStringLiteral("12 suppliers found"));
        QCOMPARE(f->server().requestLog().size(), gets + 1); // the details GET alone
        // The farmers' requests are a view of the section, under its tabs below 600.
        show(QStringLiteral("/manager/inventory/requests"));
        QVERIFY(named("ManagerFarmerRequestsScreen"));
        QCOMPARE(named("InventoryTabs") != nullptr, width < 600);

        // Leaving the section ends its controller; coming back loads the five lists again.
        f->leaveSection();
        show(QStringLiteral("/manager/inventory/products"));
        QVERIFY(f->inventory() != nullptr);
        f->loadedInventory();
        // Each of these paths was fetched once on the first visit, so a count of 2 means the
        // return loaded it again. Products and invoices are sampled from the five lists.
        QTRY_COMPARE_WITH_TIMEOUT(f->gets(kProductsPath), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(f->gets(test::kInvoicesPath), 2, 20000);
    }

    // The section entered while the server is out of reach (the checker says so, or every connection to
    // the lists drops): one error dialog, and every list shows its failure with "Retry", never "0 ... found"
    // and its empty state. When the checker reports the server reachable again, the lists load by
    // themselves and show their rows.
    void failedListsLoadWhenTheServerIsBack_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("400 offline") << 400 << false;
        QTest::newRow("1280 offline") << 1280 << false;
        QTest::newRow("400 dropped") << 400 << true;
        QTest::newRow("1280 dropped") << 1280 << true;
    }
    void failedListsLoadWhenTheServerIsBack()
    {
        QFETCH(int, width);
        QFETCH(bool, dropped);
        // The five list endpoints the section loads. The dropped rows fault each of them.
        const QStringList paths{kProductsPath, kSuppliersPath, test::kOrdersPath, test::kStockPath, test::kInvoicesPath};
        f = std::make_unique<test::InventoryFixture>(width, 700);
        // Two routes to the same failure: the dropped rows keep the checker online but drop every
        // request to the lists; the offline rows have the checker report the server unreachable.
        if (dropped) {
            for (const QString &path : paths)
                f->server().setFault(path, {devserver::Fault::Drop, 0, {}, 0, -1});
        } else {
            f->online.setOnline(false);
        }
        show(QStringLiteral("/manager/inventory/suppliers"));
        ManagerInventoryController *c = f->loadedInventory();
        // Five lists fail, yet only one error dialog is raised.
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs().size(), 1, 20000);
        const QList<PagedListBase *> lists{c->productsList(), c->suppliersList(), c->purchaseOrdersList(),
                                           c->stockTransactionsList(), c->invoicesList()};
        QWidget *window = f->window.get();
        // Suppliers comes last, so after the loop the suppliers page is the one on screen when the
        // lists recover.
        const QStringList locations{"products", "stock-transactions", "purchase-orders", "invoices", "suppliers"};
        for (const QString &location : locations) {
            show(QStringLiteral("/manager/inventory/") + location);
            // A page may load its list again as it opens (and fail again).
            QTRY_VERIFY2_WITH_TIMEOUT(named("failedState") && named("failedState")->isVisibleTo(window), qPrintable(location), 20000);
            // The same text is expected whether the checker reported offline or the connections
            // dropped.
            QCOMPARE(named<TextLabel>("failedText")->plainText(), QStringLiteral("No connection to the server."));
            QVERIFY(named("retryButton")->isVisibleTo(window));
            auto *empty = named("emptyState");
            // The empty state and count line may be absent from a page, so absent, hidden, or a
            // count without "found" all pass.
            QVERIFY2(!empty || !empty->isVisibleTo(window), qPrintable(location));
            auto *count = named<TextLabel>("countLine");
            QVERIFY2(!count || !count->isVisibleTo(window) || !count->plainText().contains("found"), qPrintable(location));
        }
        for (PagedListBase *list : lists)
            QVERIFY(list->showsFailedState());

        // Dialogs are closed first so that the final zero count measures only what recovery
        // raises. With faults cleared, a dropped row then marks the checker offline, so in both
        // rows setOnline(true) is a change from offline.
        f->closeDialogs();
        f->server().clearFaults();
        if (dropped)
            f->online.setOnline(false);
        f->online.setOnline(true);
        // The suppliers' page is shown; every list loads again.
        if (width < 600)
            QTRY_COMPARE_WITH_TIMEOUT(f->window->findChild<CardList *>()->cardCount(), 5, 20000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(named<QTableWidget>("dataTable")->rowCount(), 5, 20000);
        QVERIFY(!named("failedState") || !named("failedState")->isVisibleTo(window));
        QTRY_COMPARE(named<TextLabel>("countLine")->plainText(), QStringLiteral("12 suppliers found"));
        // Every list, not just the shown one, must have reloaded with rows and kept no failure or
        // error text.
        for (PagedListBase *list : lists) {
            QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading() && list->count() > 0, 20000);
            QVERIFY(!list->lastLoadFailed());
            QVERIFY(list->loadError().isEmpty());
        }
        QCOMPARE(f->dialogs().size(), 0);
    }

    // "Retry" reloads page 1 of its list alone; a failure that is no connection shows the server's own
    // message. A list that loaded with no rows shows its empty state.
    void retryReloadsTheFailedList_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1280") << 1280;
    }
    void retryReloadsTheFailedList()
    {
        QFETCH(int, width);
        f = std::make_unique<test::InventoryFixture>(width, 700);
        // A 500 whose body carries a message, so the failed text shows that message instead of the
        // no-connection text.
        f->server().setFault(kSuppliersPath, test::statusReply(500, test::jsonText("{'message':'Supplier records are locked.'}")));
        show(QStringLiteral("/manager/inventory/suppliers"));
        ManagerInventoryController *c = f->loadedInventory();
        QWidget *window = f->window.get();
        QTRY_VERIFY_WITH_TIMEOUT(named("failedState") && named("failedState")->isVisibleTo(window), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(named<TextLabel>("failedText")->plainText(), QStringLiteral("Supplier records are locked."), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs().size(), 1, 20000);
        f->closeDialogs();
        // An answer of no rows: the list's own empty state.
        f->server().setFault(kSuppliersPath, test::statusReply(200, test::jsonText("{'data':[],'pagination':{'total':0,'totalPages':1,'page':1}}")));
        // Snapshot of GET counts for both lists, so the test can see that Retry touched suppliers
        // alone.
        const int products = f->gets(kProductsPath);
        const int suppliers = f->gets(kSuppliersPath);
        named<QAbstractButton>("retryButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(named("emptyState") && named("emptyState")->isVisibleTo(window), 20000);
        QVERIFY(!named("failedState") || !named("failedState")->isVisibleTo(window));
        // One extra suppliers GET and no products GET: Retry reloads only the list it belongs to.
        QCOMPARE(f->gets(kSuppliersPath), suppliers + 1);
        QCOMPARE(f->gets(kProductsPath), products);
        // The latest suppliers request carries page=1 in its query.
        QVERIFY(f->requests("GET", kSuppliersPath).last().query.query().contains("page=1"));
        QVERIFY(!c->suppliersList()->lastLoadFailed());
        QCOMPARE(f->dialogs().size(), 0);
    }

    // The failed text reads whole, in the table's card and in the card list: its label is as tall as its
    // wrapped text at the width it got.
    void failedTextReadsWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1280") << 1280;
    }
    void failedTextReadsWhole()
    {
        QFETCH(int, width);
        f = std::make_unique<test::InventoryFixture>(width, 700);
        // The reply succeeds, but its data holds a bare number rather than row objects, which the
        // list reports as an answer it could not read.
        f->server().setFault(kSuppliersPath, test::statusReply(200, test::jsonText("{'data':[1],'pagination':{'total':1,'totalPages':1,'page':1}}")));
        show(QStringLiteral("/manager/inventory/suppliers"));
        f->loadedInventory();
        QWidget *window = f->window.get();
        QTRY_VERIFY_WITH_TIMEOUT(named("failedState") && named("failedState")->isVisibleTo(window), 20000);
        auto *label = named<TextLabel>("failedText");
        QCOMPARE(label->plainText(), QStringLiteral("The server's answer could not be read."));
        // QTRY lets the layout settle. The label's height is compared with what heightForWidth
        // needs at its actual width, and the message reports all three numbers.
        QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("%1 high, its text needs %2 at %3 wide")
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))
                                    .arg(label->width())));
    }

    // A table shown with pages whose refresh then fails shows its failed state alone: no count line and no
    // pager with the earlier load's "Showing 1 to 5 of 12 entries" and page buttons.
    void pagerHidesUnderTheFailedState()
    {
        // Only the wide layout has the table pager, so this test runs at 1280 alone.
        f = std::make_unique<test::InventoryFixture>(1280, 700);
        show(QStringLiteral("/manager/inventory/suppliers"));
        ManagerInventoryController *c = f->loadedInventory();
        QWidget *window = f->window.get();
        auto *pager = named<UnifiedTablePagination>("pager");
        // With 12 suppliers and 5 per page there are 3 pages, so the pager shows.
        QTRY_VERIFY_WITH_TIMEOUT(pager && pager->isVisibleTo(window) && pager->values().totalPages > 1, 20000);
        f->server().setFault(kSuppliersPath, test::statusReply(500, test::jsonText("{'message':'Supplier records are locked.'}")));
        // The list is refreshed directly rather than through a button, so the earlier pages stay
        // loaded until the failure arrives.
        c->suppliersList()->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(named("failedState")->isVisibleTo(window), 20000);
        QVERIFY(!pager->isVisibleTo(window));
        QVERIFY(!named("countLine")->isVisibleTo(window));
        // The error dialog is closed and the fault cleared before Retry, so the retry can succeed
        // and bring the pager back.
        f->closeDialogs();
        f->server().clearFaults();
        named<QAbstractButton>("retryButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(pager->isVisibleTo(window) && !named("failedState")->isVisibleTo(window), 20000);
        // The pager again reports the full 12 items from the fresh load.
        QCOMPARE(pager->values().totalItems, 12);
    }

    // The product page's rows at both widths: the table's texts, or the cards with "Load More".
    void productsPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1280") << 1280;
    }
    void productsPage()
    {
        QFETCH(int, width);
        open(width, QStringLiteral("/manager/inventory/products"));
        ManagerInventoryController *c = f->inventory();
        if (width < 600) {
            // Below 600 the products come as cards. The first page holds 5, and the "loader"
            // footer stands for more pages to fetch.
            auto *list = f->window->findChild<CardList *>();
            QTRY_COMPARE(list->cardCount(), 5);
            QCOMPARE(list->footerState(), QStringLiteral("loader"));
            // "Load More" appends page 2 to the cards already shown (5 to 10) and advances the
            // controller's page.
            named<QAbstractButton>("productsLoadMore")->click();
            QTRY_COMPARE(list->cardCount(), 10);
            QCOMPARE(c->productsPage(), 2);
        } else {
            auto *table = named<QTableWidget>("dataTable");
            QTRY_COMPARE(table->rowCount(), 5);
            // Column 0 holds the name and column 4 the price, formatted as sellingPrice does.
            QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Dairy Meal 70kg"));
            QCOMPARE(table->item(0, 4)->text(), QStringLiteral("KES 3500"));
            QVERIFY(named("outOfStock")); // product 3 has none
            // The table is as tall as its rows (taller than the default here): the last row shows whole.
            const int last = table->rowCount() - 1;
            QTRY_VERIFY(table->rowViewportPosition(last) + table->rowHeight(last) <= table->viewport()->height());
            // Previous and next move a page; no rows-per-page choice (the page size is fixed).
            QTRY_VERIFY(named("pagerNext") && named("pagerNext")->isEnabled());
            QVERIFY(!named("pagerRowsPerPage") || !named("pagerRowsPerPage")->isVisible());
            // Next replaces the rows with page 2 rather than appending, so the count stays 5.
            named<QAbstractButton>("pagerNext")->click();
            QTRY_COMPARE(c->productsPage(), 2);
            QTRY_COMPARE(table->item(0, 0)->text(), QStringLiteral("Napier Grass Seed"));
            QCOMPARE(table->rowCount(), 5);
            QCOMPARE(table->item(1, 1)->text(), QStringLiteral("-")); // product 7 has no SKU
        }
    }

    // A location id that is no integer shows "Product not found" and sends nothing, nor does its drawer.
    void detailsWithoutId()
    {
        // Product 5 is opened first so the controller already holds a selected product. The "abc"
        // page must show not-found rather than reuse it.
        open(1280, QStringLiteral("/manager/inventory/products/5"));
        ManagerInventoryController *c = f->inventory();
        QTRY_VERIFY(c->selectedProduct());
        show(QStringLiteral("/manager/inventory/products/abc"));
        auto *details = named<InventoryDetailsPage>("ManagerProductDetailsScreen");
        QCOMPARE(details->state(), QStringLiteral("notFound"));
        QCOMPARE(named<TextLabel>("notFoundText")->plainText(), QStringLiteral("Product not found"));
        // Snapshot of every request, so the edit and delete actions can be shown to send nothing.
        const qsizetype sent = f->server().requestLog().size();
        details->openActions();
        named<QAbstractButton>("deleteAction")->click();
        named<QAbstractButton>("editAction")->click();
        // A short wait lets queued work run, since absence of a dialog or request cannot be polled
        // for with QTRY.
        QTest::qWait(50);
        QVERIFY(!DialogHost::current()->topmost());
        QCOMPARE(f->server().requestLog().size(), sent);
    }

    // Field messages for numbers, and nothing sent.
    void productNumbers_data()
    {
        // Each row puts its text in the buying price and expects that field's message. "1,500"
        // shows that thousands separators are not accepted. "-1" is a number but is refused for
        // its sign.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "Required";
        QTest::newRow("letters") << "abc" << "Must be a number";
        QTest::newRow("thousands") << "1,500" << "Must be a number";
        QTest::newRow("inf") << "inf" << "Must be a number";
        QTest::newRow("negative") << "-1" << "Must not be negative";
    }
    void productNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        open(1280, QStringLiteral("/manager/inventory/products"));
        // Opening with no product puts the dialog in create mode. It returns the route, which
        // formOf unwraps to the form.
        auto *form = formOf<AddProductDialog>(AddProductDialog::open(std::nullopt));
        fillProduct(form, text);
        form->submitButton()->click();
        QCOMPARE(test::findNamed<CustomTextField>(form, "buyingPriceField")->errorText(), message);
        // The wait gives a POST a chance to appear before asserting there was none.
        QTest::qWait(50);
        QCOMPARE(f->requests("POST", kProductsPath).size(), 0);
    }

    // The body: key order, "12.50" as 12.5, empty texts, "None" as null.
    void productBody()
    {
        open(1280, QStringLiteral("/manager/inventory/products"));
        auto *form = formOf<AddProductDialog>(AddProductDialog::open(std::nullopt));
        fillProduct(form, "12.50");
        // The dropdown holds 13 entries while the controller's suppliers list holds one page of 5.
        // So the dropdown fills from its own load of all suppliers, not from that paged list.
        QTRY_COMPARE(form->supplierField()->items().size(), 13); // "None" and all twelve suppliers
        QCOMPARE(f->inventory()->suppliers().size(), 5);
        // With this fixture, index 2 selects the supplier whose id is 2, and the dropdown's value
        // shows that id as text.
        form->supplierField()->choose(2);
        QCOMPARE(form->supplierId(), std::optional<qint64>(2));
        QCOMPARE(form->supplierField()->value(), std::optional<QString>(QStringLiteral("2"))); // the choice shows
        // Going back to index 0 ("None") makes supplier_id null in the body.
        form->supplierField()->choose(0);
        // The exact bytes fix the key order. "12.50" is sent as 12.5, 15 and 3 as plain numbers,
        // and the empty category and unit as "" rather than dropped keys.
        QCOMPARE(form->body(), QByteArray(R"({"name":"Salt Lick","category":"","buying_price":12.5,"selling_price":15,)"
                                          R"("stock_quantity":3,"unit_of_measure":"","supplier_id":null})"));
    }

    // Two quick presses send one POST; a save whose reload fails closes the form under the reload's error
    // dialog once the success dialog has closed.
    void saveClosesOwnForm()
    {
        open(1280, QStringLiteral("/manager/inventory/products"));
        DialogRoute *route = AddProductDialog::open(std::nullopt);
        // QPointer because closing may destroy the route; the check below accepts a deleted route
        // or a closed one.
        QPointer<DialogRoute> formRoute = route;
        auto *form = formOf<AddProductDialog>(route);
        fillProduct(form, "10");
        f->server().setFault(kProductsPath, test::statusReply(500, test::jsonText("{'message':'reload broke'}"), 1)); // the reload
        // A second click straight after the first must not send a second POST.
        form->submitButton()->click();
        form->submitButton()->click();
        QTRY_VERIFY(f->dialogs().contains("Success|Product created successfully."));
        QCOMPARE(f->requests("POST", kProductsPath).size(), 1);
        // The reload's error is listed first and the success dialog after it.
        QVERIFY(f->dialogs().first().startsWith("Error|Failed to fetch products: "));
        f->closeTop(); // the success dialog
        QTRY_VERIFY(!formRoute || !formRoute->isOpen());
        QCOMPARE(f->dialogs().size(), 1); // the reload's error stays
    }

    // An edit PUTs to its own id; its closing reloads the details.
    void editPutsOwnId()
    {
        // Product 4 is opened on its details page so the edit starts from loaded details.
        open(1280, QStringLiteral("/manager/inventory/products/4"));
        auto *details = named<InventoryDetailsPage>("ManagerProductDetailsScreen");
        QTRY_COMPARE(details->state(), QStringLiteral("details"));
        details->openActions();
        named<QAbstractButton>("editAction")->click();
        auto *form = formOf<AddProductDialog>(topDialog());
        QVERIFY(form);
        // The edit form is prefilled from the loaded product; its buying price reads 950.
        QCOMPARE(test::findNamed<CustomTextField>(form, "buyingPriceField")->text(), QStringLiteral("950"));
        type(form, "productNameField", "Dewormer 1L");
        // Snapshot of GETs for product 4, so the reload after the form closes can be counted
        // exactly.
        const int detailGets = f->gets(kProductsPath + "/4");
        form->submitButton()->click();
        QTRY_VERIFY(f->dialogs().contains("Success|Product updated successfully."));
        QCOMPARE(f->requests("PUT", kProductsPath + "/4").size(), 1);
        f->closeTop();
        // Closing the success dialog closes the form, and that loads product 4 once, bringing the
        // new name into the controller.
        QTRY_COMPARE(f->gets(kProductsPath + "/4"), detailGets + 1);
        QTRY_VERIFY(f->inventory()->selectedProduct()
                    && f->inventory()->selectedProduct()->value("name").toString() == QStringLiteral("Dewormer 1L"));
        // The wait leaves time for a second reload to show up before asserting there was none.
        QTest::qWait(200);
        QCOMPARE(f->gets(kProductsPath + "/4"), detailGets + 1); // the form's closing loads it, once
    }

    // A create answered 503 keeps the form with its values and reloads page 1.
    void unknownCreateKeepsForm()
    {
        // Runs narrow, on the suppliers page, to check the create form outside the table layout.
        open(400, QStringLiteral("/manager/inventory/suppliers"));
        // Snapshot of suppliers GETs, so the reload after the failed create can be counted.
        const int gets = f->gets(kSuppliersPath);
        DialogRoute *route = AddSupplierDialog::open(std::nullopt);
        auto *form = formOf<AddSupplierDialog>(route);
        type(form, "supplierNameField", "Late Feeds");
        // From here every suppliers request is answered 503 with an empty object, the create
        // included.
        f->server().setFault(kSuppliersPath, test::statusReply(503, "{}"));
        form->submitButton()->click();
        // Even though the create failed, the list is reloaded once.
        QTRY_COMPARE(f->gets(kSuppliersPath), gets + 1);
        // The submit button comes back enabled, the dialog stays open and the typed name survives,
        // so the user can submit again.
        QTRY_VERIFY(form->submitButton()->isEnabled());
        QVERIFY(route->isOpen());
        QCOMPARE(test::findNamed<CustomTextField>(form, "supplierNameField")->text(), QStringLiteral("Late Feeds"));
    }

    // A tap outside the confirmation deletes nothing; "Delete" sends one DELETE and opens the list after
    // the success dialog; a refused supplier delete keeps the page.
    void deleting()
    {
        open(1280, QStringLiteral("/manager/inventory/products/6"));
        auto *details = named<InventoryDetailsPage>("ManagerProductDetailsScreen");
        QTRY_COMPARE(details->state(), QStringLiteral("details"));
        details->openActions();
        named<QAbstractButton>("deleteAction")->click();
        QTRY_VERIFY(topDialog());
        // A click near the corner of the dialog layer lands outside the confirmation and dismisses
        // it.
        QTest::mouseClick(topDialog()->layer(), Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!topDialog() || !topDialog()->isOpen());
        // The wait gives a stray DELETE time to appear before asserting there was none.
        QTest::qWait(50);
        QCOMPARE(f->requests("DELETE", kProductsPath + "/6").size(), 0);

        details->openActions();
        named<QAbstractButton>("deleteAction")->click();
        QTRY_VERIFY(topDialog() && test::findNamed<QAbstractButton>(topDialog()->content(), "confirmDelete"));
        auto *confirm = test::findNamed<QAbstractButton>(topDialog()->content(), "confirmDelete");
        // Two clicks on "Delete" still send a single DELETE.
        confirm->click();
        confirm->click();
        QTRY_VERIFY(f->dialogs().contains("Success|Product deleted successfully."));
        QCOMPARE(f->requests("DELETE", kProductsPath + "/6").size(), 1);
        // The page stays on the deleted product while the success dialog is open. Closing it then
        // moves to the products list.
        QCOMPARE(Router::instance().location(), QStringLiteral("/manager/inventory/products/6"));
        f->closeTop();
        QTRY_COMPARE(Router::instance().location(), QStringLiteral("/manager/inventory/products"));

        // The fixture server refuses deleting supplier 1, so an error dialog follows the
        // confirmation.
        show(QStringLiteral("/manager/inventory/suppliers/1"));
        auto *supplier = named<InventoryDetailsPage>("ManagerSupplierDetailsScreen");
        QTRY_COMPARE(supplier->state(), QStringLiteral("details"));
        supplier->openActions();
        named<QAbstractButton>("deleteAction")->click();
        QTRY_VERIFY(topDialog() && test::findNamed<QAbstractButton>(topDialog()->content(), "confirmDelete"));
        test::findNamed<QAbstractButton>(topDialog()->content(), "confirmDelete")->click();
        QTRY_VERIFY(!f->dialogs().isEmpty() && f->dialogs().last().startsWith("Error|"));
        // After the refused delete the location and the page's state are unchanged.
        QCOMPARE(Router::instance().location(), QStringLiteral("/manager/inventory/suppliers/1"));
        QCOMPARE(supplier->state(), QStringLiteral("details"));
    }
};

ZEMBORA_TEST_MAIN(TestInventoryScreens)
#include "test_inventory_screens.moc"
