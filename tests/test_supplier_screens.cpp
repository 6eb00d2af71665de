// The supplier's orders and invoices pages: the formats, the wide table with its pager, the narrow list
// that grows as its end shows (and waits for the user after a failure), the switch between the two, and
// an order the manager fulfils reaching the supplier's pages.
#include <QAbstractButton>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "dev_data.h"
#include "platform/router.h"
#include "screens/supplier/supplier_formats.h"
#include "screens/supplier/supplier_list_screens.h"
#include "supplier_fixture.h"
#include "task_outcome.h"
#include "utils/money.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/status_chip.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/text_label.h"

using namespace zembora;
using test::jsonText;

namespace {

// Returns supplier 1's order or invoice ids from the dev server's store, in list order.
QList<qint64> storeIds(test::SupplierFixture &f, bool invoices)
{
    QList<qint64> out;
    const devserver::InventoryStore &store = f.server().data().inventory;
    if (invoices) {
        for (const devserver::SupplierInvoice &i : store.invoicesOf(1))
            out.append(i.id);
    } else {
        for (const devserver::PurchaseOrder &o : store.ordersOf(1))
            out.append(o.id);
    }
    return out;
}

} // namespace

class TestSupplierScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SupplierFixture> f;

    // Looks up a widget by object name under the fixture's window, cast to T.
    template <class T = QWidget>
    T *named(const QString &name) const
    {
        return test::findNamed<T>(f->window.get(), name);
    }
    // The text of the label that reports how many records were found.
    QString countLine() const { return named<TextLabel>(QStringLiteral("countLine"))->plainText(); }
    // Reads one column of dataTable from top to bottom. Cells without an item become empty
    // strings, so row positions stay aligned.
    QStringList tableColumn(int column) const
    {
        auto *table = named<QTableWidget>(QStringLiteral("dataTable"));
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out.append(table->item(r, column) ? table->item(r, column)->text() : QString());
        return out;
    }
    // Builds a fresh fixture of the given width, adds the screen and waits for the first 10 rows.
    // The 600 cut here only chooses the window height.
    PagedListBase *openPage(int width, bool invoices)
    {
        // Narrow windows are short enough that the first page does not show the loader.
        f = std::make_unique<test::SupplierFixture>(width, width < 600 ? 480 : 800);
        // The static_cast gives both branches of the conditional a common pointer type.
        QWidget *page = invoices ? static_cast<QWidget *>(new SupplierInvoicesScreen()) : new SupplierOrdersScreen();
        f->window->layout()->addWidget(page);
        PagedListBase *list = invoices ? static_cast<PagedListBase *>(f->lookUp<SupplierInvoicesController>()->pagedList())
                                       : f->lookUp<SupplierOrdersController>()->pagedList();
        // QTRY returns on failure, which a function returning a pointer cannot do, so the macro
        // runs inside an immediately called lambda.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading() && list->count() == 10, 20000); }();
        return list;
    }
    // The expected first-column text for a record. Orders format the id. Invoices look up the
    // stored invoice number, and an unknown id gives an empty string.
    QString number(bool invoices, qint64 id) const
    {
        const devserver::InventoryStore &store = f->server().data().inventory;
        if (!invoices)
            return supplierformat::orderNumber(id);
        for (const devserver::SupplierInvoice &i : store.invoices)
            if (i.id == id)
                return supplierformat::invoiceNumber(i.invoiceNumber, id);
        return {};
    }

private slots:
    void cleanup() { f.reset(); }

    void formats()
    {
        // Order numbers are zero-padded to four digits; longer ids are kept whole.
        QCOMPARE(supplierformat::orderNumber(7), QStringLiteral("PO-0007"));
        QCOMPARE(supplierformat::orderNumber(12345), QStringLiteral("PO-12345"));
        // An empty invoice number falls back to the padded id; a given one is kept as it is.
        QCOMPARE(supplierformat::invoiceNumber(QString(), 42), QStringLiteral("INV-0042"));
        QCOMPARE(supplierformat::invoiceNumber(QStringLiteral("INV-2025-9"), 42), QStringLiteral("INV-2025-9"));
        // An unset date reads Not set, while an empty one stays empty.
        QCOMPARE(supplierformat::optionalDate(std::nullopt), QStringLiteral("Not set"));
        QCOMPARE(supplierformat::optionalDate(QString()), QString());
        // datePart keeps the text before the T and leaves a bare date unchanged.
        QCOMPARE(supplierformat::datePart(QStringLiteral("2025-03-14T08:30:00Z")), QStringLiteral("2025-03-14"));
        QCOMPARE(supplierformat::datePart(QStringLiteral("2025-03-14")), QStringLiteral("2025-03-14"));
        // formatKsh rounds to whole shillings with a thousands separator, so 2500.75 and 2500.5
        // both give KSh 2,501.
        QCOMPARE(formatKsh(2500.75), QStringLiteral("KSh 2,501"));
        QCOMPARE(formatKsh(2500.5), QStringLiteral("KSh 2,501"));
        QCOMPARE(formatKsh(12500), QStringLiteral("KSh 12,500"));
    }

    void chips_data()
    {
        QTest::addColumn<bool>("invoices");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        using T = StatusChip::Tone;
        // Order chips keep the raw status text, while invoice chips capitalise it. The tones
        // differ by family: fulfilled is blue for orders and green for invoices, and delivered is
        // blue for invoices.
        QTest::newRow("orders Delivered") << false << "Delivered" << "Delivered" << int(T::Green);
        QTest::newRow("orders completed") << false << "completed" << "completed" << int(T::Green);
        QTest::newRow("orders fulfilled") << false << "fulfilled" << "fulfilled" << int(T::Blue);
        QTest::newRow("orders PENDING") << false << "PENDING" << "PENDING" << int(T::Orange);
        QTest::newRow("orders cancelled") << false << "cancelled" << "cancelled" << int(T::Red);
        QTest::newRow("invoices PAID") << true << "PAID" << "Paid" << int(T::Green);
        QTest::newRow("invoices fulfilled") << true << "fulfilled" << "Fulfilled" << int(T::Green);
        QTest::newRow("invoices delivered") << true << "delivered" << "Delivered" << int(T::Blue);
        QTest::newRow("invoices pending") << true << "pending" << "Pending" << int(T::Orange);
        QTest::newRow("invoices Cancelled") << true << "Cancelled" << "Cancelled" << int(T::Red);
    }
    void chips()
    {
        QFETCH(bool, invoices);
        QFETCH(QString, status);
        // rowView is static, so a bare record with only its status set is enough.
        SupplierRowView v;
        if (invoices) {
            SupplierInvoice i;
            i.status = status;
            v = SupplierInvoicesScreen::rowView(i);
        } else {
            SupplierOrder o;
            o.status = status;
            v = SupplierOrdersScreen::rowView(o);
        }
        QTEST(v.status, "text");
        QTEST(int(v.tone), "tone");
    }

    void widePagerShowsOnePageAtATime_data()
    {
        QTest::addColumn<bool>("invoices");
        QTest::newRow("orders") << false;
        QTest::newRow("invoices") << true;
    }
    void widePagerShowsOnePageAtATime()
    {
        QFETCH(bool, invoices);
        PagedListBase *list = openPage(1280, invoices);
        const QList<qint64> all = storeIds(*f, invoices);
        QVERIFY(named(invoices ? QStringLiteral("SupplierInvoicesDesktop") : QStringLiteral("SupplierOrdersDesktop")));
        // The count line uses the backend's total, not the 10 rows shown.
        QCOMPARE(countLine(), QString::number(all.size()) + (invoices ? QStringLiteral(" invoices found") : QStringLiteral(" orders found")));
        QCOMPARE(tableColumn(0).first(), number(invoices, all.first()));
        // The next button replaces the table with page 2, so its first row is the 11th record.
        named<QAbstractButton>(QStringLiteral("pagerNext"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading() && list->page() == 2, 20000);
        QCOMPARE(tableColumn(0).first(), number(invoices, all.at(10)));
        // Page 2 holds at most ten rows.
        QCOMPARE(tableColumn(0).size(), std::min<qsizetype>(10, all.size() - 10));
        // Refresh returns the table to page 1.
        named<QAbstractButton>(QStringLiteral("refreshButton"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading() && list->page() == 1, 20000);
        QCOMPARE(tableColumn(0).first(), number(invoices, all.first()));
    }

    // The narrow list grows as its end shows; after a failed next page it waits for a scroll, then asks
    // for the same page; at the end it stops. Widening then shows every loaded record.
    void narrowListGrowsAndWaitsAfterAFailure_data() { widePagerShowsOnePageAtATime_data(); }
    void narrowListGrowsAndWaitsAfterAFailure()
    {
        QFETCH(bool, invoices);
        PagedListBase *list = openPage(400, invoices);
        const QString path = invoices ? test::kSupplierInvoicesPath : test::kSupplierOrdersPath;
        auto *cards = f->window->findChild<CardList *>();
        QCOMPARE(cards->cardCount(), 10);
        // After the first page a loader item sits at the end of the list.
        QVERIFY(named(invoices ? QStringLiteral("invoices-list-loader") : QStringLiteral("orders-list-loader")));

        // The next page request fails once with 500.
        f->server().setFault(path, {devserver::Fault::Status, 500, jsonText("{'message':'Busy'}"), 0, 1});
        QScrollBar *bar = cards->scrollArea()->verticalScrollBar();
        // The cards' layout may still be pending on a busy machine: scroll once the list can move.
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > bar->value(), 20000);
        // Scrolling to the bottom asks for page 2, which fails and opens a dialog.
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(f->presenter.shown.size(), 1, 20000);
        f->presenter.closeAll();
        QTRY_VERIFY(!list->isLoading());
        // Waits a moment, so a loader that kept asking again would show in the request count.
        QTest::qWait(300);
        QCOMPARE(f->gets(path).size(), 2); // no loop of failing requests
        QCOMPARE(list->page(), 1);
        // Emits the user-scroll signal the list waits for after a failure.
        emit cards->scrollArea()->userScrolled();
        QTRY_VERIFY_WITH_TIMEOUT(list->page() == 2 && !list->isLoading(), 20000);
        QCOMPARE(f->lastQuery(path), QStringLiteral("page=2&limit=10"));
        // Two pages' worth of cards, or fewer if the store holds fewer than 20 records.
        const int shown = int(std::min<qsizetype>(20, storeIds(*f, invoices).size()));
        QCOMPARE(cards->cardCount(), shown);

        // Widening shows every loaded record with the pager on the last page loaded.
        f->window->resize(1280, 800);
        QTRY_VERIFY(named<QTableWidget>(QStringLiteral("dataTable")));
        QCOMPARE(tableColumn(0).size(), shown);
        QCOMPARE(list->page(), 2);
    }

    // The manager places an order with the supplier's record and fulfils it; the supplier then finds the
    // order and its pending invoice of the same amount.
    void aFulfilledOrderReachesTheSupplier()
    {
        f = std::make_unique<test::SupplierFixture>(1280, 800);
        QByteArray managerToken;
        // Signs a token for the last manager account, valid for ten minutes.
        for (const devserver::Account &a : f->server().data().accounts)
            if (a.userType == QLatin1String("manager"))
                managerToken = f->server().makeToken(QJsonObject{{"sub", a.id}, {"exp", QDateTime::currentSecsSinceEpoch() + 600}});
        // Posts JSON as the manager and returns the parsed answer body. An answer that does not
        // parse gives an empty object.
        auto send = [&](const QString &path, const QByteArray &body) {
            QNetworkRequest request(QUrl(f->backend->baseUrl() + path));
            request.setRawHeader("Authorization", "Bearer " + managerToken);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            QNetworkReply *reply = test::network().post(request, body);
            [&] { QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000); }();
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            reply->deleteLater();
            return answer;
        };
        // Creates an order for supplier 1 and reads its new id from data.id.
        const QJsonObject created = send(QStringLiteral("/api/staff/manager/purchase-orders"),
                                         jsonText("{'supplier_id':1,'total_amount':4321.5,'expected_delivery_date':'2030-01-15'}"));
        const qint64 id = created.value("data").toObject().value("id").toInteger();
        QVERIFY(id > 0);
        // Fulfils the new order, which should also produce its invoice.
        send(QStringLiteral("/api/staff/manager/purchase-orders/%1/fulfill").arg(id), "{}");

        auto *orders = new SupplierOrdersScreen();
        f->window->layout()->addWidget(orders);
        PagedListBase *list = f->lookUp<SupplierOrdersController>()->pagedList();
        QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading() && list->count() > 0, 20000);
        // The new order is first, showing its number, its date and its amount rounded: 4321.5
        // gives KSh 4,322.
        QCOMPARE(tableColumn(0).first(), supplierformat::orderNumber(id));
        QCOMPARE(tableColumn(1).first(), QStringLiteral("2030-01-15"));
        QCOMPARE(tableColumn(3).first(), QStringLiteral("KSh 4,322"));
        // Removing the orders screen leaves a single dataTable for named to find once the invoices
        // screen is added.
        delete orders;

        f->window->layout()->addWidget(new SupplierInvoicesScreen());
        PagedListBase *invoices = f->lookUp<SupplierInvoicesController>()->pagedList();
        QTRY_VERIFY_WITH_TIMEOUT(!invoices->isLoading() && invoices->count() > 0, 20000);
        // The newest invoice is first and carries the order's exact amount.
        const SupplierInvoice newest = f->lookUp<SupplierInvoicesController>()->invoices().first();
        QCOMPARE(newest.amount, 4321.5);
        QCOMPARE(tableColumn(3).first(), QStringLiteral("KSh 4,322"));
        // The status chip lives inside the cell widget of column 2 of the first row.
        auto *chip = qobject_cast<StatusChip *>(named<QTableWidget>(QStringLiteral("dataTable"))->cellWidget(0, 2)->findChild<StatusChip *>());
        QCOMPARE(chip->text(), QStringLiteral("Pending"));
    }
};

ZEMBORA_TEST_MAIN(TestSupplierScreens)
#include "test_supplier_screens.moc"
