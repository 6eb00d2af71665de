// Deletes started from the details pages and the lists, shown through the route table as the shell shows
// them: a delete runs once, with the page's actions disabled and a busy sign on the control that started
// it; one that ends after the user has left shows its result where the user is and moves nobody; the
// page's own dialogs close when the page is left. A record's write in flight shows on every page that
// shows the record, and a create in flight keeps the control that opens its form busy, also after the
// form or the page has closed.
#include <QAbstractButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "controllers/farmer/farmer_inventory_controller.h"
#include "controllers/manager/manager_riders_controller.h"
#include "controllers/writes_in_flight.h"
#include "logistics_fixture.h"
#include "platform/router.h"
#include "routes/app_pages.h"
#include "utils/dialog_utils.h"
#include "utils/feedback_presenter.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/form_dropdown.h"
#include "widgets/page_writes.h"
#include "widgets/responsive_dialog_wrapper.h"

using namespace zembora;

namespace {

const QString kPricing = QStringLiteral("/manager/pricing");
const QString kDelete = QStringLiteral("DELETE");
const QString kPost = QStringLiteral("POST");

// The next request of a path, held until the test releases it (DevServer::releaseHeld) and handled then.
devserver::Fault heldAnswer()
{
    return {devserver::Fault::None, 200, {}, 0, 1, 0, true};
}

// A success held until the test releases it and without touching the backend's data, as a slow server
// would: until the answer, every list still shows the record.
devserver::Fault heldSuccess()
{
    return {devserver::Fault::Status, 200, R"({"success":true,"message":"Deleted"})", 0, 1, 0, true};
}

// The console lines that tell of a write that ended after its session, while a test records them.
QStringList &afterSessionLines()
{
    static QStringList lines;
    return lines;
}
QtMessageHandler g_previousHandler = nullptr;
void recordConsole(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("ended after its session")))
        afterSessionLines().append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

bool showsBusySign(const QAbstractButton *button)
{
    if (const auto *app = qobject_cast<const AppButton *>(button))
        return app->isBusy();
    return button && button->findChild<QWidget *>(QStringLiteral("busySign"));
}

} // namespace

class TestPageWrites : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LogisticsFixture> f;
    QPointer<RouterOutlet> outlet;

    // The window with the shell's outlet following the location, showing `location`, in a signed-in session.
    void open(int width, const QString &location)
    {
        f = std::make_unique<test::LogisticsFixture>(width, 800);
        DialogHost::current()->beginSession();
        Router::instance().reset();
        Router::instance().install(AppPages::routes());
        outlet = new RouterOutlet(f->window.get());
        f->window->layout()->addWidget(outlet);
        connect(&Router::instance(), &Router::locationChanged, outlet,
                [o = outlet.data()] { o->show(Router::instance().location()); });
        Router::instance().push(location);
    }
    template <class T = QWidget>
    T *named(const QString &name) const
    {
        return outlet && outlet->page() ? test::findNamed<T>(outlet->page(), name) : nullptr;
    }
    QList<QAbstractButton *> allNamed(const QString &name) const
    {
        QList<QAbstractButton *> out;
        if (outlet && outlet->page())
            for (QAbstractButton *b : outlet->page()->findChildren<QAbstractButton *>(name))
                if (b->isVisible())
                    out.append(b);
        return out;
    }
    // The visible `name` buttons of the record `key`.
    QList<QAbstractButton *> keyed(const QString &name, const QString &key) const
    {
        QList<QAbstractButton *> out;
        for (QAbstractButton *b : allNamed(name))
            if (PageWrites::keyOf(b) == key)
                out.append(b);
        return out;
    }
    // The create form that `opener` opens on the page at `location`, filled with `typed` ("field=text") and,
    // when asked, the first farmer; null when it did not open. Waits for the page's first load of `path`, so
    // a fault set on it afterwards meets the create only.
    ResponsiveDialogWrapper *openCreateForm(const QString &location, const QString &opener, const QString &path,
                                            const QStringList &typed, bool choosesFarmer)
    {
        open(1280, location);
        if (!QTest::qWaitFor([&] { return named<QAbstractButton>(opener) && named<QAbstractButton>(opener)->isVisible(); }, 20000)
            || !QTest::qWaitFor([&] { return !f->requests(QStringLiteral("GET"), path).isEmpty(); }, 20000))
            return nullptr;
        QTest::qWait(300);
        named<QAbstractButton>(opener)->click();
        if (!QTest::qWaitFor([] { return DialogHost::current()->topmost() != nullptr; }, 5000))
            return nullptr;
        auto *wrapper = qobject_cast<ResponsiveDialogWrapper *>(DialogHost::current()->topmost()->content());
        if (!wrapper)
            return nullptr;
        for (const QString &entry : typed) {
            auto *field = test::findNamed<CustomTextField>(wrapper->form(), entry.section(QLatin1Char('='), 0, 0));
            if (!field)
                return nullptr;
            field->setText(entry.section(QLatin1Char('='), 1));
        }
        if (choosesFarmer) {
            auto *farmer = test::findNamed<FormDropdown>(wrapper->form(), QStringLiteral("farmerField"));
            if (!farmer || !QTest::qWaitFor([farmer] { return farmer->items().size() >= 2; }, 20000))
                return nullptr;
            farmer->choose(1);
        }
        return wrapper;
    }
    // Leaves for `elsewhere` and comes back to `location`: a fresh page.
    void leaveAndReturn(const QString &elsewhere, const QString &location)
    {
        Router::instance().push(elsewhere);
        QTRY_COMPARE(outlet->shownLocation(), elsewhere);
        Router::instance().push(location);
        QTRY_COMPARE(outlet->shownLocation(), location);
    }
    // Sends the held answer once its request has arrived.
    void releaseHeld()
    {
        QTRY_VERIFY_WITH_TIMEOUT(f->server().heldCount() > 0, 20000);
        f->server().releaseHeld();
    }
    DialogRoute *confirmation() const
    {
        for (DialogRoute *route : DialogHost::current()->routes())
            if (route->isOpen() && qobject_cast<DeleteConfirmationDialog *>(route->content()))
                return route;
        return nullptr;
    }
    void confirm()
    {
        QTRY_VERIFY(confirmation());
        test::findNamed<QAbstractButton>(confirmation()->content(), QStringLiteral("confirmDelete"))->click();
        QTRY_VERIFY(!confirmation());
    }
    bool detailsShown() const
    {
        auto *stack = named<QStackedWidget>(QStringLiteral("detailsStack"));
        return stack && stack->currentIndex() == 2;
    }
    // Opens the actions drawer and presses `action`.
    void pressInDrawer(const QString &action)
    {
        named<QAbstractButton>(QStringLiteral("moreActionsButton"))->click();
        named<QAbstractButton>(action)->click();
    }
    void closeResultDialogs()
    {
        for (DialogRoute *route : DialogHost::current()->routes())
            route->close();
    }

    static void detailsCases()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("deletePath");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("success");
        // The inventory's controller completes the delete once its success dialog has closed.
        QTest::addColumn<bool>("awaitsSuccess");
        QTest::newRow("farmer") << "/manager/farmers/3" << "/api/staff/manager/farmers/3" << "editFarmerAction"
                                << "deleteFarmerAction" << "/manager/farmers" << "Success|Farmer deleted successfully." << false;
        QTest::newRow("rider") << "/manager/logistics/riders/3" << "/api/staff/manager/employees/3" << "editRiderAction"
                               << "deleteRiderAction" << "/manager/logistics/riders" << "Success|Rider deleted successfully."
                               << false;
        QTest::newRow("product") << "/manager/inventory/products/6" << "/api/staff/manager/products/6" << "editAction"
                                 << "deleteAction" << "/manager/inventory/products" << "Success|Product deleted successfully."
                                 << true;
        QTest::newRow("supplier") << "/manager/inventory/suppliers/10" << "/api/staff/manager/suppliers/10" << "editAction"
                                  << "deleteAction" << "/manager/inventory/suppliers"
                                  << "Success|Supplier deleted successfully." << true;
    }

private slots:
    void cleanup()
    {
        f.reset();
        Router::instance().reset();
    }

    // While the delete runs: the drawer's actions and "More Actions" are disabled, the delete entry and
    // "More Actions" show the busy sign, and a second press opens nothing; one DELETE, then the list.
    void detailsDeleteRunsOnce_data() { detailsCases(); }
    void detailsDeleteRunsOnce()
    {
        QFETCH(QString, location);
        QFETCH(QString, deletePath);
        QFETCH(QString, edit);
        QFETCH(QString, remove);
        QFETCH(QString, list);
        QFETCH(QString, success);
        QFETCH(bool, awaitsSuccess);
        open(1280, location);
        QTRY_VERIFY_WITH_TIMEOUT(detailsShown(), 20000);
        f->server().setFault(deletePath, heldAnswer());

        pressInDrawer(remove);
        confirm();
        QPointer<QAbstractButton> removing = named<QAbstractButton>(remove);
        QPointer<QAbstractButton> editing = named<QAbstractButton>(edit);
        QPointer<QAbstractButton> more = named<QAbstractButton>(QStringLiteral("moreActionsButton"));
        QTRY_VERIFY(showsBusySign(removing));
        QVERIFY(!removing->isEnabled());
        QVERIFY(!editing->isEnabled());
        QVERIFY(!more->isEnabled());
        QVERIFY(showsBusySign(more));
        QVERIFY(!showsBusySign(editing));

        // A second press that reaches the page anyway asks nothing and sends nothing.
        QMetaObject::invokeMethod(removing, "clicked", Q_ARG(bool, false));
        QTest::qWait(100);
        QVERIFY(!confirmation());

        releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(f->dialogs().contains(success), 20000);
        if (awaitsSuccess) {
            QCOMPARE(Router::instance().location(), location);
            closeResultDialogs();
        }
        QTRY_COMPARE_WITH_TIMEOUT(Router::instance().location(), list, 20000);
        QTest::qWait(100);
        QCOMPARE(f->requests(kDelete, deletePath).size(), 1);
        QVERIFY(!confirmation());
    }

    // A delete still running when the user goes to another page shows its result there and navigates
    // nowhere; nothing is sent twice.
    void leavingDuringADelete_data() { detailsCases(); }
    void leavingDuringADelete()
    {
        QFETCH(QString, location);
        QFETCH(QString, deletePath);
        QFETCH(QString, remove);
        QFETCH(QString, success);
        QFETCH(bool, awaitsSuccess);
        open(1280, location);
        QTRY_VERIFY_WITH_TIMEOUT(detailsShown(), 20000);
        f->server().setFault(deletePath, heldAnswer());
        pressInDrawer(remove);
        confirm();
        QTRY_VERIFY(showsBusySign(named<QAbstractButton>(remove)));

        Router::instance().push(kPricing);
        QTRY_COMPARE(outlet->shownLocation(), kPricing);
        releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(f->dialogs().contains(success), 20000);
        if (awaitsSuccess)
            closeResultDialogs();
        QTest::qWait(300);
        QCOMPARE(Router::instance().location(), kPricing);
        QCOMPARE(outlet->shownLocation(), kPricing);
        QCOMPARE(f->requests(kDelete, deletePath).size(), 1);
    }

    // The confirmation and the edit form that a details page opened close when the page is left; a
    // confirmation closed that way deletes nothing.
    void leavingClosesThePagesDialogs_data()
    {
        detailsCases();
    }
    void leavingClosesThePagesDialogs()
    {
        QFETCH(QString, location);
        QFETCH(QString, deletePath);
        QFETCH(QString, edit);
        QFETCH(QString, remove);
        open(1280, location);
        QTRY_VERIFY_WITH_TIMEOUT(detailsShown(), 20000);

        pressInDrawer(remove);
        QTRY_VERIFY(confirmation());
        QPointer<DialogRoute> asked = confirmation();
        Router::instance().push(kPricing);
        QVERIFY(!asked || !asked->isOpen());
        QVERIFY(!DialogHost::current()->isDialogOpen());

        Router::instance().push(location);
        QTRY_VERIFY_WITH_TIMEOUT(detailsShown(), 20000);
        pressInDrawer(edit);
        QTRY_VERIFY(DialogHost::current()->isDialogOpen());
        Router::instance().push(kPricing);
        QVERIFY(!DialogHost::current()->isDialogOpen());
        QTest::qWait(100);
        QCOMPARE(f->requests(kDelete, deletePath).size(), 0);
        QCOMPARE(Router::instance().location(), kPricing);
    }

    // A delete from a list row: while it runs every row's edit and delete is disabled (rows rebuilt
    // meanwhile too) and the row's delete shows the busy sign; another row's delete asks nothing; one
    // DELETE; afterwards the actions are as they were.
    void listDeleteRunsOnce_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("apiPath");
        QTest::newRow("routes table") << "/manager/logistics/routes" << 1280 << "/api/staff/manager/routes";
        QTest::newRow("route cards") << "/manager/logistics/routes" << 400 << "/api/staff/manager/routes";
        QTest::newRow("staff table") << "/manager/staff" << 1280 << "/api/staff/manager/employees";
        QTest::newRow("rider cards") << "/manager/logistics/riders" << 400 << "/api/staff/manager/employees";
        QTest::newRow("farmer cards") << "/manager/farmers" << 400 << "/api/staff/manager/farmers";
    }
    void listDeleteRunsOnce()
    {
        QFETCH(QString, location);
        QFETCH(int, width);
        QFETCH(QString, apiPath);
        open(width, location);
        QTRY_VERIFY_WITH_TIMEOUT(allNamed(QStringLiteral("deleteButton")).size() >= 2, 20000);
        QTest::qWait(200); // the page's other start-up loads
        const QString key = PageWrites::keyOf(allNamed(QStringLiteral("deleteButton")).first());
        QVERIFY(!key.isEmpty());
        const QString deletePath = apiPath + QLatin1Char('/') + key;
        f->server().setFault(deletePath, heldAnswer());

        allNamed(QStringLiteral("deleteButton")).first()->click();
        confirm();
        const auto starters = [&] {
            QList<QAbstractButton *> out;
            for (QAbstractButton *b : allNamed(QStringLiteral("deleteButton")))
                if (PageWrites::keyOf(b) == key)
                    out.append(b);
            return out;
        };
        QTRY_VERIFY(!starters().isEmpty() && showsBusySign(starters().first()));
        for (const QString &name : {QStringLiteral("deleteButton"), QStringLiteral("editButton")})
            for (QAbstractButton *b : allNamed(name)) {
                QVERIFY2(!b->isEnabled(), qPrintable(name + QLatin1Char(' ') + PageWrites::keyOf(b)));
                QCOMPARE(showsBusySign(b), name == QLatin1String("deleteButton") && PageWrites::keyOf(b) == key);
            }
        QMetaObject::invokeMethod(allNamed(QStringLiteral("deleteButton")).last(), "clicked", Q_ARG(bool, false));
        QTest::qWait(100);
        QVERIFY(!confirmation());

        releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!f->dialogs().isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!allNamed(QStringLiteral("deleteButton")).isEmpty()
                                     && allNamed(QStringLiteral("deleteButton")).first()->isEnabled(),
                                 20000);
        for (QAbstractButton *b : allNamed(QStringLiteral("deleteButton")))
            QVERIFY(!showsBusySign(b));
        QCOMPARE(f->requests(kDelete, deletePath).size(), 1);
        int deletes = 0;
        for (const devserver::Request &r : f->server().requestLog())
            deletes += r.method == kDelete;
        QCOMPARE(deletes, 1);
        QCOMPARE(Router::instance().location(), location);
    }

    // A delete started on a details page holds its record on every page: back on the list, the record's
    // card shows it busy (delete with the busy sign, edit disabled) and asks nothing; its details page
    // opened again offers no write. One DELETE.
    void aDetailsDeleteHoldsTheRecordEverywhere_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("apiPath");
        QTest::addColumn<QString>("remove");
        QTest::newRow("farmer") << "/manager/farmers" << "/api/staff/manager/farmers" << "deleteFarmerAction";
        QTest::newRow("rider") << "/manager/logistics/riders" << "/api/staff/manager/employees" << "deleteRiderAction";
    }
    void aDetailsDeleteHoldsTheRecordEverywhere()
    {
        QFETCH(QString, list);
        QFETCH(QString, apiPath);
        QFETCH(QString, remove);
        open(400, list);
        QTRY_VERIFY_WITH_TIMEOUT(!allNamed(QStringLiteral("deleteButton")).isEmpty(), 20000);
        const QString key = PageWrites::keyOf(allNamed(QStringLiteral("deleteButton")).first());
        const QString location = list + QLatin1Char('/') + key;
        const QString deletePath = apiPath + QLatin1Char('/') + key;
        Router::instance().push(location);
        QTRY_VERIFY_WITH_TIMEOUT(detailsShown(), 20000);
        f->server().setFault(deletePath, heldSuccess());
        pressInDrawer(remove);
        confirm();
        QTRY_VERIFY(showsBusySign(named<QAbstractButton>(remove)));

        Router::instance().push(list);
        QTRY_VERIFY_WITH_TIMEOUT(!keyed(QStringLiteral("deleteButton"), key).isEmpty(), 20000);
        QAbstractButton *row = keyed(QStringLiteral("deleteButton"), key).first();
        QVERIFY(!row->isEnabled());
        QVERIFY(showsBusySign(row));
        for (QAbstractButton *edit : allNamed(QStringLiteral("editButton")))
            if (edit->parentWidget() == row->parentWidget()) {
                QVERIFY(!edit->isEnabled());
                QVERIFY(!showsBusySign(edit));
            }
        QMetaObject::invokeMethod(row, "clicked", Q_ARG(bool, false));
        QTest::qWait(100);
        QVERIFY(!confirmation());

        Router::instance().push(location);
        QTRY_VERIFY_WITH_TIMEOUT(detailsShown(), 20000);
        QAbstractButton *more = named<QAbstractButton>(QStringLiteral("moreActionsButton"));
        QVERIFY(!more->isEnabled());
        QVERIFY(showsBusySign(more));
        QVERIFY(!named<QAbstractButton>(remove)->isEnabled());
        QMetaObject::invokeMethod(named<QAbstractButton>(remove), "clicked", Q_ARG(bool, false));
        QTest::qWait(100);
        QVERIFY(!confirmation());

        releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!f->dialogs().isEmpty(), 20000);
        QTest::qWait(100);
        QCOMPARE(f->requests(kDelete, deletePath).size(), 1);
    }

    // A delete from a list row still holds its record when the list is left and opened again: the row of
    // the fresh page shows it busy and asks nothing, the other rows stay usable. One DELETE.
    void aListDeleteHoldsTheRecordOnAFreshPage_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("apiPath");
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("routes table") << "/manager/logistics/routes" << 1280 << "/api/staff/manager/routes"
                                      << "/manager/logistics/centers";
        QTest::newRow("staff table") << "/manager/staff" << 1280 << "/api/staff/manager/employees" << kPricing;
        QTest::newRow("farmer cards") << "/manager/farmers" << 400 << "/api/staff/manager/farmers" << kPricing;
    }
    void aListDeleteHoldsTheRecordOnAFreshPage()
    {
        QFETCH(QString, location);
        QFETCH(int, width);
        QFETCH(QString, apiPath);
        QFETCH(QString, elsewhere);
        open(width, location);
        QTRY_VERIFY_WITH_TIMEOUT(allNamed(QStringLiteral("deleteButton")).size() >= 2, 20000);
        QTest::qWait(200); // the page's other start-up loads
        const QString key = PageWrites::keyOf(allNamed(QStringLiteral("deleteButton")).first());
        const QString deletePath = apiPath + QLatin1Char('/') + key;
        f->server().setFault(deletePath, heldSuccess());
        allNamed(QStringLiteral("deleteButton")).first()->click();
        confirm();
        QTRY_VERIFY(!keyed(QStringLiteral("deleteButton"), key).isEmpty()
                    && showsBusySign(keyed(QStringLiteral("deleteButton"), key).first()));

        leaveAndReturn(elsewhere, location);
        QTRY_VERIFY_WITH_TIMEOUT(allNamed(QStringLiteral("deleteButton")).size() >= 2, 20000);
        QAbstractButton *held = keyed(QStringLiteral("deleteButton"), key).value(0);
        QVERIFY(held);
        QVERIFY(!held->isEnabled());
        QVERIFY(showsBusySign(held));
        QAbstractButton *other = allNamed(QStringLiteral("deleteButton")).last();
        QVERIFY(PageWrites::keyOf(other) != key);
        QVERIFY(other->isEnabled());
        QMetaObject::invokeMethod(held, "clicked", Q_ARG(bool, false));
        QTest::qWait(100);
        QVERIFY(!confirmation());

        releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!f->dialogs().isEmpty(), 20000);
        QTest::qWait(100);
        QCOMPARE(f->requests(kDelete, deletePath).size(), 1);
    }

    // A create whose form was closed while it runs: the control that opens the form stays disabled with
    // its busy sign, on a fresh page too, and opens nothing; once the create has its outcome it is usable
    // again. One POST.
    void aCreateRunsOnceAfterItsFormClosed_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("postPath");
        QTest::addColumn<QStringList>("typed"); // "field=text"
        QTest::addColumn<bool>("choosesFarmer");
        QTest::addColumn<QString>("submit");
        QTest::newRow("loan") << "/manager/finance/loans" << "addButton" << "/api/staff/manager/loans"
                              << QStringList{"principalField=5000"} << true << "submitButton";
        QTest::newRow("route") << "/manager/logistics/routes" << "addButton" << "/api/staff/manager/routes"
                               << QStringList{"routeNameField=Othaya"} << false << "submitButton";
        QTest::newRow("product") << "/manager/inventory/products" << "addButton" << "/api/staff/manager/products"
                                 << QStringList{"productNameField=Salt Lick", "buyingPriceField=10", "sellingPriceField=15",
                                                "stockQuantityField=3"}
                                 << false << "submitButton";
        QTest::newRow("price update") << kPricing << "updatePriceButton" << "/api/staff/manager/milk-prices"
                                      << QStringList{"priceField=52.5"} << false << "updatePriceSubmit";
    }
    void aCreateRunsOnceAfterItsFormClosed()
    {
        QFETCH(QString, location);
        QFETCH(QString, opener);
        QFETCH(QString, postPath);
        QFETCH(QStringList, typed);
        QFETCH(bool, choosesFarmer);
        QFETCH(QString, submit);
        ResponsiveDialogWrapper *wrapper = openCreateForm(location, opener, postPath, typed, choosesFarmer);
        QVERIFY(wrapper);
        f->server().setFault(postPath, heldAnswer());
        QAbstractButton *save = test::findNamed<QAbstractButton>(wrapper, submit);
        QVERIFY(save);
        save->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->requests(kPost, postPath).size(), 1, 20000);
        QVERIFY(DialogHost::back()); // Escape: the form closes while its create runs
        QTRY_VERIFY(!DialogHost::current()->isDialogOpen());

        QAbstractButton *add = named<QAbstractButton>(opener);
        QVERIFY(!add->isEnabled());
        QVERIFY(showsBusySign(add));
        leaveAndReturn(location == kPricing ? QStringLiteral("/manager/farmers") : kPricing, location);
        QTRY_VERIFY_WITH_TIMEOUT(named<QAbstractButton>(opener) && named<QAbstractButton>(opener)->isVisible(), 20000);
        add = named<QAbstractButton>(opener);
        QVERIFY(!add->isEnabled());
        QVERIFY(showsBusySign(add));
        QTest::mouseClick(add, Qt::LeftButton);
        QTest::qWait(100);
        QVERIFY(!DialogHost::current()->isDialogOpen());

        releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(add->isEnabled(), 20000);
        QVERIFY(!showsBusySign(add));
        QTest::qWait(100);
        QCOMPARE(f->requests(kPost, postPath).size(), 1);
    }

    // A create that fails after its form was closed says so on its own, naming the write: its error dialog
    // opens alone, over no second form (the opener stays disabled until then).
    void aCreateThatFailsAfterItsFormClosedSaysSo_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("postPath");
        QTest::addColumn<QStringList>("typed"); // "field=text"
        QTest::addColumn<bool>("choosesFarmer");
        QTest::addColumn<QString>("message");
        QTest::newRow("route") << "/manager/logistics/routes" << "/api/staff/manager/routes" << QStringList{"routeNameField=Othaya"}
                               << false << "Failed to create route: Exception: Try again later";
        QTest::newRow("loan") << "/manager/finance/loans" << "/api/staff/manager/loans" << QStringList{"principalField=5000"}
                              << true << "Failed to create loan: Exception: Try again later";
        QTest::newRow("rider") << "/manager/logistics/riders" << "/api/staff/manager/employees"
                               << QStringList{"firstNameField=Amani", "lastNameField=Kamau", "emailField=amani@zembora.dev",
                                              "phoneField=0712345678", "passwordField=pw-3"}
                               << false << "Failed to create rider: Try again later";
    }
    void aCreateThatFailsAfterItsFormClosedSaysSo()
    {
        QFETCH(QString, location);
        QFETCH(QString, postPath);
        QFETCH(QStringList, typed);
        QFETCH(bool, choosesFarmer);
        QFETCH(QString, message);
        DialogUtils::installAsFeedbackPresenter(); // the controllers' errors open dialogs, as in the program
        const auto console = qScopeGuard([] { FeedbackPresenter::install(nullptr); });
        ResponsiveDialogWrapper *wrapper = openCreateForm(location, QStringLiteral("addButton"), postPath, typed, choosesFarmer);
        QVERIFY(wrapper);
        f->server().setFault(postPath, {devserver::Fault::Status, 503, R"({"message":"Try again later"})", 0, 1, 0, true});
        test::findNamed<QAbstractButton>(wrapper, QStringLiteral("submitButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->requests(kPost, postPath).size(), 1, 20000);
        QVERIFY(DialogHost::back()); // Escape: the form closes while its create runs
        QTRY_VERIFY(!DialogHost::current()->isDialogOpen());

        releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(DialogHost::current()->topmost()
                                     && DialogHost::current()->topmost()->content()->objectName() == QStringLiteral("errorDialog"),
                                 20000);
        QCOMPARE(f->dialogs(), QStringList{QStringLiteral("Error|") + message});
        QTRY_VERIFY(!test::findNamed<ResponsiveDialogWrapper>(f->window.get(), QString()));
        QCOMPARE(f->requests(kPost, postPath).size(), 1);
    }

    // A claim lasts until its write has its outcome, whichever session is signed in meanwhile: the next
    // session finds the record held and cannot claim it; the outcome frees it, once, and tells whether the
    // write was done.
    void claimsEndWithTheirSession()
    {
        f = std::make_unique<test::LogisticsFixture>();
        DialogHost *host = DialogHost::current();
        WritesInFlight *writes = WritesInFlight::instance();
        QSignalSpy finished(writes, &WritesInFlight::finished);
        host->beginSession();
        const quint64 first = writes->claim(writekind::kFarmer, 3, writekind::kDelete);
        QVERIFY(first);
        QVERIFY(!writes->claim(writekind::kFarmer, 3, writekind::kEdit));
        QCOMPARE(writes->actionOf(writekind::kFarmer, 3), writekind::kDelete);
        QVERIFY(!writes->isHeld(writekind::kFarmer, 4));
        host->endSession();
        QCOMPARE(writes->actionOf(writekind::kFarmer, 3), writekind::kDelete);

        host->beginSession();
        QCOMPARE(writes->actionOf(writekind::kFarmer, 3), writekind::kDelete);
        QVERIFY(!writes->claim(writekind::kFarmer, 3, writekind::kEdit));
        writes->release(first, true);
        writes->release(first, false);
        QVERIFY(!writes->isHeld(writekind::kFarmer, 3));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(2).toString(), writekind::kDelete);
        QCOMPARE(finished.first().at(3).toBool(), true);
        const quint64 second = writes->claim(writekind::kFarmer, 3, writekind::kEdit);
        QVERIFY(second);
        writes->release(second);
        QCOMPARE(finished.last().at(3).toBool(), false);
        host->endSession();
    }

    // A delete still on the wire when the user signs out and in again holds its record in the new session:
    // the row of the fresh list is busy and asks nothing until the answer, which the new session does not
    // see. One DELETE.
    void aDeleteHoldsItsRecordAcrossASignOut()
    {
        const QString location = QStringLiteral("/manager/logistics/routes");
        open(1280, location);
        DialogHost *host = DialogHost::current();
        QTRY_VERIFY_WITH_TIMEOUT(allNamed(QStringLiteral("deleteButton")).size() >= 2, 20000);
        QTest::qWait(200); // the page's other start-up loads
        const QString key = PageWrites::keyOf(allNamed(QStringLiteral("deleteButton")).first());
        const QString deletePath = test::kRoutesPath + QLatin1Char('/') + key;
        f->server().setFault(deletePath, heldSuccess());
        allNamed(QStringLiteral("deleteButton")).first()->click();
        confirm();
        QTRY_COMPARE(f->requests(kDelete, deletePath).size(), 1);

        host->endSession();
        host->beginSession();
        leaveAndReturn(QStringLiteral("/manager/logistics/centers"), location);
        QTRY_VERIFY_WITH_TIMEOUT(!keyed(QStringLiteral("deleteButton"), key).isEmpty(), 20000);
        QAbstractButton *held = keyed(QStringLiteral("deleteButton"), key).first();
        QVERIFY(!held->isEnabled());
        QVERIFY(showsBusySign(held));
        QMetaObject::invokeMethod(held, "clicked", Q_ARG(bool, false));
        QTest::qWait(100);
        QVERIFY(!confirmation());

        releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!keyed(QStringLiteral("deleteButton"), key).isEmpty()
                                     && keyed(QStringLiteral("deleteButton"), key).first()->isEnabled(),
                                 20000);
        QTest::qWait(100);
        QCOMPARE(f->requests(kDelete, deletePath).size(), 1);
        QCOMPARE(f->dialogs(), QStringList());
        host->endSession();
    }

    // Writes that end after their session show nothing (over the login page, or the next session) and
    // tell the console once.
    void writesEndingAfterTheirSessionAreSilent_data()
    {
        QTest::addColumn<QString>("start"); // "form", "delete" or "request"
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("typed"); // "field=text"
        QTest::addColumn<bool>("choosesFarmer");
        QTest::addColumn<QString>("submit");
        QTest::addColumn<int>("status");
        QTest::newRow("form save") << "form" << "/manager/logistics/routes" << "addButton" << "/api/staff/manager/routes"
                                   << QStringList{"routeNameField=Othaya"} << false << "submitButton" << 201;
        QTest::newRow("form save failing") << "form" << "/manager/logistics/routes" << "addButton"
                                           << "/api/staff/manager/routes" << QStringList{"routeNameField=Othaya"} << false
                                           << "submitButton" << 422;
        QTest::newRow("finance record") << "form" << "/manager/finance/loans" << "addButton" << "/api/staff/manager/loans"
                                        << QStringList{"principalField=5000"} << true << "submitButton" << 201;
        QTest::newRow("price update") << "form" << kPricing << "updatePriceButton" << "/api/staff/manager/milk-prices"
                                      << QStringList{"priceField=52.5"} << false << "updatePriceSubmit" << 201;
        QTest::newRow("inventory write") << "form" << "/manager/inventory/products" << "addButton"
                                         << "/api/staff/manager/products"
                                         << QStringList{"productNameField=Salt Lick", "buyingPriceField=10",
                                                        "sellingPriceField=15", "stockQuantityField=3"}
                                         << false << "submitButton" << 201;
        QTest::newRow("price update failing") << "form" << kPricing << "updatePriceButton" << "/api/staff/manager/milk-prices"
                                              << QStringList{"priceField=52.5"} << false << "updatePriceSubmit" << 422;
        QTest::newRow("delete") << "delete" << "/manager/farmers/3" << "deleteFarmerAction" << "/api/staff/manager/farmers/3"
                                << QStringList() << false << QString() << 200;
        QTest::newRow("delete failing") << "delete" << "/manager/farmers/3" << "deleteFarmerAction"
                                        << "/api/staff/manager/farmers/3" << QStringList() << false << QString() << 422;
        QTest::newRow("product request") << "request" << kPricing << QString() << "/api/farmer/requests" << QStringList()
                                         << false << QString() << 201;
        QTest::newRow("product request failing") << "request" << kPricing << QString() << "/api/farmer/requests"
                                                 << QStringList() << false << QString() << 422;
    }
    void writesEndingAfterTheirSessionAreSilent()
    {
        QFETCH(QString, start);
        QFETCH(QString, location);
        QFETCH(QString, opener);
        QFETCH(QString, path);
        QFETCH(QStringList, typed);
        QFETCH(bool, choosesFarmer);
        QFETCH(QString, submit);
        QFETCH(int, status);
        DialogUtils::installAsFeedbackPresenter(); // the controllers' results open dialogs, as in the program
        const auto presenter = qScopeGuard([] { FeedbackPresenter::install(nullptr); });
        const QByteArray body = status < 300 ? R"({"success":true,"message":"Done","data":{"id":99}})"
                                             : R"({"success":false,"message":"Validation failed"})";
        const devserver::Fault held{devserver::Fault::Status, status, body, 0, 1, 0, true};
        std::unique_ptr<FarmerInventoryController> requests;
        if (start == QLatin1String("form")) {
            ResponsiveDialogWrapper *wrapper = openCreateForm(location, opener, path, typed, choosesFarmer);
            QVERIFY(wrapper);
            f->server().setFault(path, held);
            test::findNamed<QAbstractButton>(wrapper, submit)->click();
        } else if (start == QLatin1String("delete")) {
            open(1280, location);
            QTRY_VERIFY_WITH_TIMEOUT(detailsShown(), 20000);
            f->server().setFault(path, held);
            pressInDrawer(opener);
            confirm();
        } else {
            open(1280, location);
            f->server().setFault(path, held);
            requests = std::make_unique<FarmerInventoryController>();
            requests->createRequest(7, 2);
        }
        QTRY_COMPARE_WITH_TIMEOUT(f->server().requests(kPost, path).size() + f->requests(kDelete, path).size(), 1, 20000);

        afterSessionLines().clear();
        g_previousHandler = qInstallMessageHandler(recordConsole);
        const auto console = qScopeGuard([] { qInstallMessageHandler(g_previousHandler); });
        DialogHost::current()->endSession(); // signed out: the layers of the session close
        QTRY_VERIFY(!DialogHost::current()->isDialogOpen());
        releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(afterSessionLines().size(), 1, 20000);
        QTest::qWait(200);
        QCOMPARE(afterSessionLines().size(), 1);
        QVERIFY(!DialogHost::current()->isDialogOpen());
        QCOMPARE(f->dialogs(), QStringList());
    }

    // A delete answered while a details page of the deleted record is open: the page leaves for its list
    // and offers no second delete. One DELETE.
    void aDeletedRecordsPageLeaves_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("apiPath");
        QTest::newRow("farmer") << "/manager/farmers" << "/api/staff/manager/farmers";
        QTest::newRow("rider") << "/manager/logistics/riders" << "/api/staff/manager/employees";
    }
    void aDeletedRecordsPageLeaves()
    {
        QFETCH(QString, list);
        QFETCH(QString, apiPath);
        open(400, list);
        QTRY_VERIFY_WITH_TIMEOUT(!allNamed(QStringLiteral("deleteButton")).isEmpty(), 20000);
        QTest::qWait(200); // the page's other start-up loads
        const QString key = PageWrites::keyOf(allNamed(QStringLiteral("deleteButton")).first());
        const QString location = list + QLatin1Char('/') + key;
        const QString deletePath = apiPath + QLatin1Char('/') + key;
        f->server().setFault(deletePath, heldAnswer());
        allNamed(QStringLiteral("deleteButton")).first()->click();
        confirm();
        QTRY_COMPARE(f->requests(kDelete, deletePath).size(), 1);

        Router::instance().push(location);
        QTRY_VERIFY_WITH_TIMEOUT(detailsShown(), 20000);
        releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(Router::instance().location(), list, 20000);
        closeResultDialogs();
        QTest::qWait(100);
        QCOMPARE(f->requests(kDelete, deletePath).size(), 1);
    }

    // A create answered after the user left its page and opened the list again shows in that list.
    void aCreateAnsweredAfterItsPageWasLeftShowsInTheList_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("postPath");
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("rider") << "/manager/logistics/riders" << "/api/staff/manager/employees"
                               << QStringList{"firstNameField=Wanjiru", "lastNameField=Kamau", "emailField=wanjiru.k@zembora.dev",
                                              "phoneField=0712345678", "passwordField=secret123"};
        QTest::newRow("route") << "/manager/logistics/routes" << test::kRoutesPath << QStringList{"routeNameField=Othaya"};
    }
    void aCreateAnsweredAfterItsPageWasLeftShowsInTheList()
    {
        QFETCH(QString, location);
        QFETCH(QString, postPath);
        QFETCH(QStringList, typed);
        const bool rider = location.endsWith(QLatin1String("riders"));
        const auto total = [rider]() -> int {
            Registry &r = Registry::instance();
            if (rider)
                return r.hasInstance<ManagerRidersController>() ? r.find<ManagerRidersController>()->totalItems() : -1;
            return r.hasInstance<ManagerLogisticsController>() ? r.find<ManagerLogisticsController>()->routesTotalItems() : -1;
        };
        ResponsiveDialogWrapper *wrapper = openCreateForm(location, QStringLiteral("addButton"), postPath, typed, false);
        QVERIFY(wrapper);
        QTRY_VERIFY_WITH_TIMEOUT(total() > 0, 20000);
        const int before = total();
        f->server().setFault(postPath, heldAnswer());
        test::findNamed<QAbstractButton>(wrapper, QStringLiteral("submitButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->requests(kPost, postPath).size(), 1, 20000);
        QVERIFY(DialogHost::back()); // Escape: the form closes while its create runs
        QTRY_VERIFY(!DialogHost::current()->isDialogOpen());

        leaveAndReturn(kPricing, location);
        QTRY_COMPARE_WITH_TIMEOUT(total(), before, 20000);
        releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(total(), before + 1, 20000);
        QCOMPARE(f->requests(kPost, postPath).size(), 1);
    }
};

ZEMBORA_TEST_MAIN(TestPageWrites)
#include "test_page_writes.moc"
