// The record-collection dialog at a narrow (400) and a wide (1280) window, driven through its controls
// against the development backend.
#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include "controllers/manager/manager_operations_controller.h"
#include "button_shape.h"
#include "offline_road.h"
#include "screens/manager/operations/add_collection_dialog.h"
#include "screens/manager/operations/operations_placeholder_screen.h"
#include "task_outcome.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_field_tile.h"
#include "widgets/form_dropdown.h"
#include "widgets/responsive_dialog_wrapper.h"

using namespace zembora;
using test::OfflineRoad;

namespace {

// The path whose POST count tells whether a collection was sent to the backend.
const QString kCollections = QStringLiteral("/api/staff/manager/collections");

// Scans the items in order and returns the index of the first whose value matches, or -1 when the
// list has not loaded it yet.
int indexOfValue(FormDropdown *dropdown, const QString &value)
{
    for (int i = 0; i < dropdown->items().size(); ++i)
        if (dropdown->items()[i].value == value)
            return i;
    return -1;
}

} // namespace

// Each test gets a fresh OfflineRoad in init; openAt then builds the window and the dialog, and
// cleanup tears them down.
class TestAddCollectionDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;
    std::unique_ptr<test::DialogWindow> win;
    // A QPointer, so it turns null when the dialog is deleted; the refusal test relies on this
    // after a success closes the form.
    QPointer<AddCollectionDialog> form;

    // Searches the whole window, so it also finds the dialog frame's controls around the form,
    // unlike dropdown and field, which search inside the form.
    template <class T = QWidget>
    T *named(const char *name) const
    {
        return win->window->findChild<T *>(QLatin1String(name));
    }
    FormDropdown *dropdown(const char *name) const { return form->findChild<FormDropdown *>(QLatin1String(name)); }
    CustomTextField *field(const char *name) const { return form->findChild<CustomTextField *>(QLatin1String(name)); }

    // Opens the dialog in a width-by-820 window after signing in; online it waits for the sync
    // service to see the network first.
    void openAt(int width, bool online = true)
    {
        road->signIn();
        if (online) {
            road->checker.setOnline(true);
            QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline(), 10000);
        }
        // Registered lazily, so the dialog works whether or not a page made the controller
        // earlier.
        Registry::instance().lazyPut<ManagerOperationsController>(
            [] { return std::make_unique<ManagerOperationsController>(); });
        win = std::make_unique<test::DialogWindow>(width, 820);
        QVERIFY(AddCollectionDialog::open());
        form = named<AddCollectionDialog>("addCollectionDialog");
        QVERIFY(form);
        // Twelve routes is the online list; offline callers wait for the cached list themselves.
        if (online)
            QTRY_COMPARE_WITH_TIMEOUT(dropdown("routeDropdown")->items().size(), 12, 20000);
        // The rider wait runs in both modes, so every test starts only after the dialog has filled
        // a list with real values.
        QTRY_VERIFY_WITH_TIMEOUT(!dropdown("riderDropdown")->items().isEmpty()
                                     && dropdown("riderDropdown")->items().first().value.has_value(),
                                 20000);
    }
    void chooseValue(const char *name, const QString &value)
    {
        FormDropdown *d = dropdown(name);
        // Lists load asynchronously, so the wait lets the option appear before its index is looked
        // up again and chosen.
        QTRY_VERIFY_WITH_TIMEOUT(indexOfValue(d, value) >= 0, 20000);
        d->choose(indexOfValue(d, value));
    }
    // Everything chosen and typed: route 1, centre 1, farmer 1, rider 2, "Morning".
    void fillIn(const QString &litres)
    {
        chooseValue("routeDropdown", QStringLiteral("1"));
        chooseValue("centerDropdown", QStringLiteral("1"));
        chooseValue("farmerDropdown", QStringLiteral("1"));
        chooseValue("riderDropdown", QStringLiteral("2"));
        // Index 1, the entry after "Early Morning", is what reaches the record as session
        // "morning".
        dropdown("sessionDropdown")->choose(1);
        field("litresField")->setText(litres);
    }
    QString snackMessage() const
    {
        QWidget *bar = win->host->snackBar();
        // Empty text when no snack bar is showing, so QTRY comparisons simply retry.
        auto *label = bar ? bar->findChild<QLabel *>(QStringLiteral("snackBarMessage")) : nullptr;
        return label ? label->text() : QString();
    }
    QString snackTitle() const
    {
        QWidget *bar = win->host->snackBar();
        auto *label = bar ? bar->findChild<QLabel *>(QStringLiteral("snackBarTitle")) : nullptr;
        return label ? label->text() : QString();
    }
    // A real mouse click, so the save runs through the button as a user's press would.
    void save() { QTest::mouseClick(form->saveButton(), Qt::LeftButton); }

private slots:
    void init() { road = std::make_unique<OfflineRoad>(); }
    void cleanup()
    {
        // The window goes first, so its dialogs close while the road and its server still exist.
        win.reset();
        road.reset();
    }

    void widths_data()
    {
        // Shared rows: 400 falls under the 600 narrow threshold, 1280 does not.
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1280") << 1280;
    }

    void disabledDropdownsExplainThemselves_data() { widths_data(); }
    void disabledDropdownsExplainThemselves()
    {
        QFETCH(int, width);
        openAt(width);
        QCOMPARE(form->isNarrow(), width < 600);
        // Narrow forms fill the screen; at 1280 the dialog stays framed.
        QCOMPARE(named<ResponsiveDialogWrapper>("responsiveDialog")->isFullScreen(), width < 600);
        QCOMPARE(named<TextLabel>("dialogTitle")->plainText(), QStringLiteral("Record Milk Collection"));
        QVERIFY(!dropdown("centerDropdown")->isChoiceEnabled());
        QVERIFY(!dropdown("farmerDropdown")->isChoiceEnabled());
        // Ten sessions, the first being the early-morning one checked next.
        QCOMPARE(dropdown("sessionDropdown")->items().size(), 10);
        QCOMPARE(dropdown("sessionDropdown")->items().first().text, QStringLiteral("Early Morning (4:00 AM - 5:59 AM)"));

        // Clicking a disabled dropdown explains the missing earlier choice in a snack bar instead
        // of opening.
        QTest::mouseClick(dropdown("centerDropdown"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(snackMessage(), QStringLiteral("Please select a Route first."), 5000);
        QCOMPARE(snackTitle(), QStringLiteral("Action Required"));
        QTest::mouseClick(dropdown("farmerDropdown"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(snackMessage(), QStringLiteral("Please select a Collection Center first."), 5000);
        // Nothing can be chosen while disabled.
        dropdown("farmerDropdown")->choose(0);
        // choose on a disabled dropdown leaves the farmer unset.
        QCOMPARE(form->selectedFarmerId(), std::nullopt);
    }

    void aNewRouteClearsTheCentreAndTheFarmer_data() { widths_data(); }
    void aNewRouteClearsTheCentreAndTheFarmer()
    {
        QFETCH(int, width);
        openAt(width);
        chooseValue("routeDropdown", QStringLiteral("1"));
        QVERIFY(dropdown("centerDropdown")->isChoiceEnabled());
        chooseValue("centerDropdown", QStringLiteral("2"));
        chooseValue("farmerDropdown", QStringLiteral("2"));
        QCOMPARE(form->selectedFarmerId(), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(dropdown("farmerDropdown")->shownText(), QStringLiteral("Otieno Atieno (FRM-0002)"));

        // Changing the route resets the dependent centre and farmer and disables the farmer until
        // a centre is chosen again.
        chooseValue("routeDropdown", QStringLiteral("3"));
        QCOMPARE(form->selectedRouteId(), std::optional<QString>(QStringLiteral("3")));
        QCOMPARE(form->selectedCenterId(), std::nullopt);
        QCOMPARE(form->selectedFarmerId(), std::nullopt);
        QVERIFY(!dropdown("farmerDropdown")->isChoiceEnabled());
        QVERIFY(dropdown("centerDropdown")->shownText().isEmpty());
        // Route 3 loads its own two centres, all named Githunguri.
        QTRY_COMPARE_WITH_TIMEOUT(dropdown("centerDropdown")->items().size(), 2, 20000);
        for (const FormDropdown::Item &item : dropdown("centerDropdown")->items())
            QVERIFY(item.text.startsWith(QStringLiteral("Githunguri")));
    }

    void theFormChecksBeforeItAsks_data() { widths_data(); }
    void theFormChecksBeforeItAsks()
    {
        QFETCH(int, width);
        openAt(width);
        // Nothing chosen: "Required" under every dropdown (the disabled ones too) and under the litres.
        save();
        // Disabled dropdowns also report Required, so the user sees every missing field at once.
        for (const char *name : {"routeDropdown", "centerDropdown", "farmerDropdown", "riderDropdown", "sessionDropdown"})
            QCOMPARE(dropdown(name)->errorText(), QStringLiteral("Required"));
        QCOMPARE(field("litresField")->errorText(), QStringLiteral("Required"));
        // Temperature is optional: left empty it raises no error.
        QVERIFY(field("temperatureField")->errorText().isEmpty());
        // Field errors show inline only; no snack bar appears for them.
        QVERIFY(!win->host->isSnackBarShowing());

        fillIn(QStringLiteral("abc"));
        field("temperatureField")->setText(QStringLiteral("warm"));
        save();
        QCOMPARE(field("litresField")->errorText(), QStringLiteral("Must be a number"));
        QCOMPARE(field("temperatureField")->errorText(), QStringLiteral("Must be a number"));
        // The farmer is now chosen, so its earlier Required error is gone.
        QCOMPARE(dropdown("farmerDropdown")->errorText(), QString());

        field("temperatureField")->setText(QString());
        // "0" and "-3" parse as numbers and pass the field check, but the amount check refuses
        // them with a snack bar; closing it keeps the next round from reading the previous
        // message.
        for (const char *litres : {"0", "-3"}) {
            field("litresField")->setText(QString::fromLatin1(litres));
            save();
            QCOMPARE(field("litresField")->errorText(), QString());
            QTRY_COMPARE_WITH_TIMEOUT(snackMessage(), QStringLiteral("Please enter a valid amount of litres."), 5000);
            QCOMPARE(snackTitle(), QStringLiteral("Error"));
            win->host->closeSnackBar();
        }
        // Only the form sits on the host's stack, so no confirmation dialog was pushed.
        QCOMPARE(win->host->routes().size(), 1); // no confirmation was asked
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kCollections).size(), 0);
    }

    void cancellingTheConfirmationSendsNothing_data() { widths_data(); }
    void cancellingTheConfirmationSendsNothing()
    {
        QFETCH(int, width);
        openAt(width);
        fillIn(QStringLiteral("12"));
        save();
        QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("confirmCollectionDialog"), 5000);
        // "12" is shown with one decimal, as "12.0 Litres".
        QCOMPARE(win->top()->findChild<TextLabel *>(QStringLiteral("confirmLitres"))->plainText(), QStringLiteral("12.0 Litres"));
        // Farmer 1 from fillIn is Wanjiru Kariuki.
        QCOMPARE(win->top()->findChild<QLabel *>(QStringLiteral("confirmFarmer"))->accessibleName(),
                 QStringLiteral("for Wanjiru Kariuki?"));
        QTest::mouseClick(win->top()->findChild<QAbstractButton *>(QStringLiteral("confirmCancel")), Qt::LeftButton);
        // Cancelling the confirmation pops back to just the form, with its choices and text
        // intact.
        QTRY_COMPARE_WITH_TIMEOUT(win->host->routes().size(), 1, 5000);
        QVERIFY(!form->isSubmitting());
        QCOMPARE(form->selectedFarmerId(), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(field("litresField")->text(), QStringLiteral("12"));
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kCollections).size(), 0);

        // The frame's "Cancel" closes the form and sends nothing either.
        QTest::mouseClick(named<QAbstractButton>("dialogCancel"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!win->host->isDialogOpen(), 5000);
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kCollections).size(), 0);
    }

    // While it saves, "Save Collection" keeps its place, width and blue, with a white spinner in place of
    // its text, and "Cancel" beside it does not move.
    void aSavingButtonKeepsItsShape_data() { widths_data(); }
    // Compares the save and cancel buttons' geometry and colour before and during the save;
    // shapeChange returns an empty string when nothing differs.
    void aSavingButtonKeepsItsShape()
    {
        QFETCH(int, width);
        openAt(width);
        fillIn(QStringLiteral("12"));
        auto *cancel = named<QAbstractButton>("dialogCancel");
        QVERIFY(cancel);
        // Events are processed first, so the "before" shape is measured after layout has settled.
        QApplication::processEvents();
        const test::ButtonShape before = test::shapeOf(form->saveButton(), cancel);
        save();
        QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("confirmCollectionDialog"), 5000);
        QTest::mouseClick(win->top()->findChild<QAbstractButton *>(QStringLiteral("confirmAccept")), Qt::LeftButton);
        QTRY_VERIFY(form->isSubmitting());
        QApplication::processEvents(); // a layout the change asked for has run
        const test::ButtonShape busy = test::shapeOf(form->saveButton(), cancel);
        const QString change = test::shapeChange(before, busy);
        QVERIFY2(change.isEmpty(), qPrintable(change));
        QVERIFY(form->saveButton()->isBusy());
        QVERIFY(!form->saveButton()->isEnabled());
        // Waiting for the success dialog lets the save finish before cleanup destroys the window.
        QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("successDialog"), 20000);
    }

    void aConfirmedCollectionIsRecordedAndTheFormCloses_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("online");
        QTest::newRow("1280 online") << 1280 << true;
        QTest::newRow("400 offline") << 400 << false;
    }
    // The two rows cover an online save, checked through the backend's POST, and an offline save,
    // checked through the queue.
    void aConfirmedCollectionIsRecordedAndTheFormCloses()
    {
        QFETCH(int, width);
        QFETCH(bool, online);
        if (!online) {
            // Offline the dialog reads the cache: fill it first.
            road->signIn();
            road->checker.setOnline(true);
            QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline(), 10000);
            // Lookups are cached while online, so the dialog can fill its lists once the checker
            // goes offline.
            auto cached = test::start(road->sync->cacheAllLookups());
            QTRY_VERIFY_WITH_TIMEOUT(cached->done, 20000);
            road->checker.setOnline(false);
        }
        openAt(width, online);
        QTRY_COMPARE_WITH_TIMEOUT(dropdown("routeDropdown")->items().size(), 12, 20000);
        // Surrounding spaces are trimmed and " 12.50 " becomes 12.5, as the confirmation and the
        // record show.
        fillIn(QStringLiteral(" 12.50 "));
        save();
        QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("confirmCollectionDialog"), 5000);
        QCOMPARE(win->top()->findChild<TextLabel *>(QStringLiteral("confirmLitres"))->plainText(), QStringLiteral("12.5 Litres"));
        QTest::mouseClick(win->top()->findChild<QAbstractButton *>(QStringLiteral("confirmAccept")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("successDialog"), 20000);
        QCOMPARE(win->resultTitle(), online ? QStringLiteral("Success") : QStringLiteral("Saved Offline"));
        // The form stays submitting with a disabled save while the result dialog is up.
        QVERIFY(form->isSubmitting());
        QVERIFY(!form->saveButton()->isEnabled());
        QVERIFY(win->pressOk());
        // The page's report load failed for want of a network when the page opened: no dialog over the
        // collections, which are the page shown.
        QTRY_VERIFY_WITH_TIMEOUT(!win->host->isDialogOpen(), 10000);

        // Both paths end with the same ordered record, so the shared checks below apply to either.
        OrderedJsonObject sent;
        if (online) {
            const QList<devserver::Request> posts = road->server().requests(QStringLiteral("POST"), kCollections);
            QCOMPARE(posts.size(), 1);
            const QJsonObject body = QJsonDocument::fromJson(posts.first().body).object();
            // The posted uuid is the one the road recorded, tying the request to the saved record.
            QCOMPARE(body.value(QStringLiteral("uuid")).toString(), road->postedUuids().first());
            sent = *OrderedJsonObject::fromBoxValue(BoxValue::fromJson(body));
            // Keys in the record's order.
            QVERIFY(posts.first().body.startsWith("{\"farmer_id\":1,\"route_id\":1,\"rider_id\":2,\"collection_date\":"));
        } else {
            // Offline, exactly one entry waits in the queue and nothing was posted.
            QCOMPARE(OfflineRoad::queue()->length(), 1);
            sent = *OrderedJsonObject::fromBoxValue(OfflineRoad::queue()->values().first());
            QCOMPARE(sent.keys(), (QStringList{"farmer_id", "route_id", "rider_id", "collection_date", "session", "litres",
                                               "temperature", "density", "farmer_name", "route_name",
                                               "collection_center_name", "status", "uuid", "recorded_at"}));
            QCOMPARE(road->server().requests(QStringLiteral("POST"), kCollections).size(), 0);
        }
        // The collection date is today's, in ISO form.
        QCOMPARE(sent.value(QStringLiteral("collection_date")).toString(), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(sent.value(QStringLiteral("session")).toString(), QStringLiteral("morning"));
        QCOMPARE(sent.value(QStringLiteral("litres")).toDouble(), 12.5);
        // An empty temperature is sent as null, not as zero.
        QVERIFY(sent.value(QStringLiteral("temperature")).isNull());
        QCOMPARE(sent.value(QStringLiteral("farmer_name")).toString(), QStringLiteral("Wanjiru Kariuki"));
        QCOMPARE(sent.value(QStringLiteral("route_name")).toString(), QStringLiteral("Kiambu North"));
        QCOMPARE(sent.value(QStringLiteral("collection_center_name")).toString(), QStringLiteral("Kiambu Centre A"));
        QCOMPARE(sent.value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
    }

    void theOperationsPageOpensTheDialogOverItsController()
    {
        road->signIn();
        road->checker.setOnline(true);
        Registry::instance().lazyPut<ManagerOperationsController>(
            [] { return std::make_unique<ManagerOperationsController>(); });
        win = std::make_unique<test::DialogWindow>(1280, 820);
        // The route scope lives for the whole test, so the page's controller is kept while the
        // dialog opens and closes.
        RouteScope page;
        auto *screen = new OperationsPlaceholderScreen(QStringLiteral("MANAGER COLLECTIONS"), win->window.get());
        screen->show();
        // Once the screen exists, the lazily registered controller has an instance.
        QVERIFY(Registry::instance().hasInstance<ManagerOperationsController>());
        ManagerOperationsController *controller = Registry::instance().find<ManagerOperationsController>();
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("recordCollectionButton")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("responsiveDialog"), 5000);
        form = named<AddCollectionDialog>("addCollectionDialog");
        QTRY_COMPARE_WITH_TIMEOUT(dropdown("routeDropdown")->items().size(), 12, 20000);
        // The same pointer as before the dialog opened, so the dialog used the page's controller
        // instead of making its own.
        QCOMPARE(Registry::instance().find<ManagerOperationsController>(), controller);
        QTest::mouseClick(named<QAbstractButton>("dialogClose"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!win->host->isDialogOpen(), 5000);
        // Closing the dialog leaves the page's controller in place.
        QVERIFY(Registry::instance().hasInstance<ManagerOperationsController>());
    }

    void aRefusedCollectionKeepsTheFormAndItsIdentity()
    {
        openAt(1280);
        // The collections path is given a 422 fault with a message body; the loop below accepts
        // either an error or a success after each confirmation.
        road->server().setFault(kCollections,
                                devserver::Fault{devserver::Fault::Status, 422, "{\"message\":\"Farmer is suspended\"}", 0, 1});
        fillIn(QStringLiteral("9"));
        // Two rounds: after the first the form must survive with its typed litres; after the
        // second it may close.
        for (int attempt = 0; attempt < 2; ++attempt) {
            save();
            QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("confirmCollectionDialog"), 5000);
            QTest::mouseClick(win->top()->findChild<QAbstractButton *>(QStringLiteral("confirmAccept")), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(win->topName() == QStringLiteral("errorDialog") || win->topName() == QStringLiteral("successDialog"), 20000);
            QVERIFY(win->pressOk());
            // A success closes and deletes the form, so a null QPointer also ends the wait.
            QTRY_VERIFY_WITH_TIMEOUT(!form || !form->isSubmitting(), 10000);
            if (attempt == 0) {
                QVERIFY(form);
                QCOMPARE(field("litresField")->text(), QStringLiteral("9"));
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!win->host->isDialogOpen(), 10000);
        const QStringList uuids = road->postedUuids();
        QCOMPARE(uuids.size(), 2);
        // Both posts carry the same uuid, and the backend booked it once, so a retry after a
        // refusal reuses the record's identity.
        QCOMPARE(uuids[0], uuids[1]);
        QCOMPARE(road->bookedCount(uuids[0]), 1);
    }
};

// Runs the tests inside runTests' temporary home and offscreen application.
ZEMBORA_TEST_MAIN(TestAddCollectionDialog)
#include "test_add_collection_dialog.moc"
