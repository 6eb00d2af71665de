// The inventory section's purchase orders (fulfilment and the order form), stock flow and invoices on the
// development backend, at a narrow and a wide width.
#include <QAbstractButton>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>

#include "dev_data.h"
#include "inventory_fixture.h"
#include "platform/router.h"
#include "screens/manager/inventory/add_transaction_dialog.h"
#include "screens/manager/inventory/manager_inventory_screen.h"
#include "screens/manager/inventory/manager_transactions_screen.h"
#include "screens/manager/inventory/purchasing_format.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/form_dropdown.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/status_chip.h"
#include "widgets/responsive_dialog_wrapper.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

using namespace zembora;
using test::kInvoicesPath;
using test::kOrdersPath;

class TestPurchasingScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::InventoryFixture> f;

    template <class T = QWidget>
    T *named(const QString &name) const
    {
        return test::findNamed<T>(f->window.get(), name);
    }
    void show(const QString &location) { f->showSection(location); }
    void open(int width, const QString &location, int invoices = -1)
    {
        f = std::make_unique<test::InventoryFixture>(width, 760);
        if (invoices >= 0)
            f->server().data().inventory.invoices.resize(invoices);
        show(location);
        f->loadedInventory();
    }
    // The cards shown by the narrow list, -1 while the list is not built.
    int cardCount() const
    {
        auto *list = f->window->findChild<CardList *>();
        return list ? int(list->cardCount()) : -1;
    }
    DialogRoute *topDialog() const { return DialogHost::current()->topmost(); }
    AddTransactionDialog *openForm()
    {
        DialogRoute *route = AddTransactionDialog::open();
        auto *wrapper = qobject_cast<ResponsiveDialogWrapper *>(route->content());
        auto *form = qobject_cast<AddTransactionDialog *>(wrapper->form());
        [&] { QTRY_COMPARE_WITH_TIMEOUT(form->supplierField()->items().size(), 12, 10000); }();
        return form;
    }
    // The "Fulfill" button of the row of order `id` (null when the row has none).
    QAbstractButton *fulfilButton(qint64 id) const
    {
        auto *table = named<QTableWidget>("dataTable");
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 1)->text() == QStringLiteral("#%1").arg(id))
                if (QWidget *cell = table->cellWidget(row, 7))
                    return cell->findChild<QAbstractButton *>(QStringLiteral("fulfillButton"));
        return nullptr;
    }
    QString snackMessage() const
    {
        QWidget *bar = DialogHost::current()->snackBar();
        auto *label = bar ? bar->findChild<QLabel *>(QStringLiteral("snackBarMessage")) : nullptr;
        return label && bar->isVisible() ? label->text() : QString();
    }
    QAbstractButton *confirmButton() const
    {
        DialogRoute *top = topDialog();
        return top ? top->content()->findChild<QAbstractButton *>(QStringLiteral("confirmDelete")) : nullptr;
    }

private slots:
    void cleanup() { f.reset(); }

    // A pending order confirmed: one POST, then page 1 of the orders, then page 1 of the invoices, then the
    // snack bar; the row turns FULFILLED in green without a button and its invoice is listed. Pressing
    // "Fulfill" twice, or confirming while that snack bar shows, still sends one POST.
    void fulfilment()
    {
        open(1280, QStringLiteral("/manager/inventory/purchase-orders"));
        ManagerInventoryController *c = f->inventory();
        QTRY_VERIFY(fulfilButton(30) && fulfilButton(30)->isEnabled());
        QVERIFY(!fulfilButton(29)); // fulfilled
        const qsizetype from = f->server().requestLog().size();
        fulfilButton(30)->click();
        QTRY_VERIFY(confirmButton());
        QCOMPARE(test::findNamed<QLabel>(topDialog()->content(), "confirmTitle")->text(), QStringLiteral("Fulfill PO #30"));
        QAbstractButton *confirm = confirmButton();
        confirm->click();
        confirm->click();
        QTRY_COMPARE(snackMessage(), QStringLiteral("Purchase order fulfilled and invoice generated."));
        QCOMPARE(test::requestLines(f->server(), from),
                 QStringList({"POST " + kOrdersPath + "/30/fulfill", "GET " + kOrdersPath + "?page=1&limit=5",
                              "GET " + kInvoicesPath + "?page=1&limit=5"}));
        auto *table = named<QTableWidget>("dataTable");
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("#30"));
        auto *pill = table->cellWidget(0, 6)->findChild<StatusBadge *>(QStringLiteral("statusPill"));
        QCOMPARE(pill->text(), QStringLiteral("FULFILLED"));
        QCOMPARE(pill->color(), purchasing::kGreen);
        QVERIFY(!fulfilButton(30));
        QCOMPARE(c->invoices().first().value("invoice_number").toString(), QStringLiteral("INV-30"));

        // The next order, confirmed while the snack bar shows: the confirmation closes, one POST.
        QVERIFY(fulfilButton(28)->isEnabled());
        fulfilButton(28)->click();
        QTRY_VERIFY(confirmButton());
        confirm = confirmButton();
        QVERIFY(!snackMessage().isEmpty());
        confirm->click();
        QTRY_VERIFY(!confirmButton());
        confirm = nullptr;
        QTRY_COMPARE(f->requests("POST", kOrdersPath + "/28/fulfill").size(), 1);
        QTRY_VERIFY(!c->isFulfilling(28));
        QCOMPARE(f->requests("POST", kOrdersPath + "/28/fulfill").size(), 1);

        // A second call for the same order while its fulfilment runs returns at once.
        c->fulfillPurchaseOrder(26);
        QVERIFY(c->isFulfilling(26));
        c->fulfillPurchaseOrder(26);
        QTRY_VERIFY(!c->isFulfilling(26));
        QCOMPARE(f->requests("POST", kOrdersPath + "/26/fulfill").size(), 1);
    }

    // A second fulfilment is refused with 409: the error shows and nothing reloads.
    void fulfilmentRefused()
    {
        open(1280, QStringLiteral("/manager/inventory/purchase-orders"));
        const qsizetype from = f->server().requestLog().size();
        ManagerTransactionsDesktop::confirmFulfil(29);
        QTRY_VERIFY(confirmButton());
        confirmButton()->click();
        QTRY_VERIFY(f->dialogs().contains("Error|Failed to fulfill PO: Exception: Purchase order already fulfilled"));
        QTest::qWait(100);
        QCOMPARE(test::requestLines(f->server(), from), QStringList({"POST " + kOrdersPath + "/29/fulfill"}));
        QCOMPARE(named<QTableWidget>("dataTable")->rowCount(), 5);
    }

    // Amounts and days: the body of a valid form in its key order, else the field's message and nothing
    // sent. A sent order closes the form and shows "Success".
    void orderForm_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("field");   // the field with a message, empty when valid
        QTest::addColumn<QString>("message"); // or the body sent
        QTest::newRow("whole, no day") << "1500" << "" << "" << R"({"supplier_id":6,"total_amount":1500,"expected_delivery_date":null})";
        QTest::newRow("decimal, day") << "1500.5" << "2025-12-31" << ""
                                      << R"({"supplier_id":6,"total_amount":1500.5,"expected_delivery_date":"2025-12-31"})";
        QTest::newRow("empty") << "" << "" << "amountField" << "Required";
        QTest::newRow("zero") << "0" << "" << "amountField" << "Must be greater than 0";
        QTest::newRow("negative") << "-5" << "" << "amountField" << "Must be greater than 0";
        QTest::newRow("separator") << "1,500" << "" << "amountField" << "Must be a number";
        QTest::newRow("word") << "abc" << "" << "amountField" << "Must be a number";
        QTest::newRow("other order") << "1500" << "31/12/2025" << "deliveryDateField" << "Enter a date as YYYY-MM-DD";
        QTest::newRow("no such day") << "1500" << "2025-02-30" << "deliveryDateField" << "Enter a date as YYYY-MM-DD";
    }
    void orderForm()
    {
        QFETCH(QString, amount);
        QFETCH(QString, day);
        QFETCH(QString, field);
        QFETCH(QString, message);
        open(1280, QStringLiteral("/manager/inventory/purchase-orders"));
        AddTransactionDialog *form = openForm();
        QPointer<DialogRoute> route = DialogRoute::of(form->wrapper());
        form->supplierField()->choose(5); // the sixth supplier
        form->amountField()->setText(amount);
        form->dateField()->setText(day);
        form->submitButton()->click();
        if (!field.isEmpty()) {
            QCOMPARE(test::findNamed<CustomTextField>(form, field)->errorText(), message);
            QTest::qWait(50);
            QCOMPARE(f->requests("POST", kOrdersPath).size(), 0);
            return;
        }
        QTRY_VERIFY(f->dialogs().contains("Success|Purchase order created successfully"));
        QCOMPARE(f->requests("POST", kOrdersPath).size(), 1);
        QCOMPARE(f->requests("POST", kOrdersPath).first().body, message.toUtf8());
        QVERIFY(!route || !route->isOpen());
        QTRY_VERIFY(!f->inventory()->isLoadingPurchaseOrders());
        QCOMPARE(f->inventory()->purchaseOrders().first().value("supplier_name").toString(),
                 f->inventory()->supplierOptions().at(5).value("name").toString());
    }

    // Without a supplier: its message, nothing sent.
    void supplierRequired()
    {
        open(1280, QStringLiteral("/manager/inventory/purchase-orders"));
        AddTransactionDialog *form = openForm();
        form->amountField()->setText(QStringLiteral("100"));
        form->submitButton()->click();
        QCOMPARE(form->supplierField()->errorText(), QStringLiteral("Please select a supplier"));
        QTest::qWait(50);
        QCOMPARE(f->requests("POST", kOrdersPath).size(), 0);
    }

    // Two quick presses send one POST; with the reload failing, the form still closes itself, under the
    // reload's error dialog.
    void formClosesItself()
    {
        open(1280, QStringLiteral("/manager/inventory/purchase-orders"));
        AddTransactionDialog *form = openForm();
        QPointer<DialogRoute> route = DialogRoute::of(form->wrapper());
        form->supplierField()->choose(0);
        form->amountField()->setText(QStringLiteral("250"));
        f->server().setFault(kOrdersPath, test::statusReply(500, test::jsonText("{'message':'reload broke'}"), 1)); // the POST passes
        form->submitButton()->click();
        form->submitButton()->click();
        QTRY_VERIFY(f->dialogs().contains("Success|Purchase order created successfully"));
        QVERIFY(!route || !route->isOpen());
        QCOMPARE(f->requests("POST", kOrdersPath).size(), 1);
        QVERIFY(f->dialogs().first().startsWith("Error|Failed to fetch transactions: "));
    }

    // A refusal: its text, the entries kept, "Create PO" again. A 503 or a dropped connection (the order
    // may have arrived) also reloads page 1 of the orders; when that reload fails as well, the create's
    // dialog stays the only one and the rows and the count line stay as they were.
    void formFailure_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("times"); // the requests to the orders that fail: -1 all of them
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<QString>("message");
        const QString onHold = QStringLiteral("Error|Failed to create purchase order: Exception: Supplier is on hold");
        QTest::newRow("422") << int(devserver::Fault::Status) << 422 << 1 << false << onHold;
        QTest::newRow("503") << int(devserver::Fault::Status) << 503 << 1 << true << onHold;
        QTest::newRow("503, reload 503") << int(devserver::Fault::Status) << 503 << -1 << true << onHold;
        QTest::newRow("dropped, reload dropped") << int(devserver::Fault::Drop) << 0 << -1 << true << QString();
    }
    void formFailure()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(int, times);
        QFETCH(bool, reloads);
        QFETCH(QString, message);
        open(1280, QStringLiteral("/manager/inventory/purchase-orders"));
        AddTransactionDialog *form = openForm();
        QPointer<DialogRoute> route = DialogRoute::of(form->wrapper());
        form->supplierField()->choose(2);
        form->amountField()->setText(QStringLiteral("1200"));
        form->dateField()->setText(QStringLiteral("2026-01-15"));
        const int gets = f->gets(kOrdersPath);
        f->server().setFault(kOrdersPath, {devserver::Fault::Kind(kind), status,
                                           test::jsonText("{'message':'Supplier is on hold'}"), 0, times});
        form->submitButton()->click();
        QTRY_VERIFY(!form->isSubmitting());
        QVERIFY(route && route->isOpen());
        QCOMPARE(form->amountField()->text(), QStringLiteral("1200"));
        QCOMPARE(form->dateField()->text(), QStringLiteral("2026-01-15"));
        QCOMPARE(form->supplierField()->value(), std::optional<QString>(QStringLiteral("3")));
        QTRY_COMPARE(f->gets(kOrdersPath), gets + (reloads ? 1 : 0));
        QTRY_VERIFY(!f->inventory()->isLoadingPurchaseOrders());
        QVERIFY(form->submitButton()->isEnabled());
        const QStringList dialogs = f->dialogs();
        QCOMPARE(dialogs.size(), 1);
        if (message.isEmpty())
            QVERIFY2(dialogs.first().startsWith("Error|Failed to create purchase order: "), qPrintable(dialogs.first()));
        else
            QCOMPARE(dialogs.first(), message);
        QCOMPARE(named<QTableWidget>("dataTable")->rowCount(), 5);
        QCOMPARE(named<TextLabel>("countLine")->plainText(), QStringLiteral("30 transactions found"));
    }

    // The page's texts at both widths: the counts, and no fulfilment on the narrow cards.
    void layouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1280") << 1280;
    }
    void layouts()
    {
        QFETCH(int, width);
        const bool narrow = width < 600;
        open(width, QStringLiteral("/manager/inventory/purchase-orders"));
        QTRY_COMPARE(named<TextLabel>("countLine")->plainText(),
                     narrow ? QStringLiteral("30 purchase orders found") : QStringLiteral("30 transactions found"));
        if (narrow) {
            QTRY_COMPARE(cardCount(), 5);
            QVERIFY(!named("fulfillButton"));
            QVERIFY(named("purchaseOrdersLoadMore"));
        } else {
            QTRY_COMPARE(named<QTableWidget>("dataTable")->rowCount(), 5);
            QVERIFY(named("fulfillButton"));
        }
        show(QStringLiteral("/manager/inventory/stock-transactions"));
        if (narrow) {
            QTRY_COMPARE(cardCount(), 5);
            QVERIFY(named("pager")->isVisible());
            QVERIFY(!named("pagerRowsPerPage")->isVisible());
        } else {
            QTRY_COMPARE(named<TextLabel>("countLine")->plainText(), QStringLiteral("12 records found"));
            QTRY_VERIFY(named("pagerRowsPerPage")->isVisible());
        }
    }

    // With 12 invoices, page 3 shows 2 rows and then page 1 five, never a mix; one page hides the pager.
    void invoicePages_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1280") << 1280;
    }
    void invoicePages()
    {
        QFETCH(int, width);
        open(width, QStringLiteral("/manager/inventory/invoices"), 12);
        ManagerInventoryController *c = f->inventory();
        const auto shown = [&] {
            if (width < 600)
                return cardCount();
            auto *table = named<QTableWidget>("dataTable");
            return table ? table->rowCount() : -1;
        };
        QTRY_COMPARE(shown(), 5);
        QTRY_VERIFY(named("pagerPage3"));
        named<QAbstractButton>("pagerPage3")->click();
        QTRY_COMPARE(c->invoicesPage(), 3);
        QTRY_COMPARE(shown(), 2);
        named<QAbstractButton>("pagerPage1")->click();
        QTRY_COMPARE(c->invoicesPage(), 1);
        QTRY_COMPARE(shown(), 5);
        if (width >= 600) {
            // The rows-per-page choice shows 5 and stays there.
            auto *rows = named<QComboBox>("pagerRowsPerPage");
            QVERIFY(rows->isVisible());
            const qsizetype sent = f->server().requestLog().size();
            emit rows->activated(rows->findData(20));
            QCOMPARE(rows->currentData().toInt(), 5);
            QTest::qWait(50);
            QCOMPARE(f->server().requestLog().size(), sent);
        }

        f.reset();
        open(width, QStringLiteral("/manager/inventory/invoices"), 5);
        QTRY_COMPARE(shown(), 5);
        QVERIFY(!named("pager")->isVisible());
    }
};

ZEMBORA_TEST_MAIN(TestPurchasingScreens)
#include "test_purchasing_screens.moc"
