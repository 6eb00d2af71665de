// Rules every register form and list keeps, tried across the forms and lists on the development backend:
// the wheel over a closed drop-down scrolls the form and never changes the choice; a create whose outcome
// is unknown reloads page 1 and keeps the form; an edited centre keeps its route while the routes load; a
// reply that cannot be read is reported in a sentence a user can read.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <chrono>

#include "controllers/farmer/farmer_inventory_controller.h"
#include "controllers/manager/manager_operations_controller.h"
#include "controllers/rider/rider_collections_controller.h"
#include "offline_road.h"
#include "screens/farmer/agrovet/new_product_request_dialog.h"
#include "screens/manager/farmers/add_farmer_dialog.h"
#include "screens/manager/finance/finance_forms.h"
#include "screens/manager/inventory/add_product_dialog.h"
#include "screens/manager/inventory/add_transaction_dialog.h"
#include "screens/manager/logistics/add_collection_center_dialog.h"
#include "screens/manager/logistics/add_rider_dialog.h"
#include "screens/manager/logistics/add_route_dialog.h"
#include "screens/manager/operations/add_collection_dialog.h"
#include "screens/manager/staff/add_staff_dialog.h"
#include "screens/manager/staff/employee_form_fields.h"
#include "staff_fixture.h"
#include "utils/http_helper.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/forms/closed_choice_wheel.h"
#include "widgets/forms/form_save.h"
#include "widgets/unified_table_pagination.h"

using namespace zembora;
using namespace std::chrono_literals;
using test::jsonText;

namespace {

// The indexes of the items that carry a value.
QList<int> valued(const FormDropdown *d)
{
    // An item counts when its optional value is set; indexes come out in item order, so first() is
    // the lowest valued index and two adjacent entries mean two neighbouring items both carry
    // values.
    QList<int> out;
    for (int i = 0; i < d->items().size(); ++i)
        if (d->items()[i].value)
            out.append(i);
    return out;
}

// Starts at the parent, not at w itself, and returns the nearest enclosing QScrollArea. It returns
// null for a null w or when no scroll area encloses it, which is the case the wheel test allows
// when a row does not scroll.
QScrollArea *scrollAround(QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            return area;
    return nullptr;
}

// The fields of a framed form that Tab reaches, in tab order.
QList<QWidget *> formFields(QWidget *content)
{
    // Only forms framed with a "dialogScroll" area have fields here; without the area or its inner
    // widget the list is empty, and the callers' value() lookups then give null.
    auto *area = content->findChild<QScrollArea *>(QStringLiteral("dialogScroll"));
    QList<QWidget *> out;
    if (!area || !area->widget())
        return out;
    QWidget *w = content;
    // Walks the focus chain from content until it comes back round to it; the 1000-step cap ends
    // the walk if the chain never returns. Keeping only widgets inside the scrolled widget leaves
    // footer buttons out, so the last field is the last one in the scrolling part.
    for (int i = 0; i < 1000 && (w = w->nextInFocusChain()) != content; ++i)
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() && area->widget()->isAncestorOf(w))
            out.append(w);
    return out;
}

// Where the focused field of a framed form lies when it is out of sight: outside the window, outside the
// visible part of the scrolling form, or behind the footer. Empty when it is whole in sight.
QString focusOutOfSight(QWidget *content)
{
    // The checks run in a fixed order, window first, then the scroll viewport, then the footer, so
    // the returned text names the first way the field is hidden. The text carries the field's and
    // its parent's object names and its y range for the failure message.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !content->isAncestorOf(focused))
        return QStringLiteral("the focus is not in the form");
    QWidget *window = content->window();
    // Maps each widget's origin into window coordinates and keeps its size, so the field, the
    // viewport and the footer are all compared in one coordinate system.
    const auto inWindow = [window](QWidget *w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    const QRect field = inWindow(focused);
    const QString where = focused->objectName() + QLatin1Char('/') + focused->parentWidget()->objectName()
                          + QStringLiteral(" at y %1..%2").arg(field.top()).arg(field.bottom());
    // Fails when any part of the field lies outside the window, not only when the whole field
    // does.
    if (!window->rect().contains(field))
        return where + QStringLiteral(" outside the window");
    auto *area = content->findChild<QScrollArea *>(QStringLiteral("dialogScroll"));
    // Applies only to fields inside the scrolled widget, since fields elsewhere in the dialog are
    // not clipped by this viewport.
    if (area && area->widget()->isAncestorOf(focused) && !inWindow(area->viewport()).contains(field))
        return where + QStringLiteral(" outside the visible form %1..%2")
                           .arg(inWindow(area->viewport()).top())
                           .arg(inWindow(area->viewport()).bottom());
    auto *footer = content->findChild<QWidget *>(QStringLiteral("dialogFooter"));
    // A field inside the footer is never behind it. Otherwise any overlap counts: a field at y
    // 500..540 with the footer's top at 520 is reported as behind the footer at y 520.
    if (footer && footer->isVisible() && !footer->isAncestorOf(focused) && field.bottom() >= inWindow(footer).top())
        return where + QStringLiteral(" behind the footer at y %1").arg(inWindow(footer).top());
    return {};
}

// Notches of the wheel over the middle of `target` (negative: down).
void turnWheel(QWidget *target, int notches)
{
    // Each notch is an angle delta of 120, so -1 gives a delta of -120, which Qt reads as a turn
    // downward. The pixel delta stays empty, and sendEvent delivers it as a program-sent, not
    // spontaneous, event.
    const QPointF at = QRectF(target->rect()).center();
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Each test function builds its own backend, window or fixture through these owners, and cleanup
// drops them after every run.
class TestFormRules : public QObject {
    Q_OBJECT

    std::unique_ptr<test::OfflineRoad> road;
    // The short window the form dialogs open in; created by openForm.
    std::unique_ptr<test::DialogWindow> win;
    // The fixture with loaded lists and a controllable dev server, used by the list and create
    // tests.
    std::unique_ptr<test::StaffFixture> f;

    // The form `form` opened in a short window, so that it scrolls; the dialog's content.
    QWidget *openForm(const QString &form, int width, int height = 320)
    {
        // The "rider collection" form signs in as "rider"; every other form signs in as "manager".
        road = std::make_unique<test::OfflineRoad>();
        road->signIn(form == QLatin1String("rider collection") ? QStringLiteral("rider") : QStringLiteral("manager"),
                     form == QLatin1String("rider collection") ? 3 : 1);
        road->checker.setOnline(true);
        // The QTRY macros return from the enclosing function on failure, and openForm returns a
        // pointer, so the lambda gives them a void function to return from. The wait allows up to
        // 10 s for sync to report online after the checker is set online.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline(), 10000); }();
        Registry &r = Registry::instance();
        // Factories for both controllers are put in the registry before any dialog is opened.
        r.lazyPut<ManagerOperationsController>([] { return std::make_unique<ManagerOperationsController>(); });
        r.lazyPut<RiderCollectionsController>([] { return std::make_unique<RiderCollectionsController>(); });
        // The default height of 320 keeps every form taller than its window, so the form has to
        // scroll.
        win = std::make_unique<test::DialogWindow>(width, height);
        DialogRoute *route = nullptr;
        // An unknown form name leaves route null, so openForm returns null and the caller's
        // QVERIFY(content) fails.
        if (form == QLatin1String("collection"))
            route = AddCollectionDialog::open();
        else if (form == QLatin1String("rider collection"))
            route = RiderAddCollectionDialog::open();
        else if (form == QLatin1String("centre"))
            route = AddCollectionCenterDialog::open(std::nullopt);
        else if (form == QLatin1String("staff"))
            route = AddStaffDialog::open(std::nullopt);
        else if (form == QLatin1String("farmer"))
            route = AddFarmerDialog::open(std::nullopt);
        else if (form == QLatin1String("deduction"))
            route = AddDeductionDialog::open();
        else if (form == QLatin1String("product"))
            route = AddProductDialog::open(std::nullopt);
        else if (form == QLatin1String("stock movement"))
            route = AddTransactionDialog::open();
        else if (form == QLatin1String("product request"))
            route = NewProductRequestDialog::open({QJsonObject{{"id", 9}, {"name", "Dairy Meal 70kg"}},
                                                   QJsonObject{{"id", 4}, {"name", "Mineral Lick"}}},
                                                  nullptr);
        return route ? route->content() : nullptr;
    }
    // Waits until the drop-down offers two values, then chooses the first as a user would.
    static bool chooseFirst(FormDropdown *d)
    {
        // It waits up to 20 s; a timeout marks the test failed inside the lambda, and the check
        // after it turns that into false for the caller's QVERIFY.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(d->isVisible() && d->isChoiceEnabled() && valued(d).size() >= 2, 20000); }();
        if (QTest::currentTestFailed())
            return false;
        // Succeeds only if the drop-down's value then equals the chosen item's value.
        d->choose(valued(d).first());
        return d->value() == d->items()[valued(d).first()].value;
    }

private slots:
    void cleanup()
    {
        // Runs after each test function and each data row. It also puts the request timeout back
        // to 30 s, because the time-out rows of unknownCreateReloadsPageOne lower it to 300 ms.
        win.reset();
        road.reset();
        f.reset();
        HttpHelper::setRequestTimeout(30s);
    }

    // A wheel turn over a closed drop-down scrolls the form around it and leaves the choice; the
    // keyboard still chooses while the box has the focus.
    void wheelScrollsTheFormNotTheChoice_data()
    {
        // One row per form and drop-down, opened at a width of 400 or 1280.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("dropdown");
        // For example, the collection farmer list needs a route and a centre chosen first, in that
        // order.
        QTest::addColumn<QStringList>("chosenFirst"); // the drop-downs it depends on
        QTest::addColumn<int>("width");
        // false only for the product request form, which is not checked for a scroll area at all.
        QTest::addColumn<bool>("scrolls");
        const QStringList none;
        const QStringList place{"routeDropdown", "centerDropdown"};
        QTest::newRow("collection farmer 400") << "collection" << "farmerDropdown" << place << 400 << true;
        QTest::newRow("collection farmer 1280") << "collection" << "farmerDropdown" << place << 1280 << true;
        QTest::newRow("collection route 400") << "collection" << "routeDropdown" << none << 400 << true;
        QTest::newRow("collection rider 1280") << "collection" << "riderDropdown" << none << 1280 << true;
        QTest::newRow("collection session 400") << "collection" << "sessionDropdown" << none << 400 << true;
        QTest::newRow("rider collection route 400") << "rider collection" << "routeDropdown" << none << 400 << true;
        QTest::newRow("centre route 1280") << "centre" << "routeDropdown" << none << 1280 << true;
        QTest::newRow("staff role 400") << "staff" << "roleField" << none << 400 << true;
        QTest::newRow("farmer route 1280") << "farmer" << "routeDropdown" << none << 1280 << true;
        QTest::newRow("deduction type 1280") << "deduction" << "typeField" << none << 1280 << true;
        QTest::newRow("deduction farmer 400") << "deduction" << "farmerField" << none << 400 << true;
        QTest::newRow("product supplier 1280") << "product" << "supplierField" << none << 1280 << true;
        QTest::newRow("stock movement supplier 400") << "stock movement" << "supplierField" << none << 400 << true;
        QTest::newRow("product request 400") << "product request" << "productField" << none << 400 << false;
    }
    // Opens the form, chooses the dependencies and then the drop-down itself, and records the
    // value and shown text that every wheel turn must leave alone.
    void wheelScrollsTheFormNotTheChoice()
    {
        QFETCH(QString, form);
        QFETCH(QString, dropdown);
        QFETCH(QStringList, chosenFirst);
        QFETCH(int, width);
        QFETCH(bool, scrolls);
        QWidget *content = openForm(form, width);
        QVERIFY(content);
        for (const QString &name : chosenFirst)
            QVERIFY(chooseFirst(test::findNamed<FormDropdown>(content, name)));
        auto *d = test::findNamed<FormDropdown>(content, dropdown);
        QVERIFY(d);
        QVERIFY(chooseFirst(d));
        const std::optional<QString> chosen = d->value();
        const QString shown = d->shownText();
        QVERIFY(!shown.isEmpty());

        QScrollArea *area = scrollAround(d);
        if (scrolls) {
            QVERIFY(area);
            // Waits until the form overflows its window, then starts from the top so that downward
            // turns have room to move the bar.
            QTRY_VERIFY_WITH_TIMEOUT(area->verticalScrollBar()->maximum() > 0, 10000);
            area->verticalScrollBar()->setValue(0);
        }
        // Three turns down and one up. After each one the choice and its text must be unchanged,
        // and a downward turn must move the bar unless it already sits at its maximum.
        for (int notches : {-1, -1, 1, -1}) {
            const int before = area ? area->verticalScrollBar()->value() : 0;
            turnWheel(d->comboBox(), notches);
            QCOMPARE(d->value(), chosen);
            QCOMPARE(d->shownText(), shown);
            if (scrolls && notches < 0 && before < area->verticalScrollBar()->maximum())
                QVERIFY(area->verticalScrollBar()->value() > before);
        }
        if (scrolls)
            QVERIFY(area->verticalScrollBar()->value() > 0);
        // StrongFocus gives focus on Tab and click but not on the wheel, so a turn must not have
        // focused the box.
        QVERIFY(!d->comboBox()->hasFocus());
        QCOMPARE(d->comboBox()->focusPolicy(), Qt::StrongFocus);

        // In the framed forms an explicit choice by the keyboard, the box focused, still changes it.
        const QList<int> values = valued(d);
        // The keyboard check runs only when the first two valued items are neighbours. With values
        // at {1, 2}, Down from item 1 lands on item 2; with {1, 3} it would land on item 2, which
        // carries no value, so the check is skipped.
        if (scrolls && values.size() >= 2 && values[1] == values[0] + 1) {
            // Keyboard events reach the box only once its window is active and it holds the focus.
            d->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d->window()));
            d->comboBox()->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(d->comboBox()->hasFocus());
            QTest::keyClick(d->comboBox(), Qt::Key_Down);
            QCOMPARE(d->value(), d->items()[values[1]].value);
        }
    }

    // Wherever the keyboard goes in a framed form, at every window size, the field that takes the typing is
    // in sight, clear of the footer: as the form opens, along Tab to its last field, across resizes between
    // the narrow, the middle and the wide window, and along Shift+Tab back to its first field.
    void theFocusedFieldStaysInSight_data()
    {
        // Five forms at three sizes make fifteen rows, named like "collection 400x800".
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSize>("size");
        const QList<QSize> sizes{{400, 800}, {800, 600}, {1280, 720}};
        for (const char *form : {"collection", "rider collection", "farmer", "staff", "deduction"})
            for (const QSize &size : sizes)
                QTest::addRow("%s %dx%d", form, size.width(), size.height()) << QString::fromLatin1(form) << size;
    }
    void theFocusedFieldStaysInSight()
    {
        QFETCH(QString, form);
        QFETCH(QSize, size);
        QWidget *content = openForm(form, size.width(), size.height());
        QVERIFY(content);
        content->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(content->window()));
        // Waits for the opened form to put the focus inside itself before the first sight check.
        QTRY_VERIFY(content->isAncestorOf(QApplication::focusWidget()));
        QTRY_COMPARE(focusOutOfSight(content), QString());

        // Tab on to the form's last field (the list grows as drop-downs load and open up).
        int presses = 0;
        // formFields is read again on every pass because the list grows as drop-downs load. The
        // 40-press cap stops a Tab that never reaches the end, and value() on an empty list gives
        // null rather than failing. Each press waits until the new focus is in sight.
        for (; QApplication::focusWidget() != formFields(content).value(formFields(content).size() - 1) && presses < 40;
             ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(focusOutOfSight(content), QString());
        }
        QVERIFY2(presses < 40, "Tab never reached the last field");
        QWidget *last = QApplication::focusWidget();

        // The other two sizes are visited first and the opening size last, so the window ends
        // where it started. For 800x600 the order is 400x800, 1280x720, 800x600; for 1280x720 it
        // is 800x600, 400x800, 1280x720.
        QList<QSize> order{{400, 800}, {800, 600}, {1280, 720}};
        order.removeAll(size);
        order.append(size);
        if (size.width() == 1280)
            std::reverse(order.begin(), order.end() - 1); // to 800x600 from the wide window first
        for (const QSize &next : std::as_const(order)) {
            // After each resize the focus must still be on the last field and must come back into
            // sight.
            content->window()->resize(next);
            QTRY_COMPARE(content->window()->size(), next);
            QTRY_COMPARE(QApplication::focusWidget(), last);
            QTRY_COMPARE(focusOutOfSight(content), QString());
        }

        // The same walk backward: Shift+Tab until the first field in tab order holds the focus,
        // checking the sight rule after each press.
        for (presses = 0; QApplication::focusWidget() != formFields(content).value(0) && presses < 40; ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QTRY_COMPARE(focusOutOfSight(content), QString());
        }
        QVERIFY2(presses < 40, "Shift+Tab never reached the first field");
    }

    // One wheel turn over a closed drop-down reaches each widget around it once, whether the user turned it
    // (the application passes what nobody took on to the parents) or the program sent it: a scroll area
    // around takes it; without one it goes on up to the window.
    void closedDropdownPassesATurnOnOnce_data()
    {
        // Four rows, covering both ways of delivering the turn, each with and without a scroll
        // area.
        QTest::addColumn<bool>("real");
        QTest::addColumn<bool>("inScrollArea");
        QTest::newRow("real turn, in a scroll area") << true << true;
        QTest::newRow("real turn, in a plain panel") << true << false;
        QTest::newRow("sent turn, in a scroll area") << false << true;
        QTest::newRow("sent turn, in a plain panel") << false << false;
    }
    void closedDropdownPassesATurnOnOnce()
    {
        QFETCH(bool, real);
        QFETCH(bool, inScrollArea);
        // Counts the wheel events passing through the object it watches and never consumes them,
        // so counting does not change where the event goes next.
        struct Counter : QObject {
            int turns = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                turns += event->type() == QEvent::Wheel;
                return false;
            }
        };
        QWidget window;
        auto *outer = new QVBoxLayout(&window);
        auto *panel = new QWidget();
        auto *column = new QVBoxLayout(panel);
        auto *combo = new QComboBox();
        combo->addItems({QStringLiteral("Morning"), QStringLiteral("Evening")});
        // The box is set up to hand wheel turns on while it is closed; the checks below expect
        // exactly one turn to reach the panel.
        passWheelWhileClosed(combo);
        column->addWidget(combo);
        QScrollArea *area = nullptr;
        if (inScrollArea) {
            // The 1200-pixel spacer makes the panel much taller than the 240-pixel window, so the
            // area can scroll.
            column->addSpacing(1200);
            area = new QScrollArea();
            area->setWidgetResizable(true);
            area->setWidget(panel);
            outer->addWidget(area);
        } else {
            outer->addWidget(panel);
        }
        window.resize(300, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (area)
            QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        // The panel is the box's parent, and the window is the outermost widget, so the counters
        // show how far up the turn travelled.
        Counter atPanel, atWindow;
        panel->installEventFilter(&atPanel);
        window.installEventFilter(&atWindow);

        const QPointF at = QRectF(combo->rect()).center();
        QWheelEvent turn(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        if (real) {
            // Marking the event spontaneous and sending it through notify makes it take the same
            // route as a real turn from the window system.
            QSpontaneKeyEvent::setSpontaneous(&turn); // as the window system delivers it
            QApplication::instance()->notify(combo, &turn);
        } else {
            QApplication::sendEvent(combo, &turn);
        }
        // The panel sees the turn exactly once; with a scroll area the area takes it and the
        // window sees none, while in a plain panel it goes on to the window.
        QCOMPARE(atPanel.turns, 1);
        QCOMPARE(atWindow.turns, inScrollArea ? 0 : 1);
        // The box stays on "Morning", and with an area the turn scrolled it.
        QCOMPARE(combo->currentIndex(), 0);
        if (area)
            QVERIFY(area->verticalScrollBar()->value() > 0);
    }

    // The pager's closed rows-per-page box lets the wheel scroll the page; the keyboard still chooses.
    void pagerRowsPerPageIgnoresTheWheel()
    {
        QScrollArea area;
        area.resize(700, 240);
        area.setWidgetResizable(true);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        // 300 pixels above the pager and 600 below make the page far taller than the 240-pixel
        // area, so it can scroll both ways around the pager.
        column->addSpacing(300);
        auto *pager = new UnifiedTablePagination;
        column->addWidget(pager);
        column->addSpacing(600);
        area.setWidget(page);
        pager->setValues({2, 5, 48, 10, false});
        QList<int> sizes;
        // Records every rows-per-page change the pager reports, so that any change made by a wheel
        // turn would show up.
        pager->setOnItemsPerPageChanged([&sizes](int size) { sizes.append(size); });
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto *rows = test::findNamed<QComboBox>(pager, QStringLiteral("pagerRowsPerPage"));
        QVERIFY(rows && rows->isVisible());
        // The bar is set to 100 once the page can scroll more than 200 pixels, leaving room in
        // both directions.
        QTRY_VERIFY(area.verticalScrollBar()->maximum() > 200);
        area.verticalScrollBar()->setValue(100);
        turnWheel(rows, -1);
        turnWheel(rows, 1);
        turnWheel(rows, -1);
        // Two turns down and one up report no change and keep "10", and they leave the page
        // further down than it started.
        QVERIFY(sizes.isEmpty());
        QCOMPARE(rows->currentText(), QStringLiteral("10"));
        QVERIFY(area.verticalScrollBar()->value() > 100);
        // A key press on the box does choose: the test expects one report, of 20.
        QTest::keyClick(rows, Qt::Key_Down);
        QCOMPARE(sizes, QList<int>{20});
    }

    // A create that may have reached the server (503, time-out) keeps the form open with what was typed
    // and shows page 1 again, so the user sees whether the record arrived before saving again.
    void unknownCreateReloadsPageOne_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("timeOut");
        // Four kinds, each with a 503 row and a time-out row, make eight rows.
        for (const char *kind : {"route", "centre", "staff", "rider"}) {
            QTest::addRow("%s 503", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s time-out", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void unknownCreateReloadsPageOne()
    {
        QFETCH(QString, kind);
        QFETCH(bool, timeOut);
        f = std::make_unique<test::StaffFixture>(1280, 800);
        PagedListBase *list = nullptr;
        QString path;
        // Staff and riders are created and listed through the same employees path.
        if (kind == QLatin1String("route")) {
            list = f->loaded()->routesList();
            path = test::kRoutesPath;
        } else if (kind == QLatin1String("centre")) {
            list = f->loaded()->centersList();
            path = test::kCentersPath;
        } else if (kind == QLatin1String("staff")) {
            list = f->loadedStaff()->staffPagedList();
            path = test::kEmployeesPath;
        } else {
            list = f->loadedRiders()->ridersList();
            path = test::kEmployeesPath;
        }
        // The list is moved to page 2 first, so that a later reload of page 1 can be seen in both
        // the request log and the list's page.
        list->fetchPage(2);
        QTRY_VERIFY_WITH_TIMEOUT(list->page() == 2 && !list->isLoading(), 20000);

        DialogRoute *route = nullptr;
        QWidget *form = nullptr;
        CustomTextField *typed = nullptr;
        QAbstractButton *save = nullptr;
        if (kind == QLatin1String("route")) {
            route = AddRouteDialog::open(std::nullopt);
            auto *dialog = test::findNamed<AddRouteDialog>(route->content(), "addRouteDialog");
            dialog->nameField()->setText(QStringLiteral("Kangema"));
            form = dialog;
            typed = dialog->nameField();
            save = dialog->submitButton();
        } else if (kind == QLatin1String("centre")) {
            route = AddCollectionCenterDialog::open(std::nullopt);
            auto *dialog = test::findNamed<AddCollectionCenterDialog>(route->content(), "addCenterDialog");
            // The centre form chooses route 0, which needs the routes loaded; the staff form
            // likewise waits for its five roles before choosing one.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isLoadingRoutes(), 20000);
            dialog->nameField()->setText(QStringLiteral("Kangema Centre"));
            dialog->routeField()->choose(0);
            form = dialog;
            typed = dialog->nameField();
            save = dialog->submitButton();
        } else {
            EmployeeFormFields *fields = nullptr;
            if (kind == QLatin1String("staff")) {
                route = AddStaffDialog::open(std::nullopt);
                auto *dialog = test::findNamed<AddStaffDialog>(route->content(), "addStaffDialog");
                QTRY_VERIFY_WITH_TIMEOUT(dialog->roleField()->items().size() == 5, 20000);
                dialog->roleField()->choose(0);
                fields = dialog->fields();
                form = dialog;
                save = dialog->submitButton();
            } else {
                route = AddRiderDialog::open(std::nullopt);
                auto *dialog = test::findNamed<AddRiderDialog>(route->content(), "addRiderDialog");
                fields = dialog->fields();
                form = dialog;
                save = dialog->submitButton();
            }
            fields->firstName()->setText(QStringLiteral("Wanjiku"));
            fields->lastName()->setText(QStringLiteral("Kamau"));
            fields->email()->setText(QStringLiteral("wanjiku.late@zembora.dev"));
            fields->phone()->setText(QStringLiteral("0712345678"));
            fields->password()->setText(QStringLiteral("pw-7"));
            typed = fields->firstName();
        }
        QVERIFY(form && save && typed);
        // Recorded so the form can be shown to keep what was typed after the failure.
        const QString text = typed->text();

        // Clearing the log keeps only the requests that follow the save.
        f->server().clearLog();
        if (timeOut) {
            // The client gives up after 300 ms on the faulted path, and the create times out;
            // cleanup restores the 30 s timeout.
            HttpHelper::setRequestTimeout(300ms);
            f->server().setFault(path, {devserver::Fault::None, 200, {}, 1500, 1});
        } else {
            f->server().setFault(path, {devserver::Fault::Status, 503, jsonText("{'message':'Busy'}"), 0, 1});
        }
        save->click();
        // The failure is shown over the form, and page 1 is asked for again.
        QTRY_VERIFY_WITH_TIMEOUT(f->dialogs().size() == 1 && f->dialogs().first().startsWith("Error|"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!f->requests("GET", path).isEmpty() && !list->isLoading(), 20000);
        // Exactly one POST means the create was not sent again. The last GET must ask for page 1,
        // and the list must show page 1 while the dialog stays open and savable with the typed
        // text kept.
        QCOMPARE(f->requests("POST", path).size(), 1);
        QCOMPARE(f->requests("GET", path).last().query.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(list->page(), 1);
        QVERIFY(route->isOpen());
        QVERIFY(save->isEnabled());
        QCOMPARE(typed->text(), text);
    }

    // Editing a centre while the routes are still being fetched sends the centre's own route.
    void centreEditKeepsItsRouteWhileRoutesLoad()
    {
        f = std::make_unique<test::StaffFixture>(1280, 800);
        ManagerLogisticsController *c = f->loaded();
        // The second centre is used, and it must already have a route for the check below to mean
        // anything.
        const CollectionCenterModel centre = c->centers().at(1);
        QVERIFY(centre.routeId);
        // The fault on the routes path keeps the routes still loading while the save goes out.
        f->server().setFault(test::kRoutesPath, {devserver::Fault::None, 200, {}, 3000, 1});
        DialogRoute *route = AddCollectionCenterDialog::open(centre);
        auto *form = test::findNamed<AddCollectionCenterDialog>(route->content(), "addCenterDialog");
        QVERIFY(form->isLoadingRoutes());
        form->nameField()->setText(QStringLiteral("Renamed Centre"));
        form->submitButton()->click();
        // Updates go to the centres path followed by "/" and the centre's id.
        const QString put = test::kCentersPath + QLatin1Char('/') + QString::number(centre.id);
        QTRY_COMPARE_WITH_TIMEOUT(f->requests("PUT", put).size(), 1, 20000);
        QVERIFY(form->isLoadingRoutes()); // sent before the routes arrived
        const QJsonObject body = QJsonDocument::fromJson(f->requests("PUT", put).first().body).object();
        // With the routes not yet loaded, the body must still carry the centre's own route_id next
        // to the new name.
        QCOMPARE(body.value(QStringLiteral("route_id")).toInteger(), *centre.routeId);
        QCOMPARE(body.value(QStringLiteral("name")).toString(), QStringLiteral("Renamed Centre"));
        QTRY_VERIFY_WITH_TIMEOUT(f->dialogs().contains("Success|Center updated successfully."), 20000);
    }

    // A staff or rider form's error without its "Exception: " prefixes, every word of it whole.
    void errorTextLosesItsPrefixesOnly_data()
    {
        // A leading "Exception: " goes, and so does one behind another prefix, as in "Failed:
        // Exception: x" becoming "Failed: x". Words that merely end in Exception, such as
        // SocketException, TimeoutException or NullPointerException, stay whole.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString socket = QStringLiteral("SocketException: Connection closed before full header was received");
        QTest::newRow("socket error") << socket << socket;
        QTest::newRow("time-out") << "TimeoutException: Request timed out after 30 seconds"
                                  << "TimeoutException: Request timed out after 30 seconds";
        QTest::newRow("general") << "Exception: Email already exists" << "Email already exists";
        QTest::newRow("behind a prefix") << "Failed: Exception: x" << "Failed: x";
        QTest::newRow("wrapped") << "Exception: Failed to connect to the server: Exception: No internet connection"
                                 << "Failed to connect to the server: No internet connection";
        QTest::newRow("a socket error behind a prefix") << "Exception: Failed: " + socket << "Failed: " + socket;
        QTest::newRow("inside a word after the prefix") << "Exception: NullPointerException: x" << "NullPointerException: x";
    }
    void errorTextLosesItsPrefixesOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(withoutExceptionPrefixes(text), shown);
    }

    // A page reply that cannot be read: the dialog keeps the list's prefix and says so in plain words,
    // naming no member and no exception class; the console keeps the detail.
    void unreadablePageReadsPlainly_data()
    {
        // Each row gives a reply with one wrongly typed or shaped part, the prefix expected in the
        // dialog, and the detail the console warning must name.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("detail");
        QTest::newRow("routes: totalPages a text")
            << "routes" << jsonText("{'data':[{'id':6}],'pagination':{'total':12,'totalPages':'3','page':2}}")
            << "Failed to fetch routes: " << "\"totalPages\"";
        QTest::newRow("staff: total a text")
            << "staff" << jsonText("{'data':[],'pagination':{'total':'20','totalPages':4,'page':2}}")
            << "Failed to fetch staff: " << "\"total\"";
        QTest::newRow("centres: a row's route_id a text")
            << "centres" << jsonText("{'data':[{'id':6,'route_id':'1'}],'pagination':{'page':2}}")
            << "Failed to fetch collection centers: " << "\"route_id\"";
        QTest::newRow("riders: a row not an object")
            << "riders" << jsonText("{'data':[7],'pagination':{'page':2}}") << "Failed to fetch riders: " << "not an object";
    }
    void unreadablePageReadsPlainly()
    {
        QFETCH(QString, list);
        QFETCH(QByteArray, reply);
        QFETCH(QString, prefix);
        QFETCH(QString, detail);
        f = std::make_unique<test::StaffFixture>(1280, 800);
        PagedListBase *paged = nullptr;
        // Staff and riders both read the employees path; routes and centres switch to their own
        // paths.
        QString path = test::kEmployeesPath;
        if (list == QLatin1String("routes")) {
            paged = f->loaded()->routesList();
            path = test::kRoutesPath;
        } else if (list == QLatin1String("centres")) {
            paged = f->loaded()->centersList();
            path = test::kCentersPath;
        } else if (list == QLatin1String("staff")) {
            paged = f->loadedStaff()->staffPagedList();
        } else {
            paged = f->loadedRiders()->ridersList();
        }
        // The server answers 200 once with the unreadable body.
        f->server().setFault(path, {devserver::Fault::Status, 200, reply, 0, 1});
        // The test fails unless a warning matching the detail is printed. Escaping makes the
        // quoted field name match literally.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(detail)));
        paged->fetchPage(2);
        QTRY_VERIFY_WITH_TIMEOUT(!paged->isLoading() && !f->dialogs().isEmpty(), 20000);
        // Exactly one dialog: the prefix followed by the plain sentence, with no field name, no
        // exception class and no TypeError in it.
        QCOMPARE(f->dialogs(), QStringList{QStringLiteral("Error|") + prefix + QStringLiteral("The server's answer could not be read.")});
        QVERIFY(!f->dialogs().first().contains(detail));
        QVERIFY(!f->dialogs().first().contains(QStringLiteral("Exception")));
        QVERIFY(!f->dialogs().first().contains(QStringLiteral("TypeError")));
        // The list stays on page 1, the page it showed before page 2 was asked for.
        QCOMPARE(paged->page(), 1); // the failed page choice changed nothing
    }
};

// Runs the test class; the moc include compiles the Q_OBJECT code of a class declared in this
// .cpp.
ZEMBORA_TEST_MAIN(TestFormRules)
#include "test_form_rules.moc"
