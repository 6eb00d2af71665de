// The staff and riders pages, their forms, the people status chip and the rider details page, on the
// development backend at 599/600 (lists) and 1024/1025 (details) wide.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include "platform/router.h"
#include "screens/manager/logistics/add_rider_dialog.h"
#include "screens/manager/logistics/manager_logistics_screen.h"
#include "screens/manager/logistics/manager_rider_details_screen.h"
#include "screens/manager/logistics/manager_riders_screen.h"
#include "screens/manager/staff/add_staff_dialog.h"
#include "screens/manager/staff/employee_form_fields.h"
#include "screens/manager/staff/manager_staff_screen.h"
#include "staff_fixture.h"
#include "task_outcome.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/status_chip.h"
#include "widgets/side_drawer.h"
#include "widgets/responsive_dialog_wrapper.h"
#include "widgets/text_label.h"

using namespace zembora;
using test::jsonText;
using test::kEmployeesPath;
using test::kRolesPath;

namespace {

// HTTP method text passed to f->requests, so a count covers only the list and detail loads and not
// the POST, PUT or DELETE calls to the same paths.
const QString kGet = QStringLiteral("GET");

// Turns a logged request body into a JSON object. A body that does not parse, or is not a JSON
// object, gives an empty object, so a later value() lookup finds nothing instead of failing.
QJsonObject bodyOf(const devserver::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// Each test or data row builds its own StaffFixture into f, and cleanup drops it. No window,
// server data or fault carries over from one row to the next.
class TestStaffScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::StaffFixture> f;

    // Looks a widget up by object name anywhere under the fixture window. It needs f to be set, so
    // every test creates the fixture before calling it.
    template <class T = QWidget>
    T *named(const QString &name) const
    {
        return test::findNamed<T>(f->window.get(), name);
    }
    // Dereferences the label without a check, so it is only called once a list page is in the
    // window.
    QString countLine() const { return named<TextLabel>(QStringLiteral("countLine"))->plainText(); }
    // A row whose cell has no item adds an empty string instead of being skipped. The list length
    // therefore always equals rowCount, and each entry keeps its row position.
    QStringList tableColumn(int column) const
    {
        QTableWidget *table = named<QTableWidget>(QStringLiteral("dataTable"));
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out.append(table->item(r, column) ? table->item(r, column)->text() : QString());
        return out;
    }
    // Can be null when no dialog is shown, which detailsEndToEnd checks directly.
    DialogRoute *topDialog() const { return DialogHost::current()->topmost(); }
    // The form a route shows (a form closed before may still be fading out in the window).
    template <class T>
    static T *formIn(DialogRoute *route)
    {
        // Searches the route's own content instead of the window, so a form that was closed but is
        // still in the window is never returned. A null route gives null.
        return route ? route->content()->findChild<T *>() : nullptr;
    }
    // Searches only the topmost dialog, so a button with the same name elsewhere is never clicked.
    // A failed QVERIFY here returns from this helper only; the failure is still recorded for the
    // test.
    void clickDialogButton(const QString &name)
    {
        auto *b = test::findNamed<QAbstractButton>(topDialog()->content(), name);
        QVERIFY(b);
        b->click();
    }
    // A page in the fixture's window (riders or staff), with its controller's start-up loads ended.
    void openPage(int width, bool riders, int height = 480)
    {
        // Every call replaces the fixture, so the page starts from the fixture's own server data
        // at the requested size.
        f = std::make_unique<test::StaffFixture>(width, height);
        if (riders) {
            // The page is added before the wait, because the waits cover the loads that this
            // screen's controller starts.
            f->window->layout()->addWidget(new ManagerRidersScreen());
            f->loadedRiders();
        } else {
            f->window->layout()->addWidget(new ManagerStaffScreen());
            f->loadedStaff();
        }
    }
    // The details page of a rider id text, as the section builds it.
    ManagerRiderDetailsScreen *openDetails(const QString &id)
    {
        // The id text is passed as given, so a non-numeric text such as "abc" reaches the page
        // unchanged.
        auto *page = new ManagerRiderDetailsScreen(id);
        // Placed in the window so that named() can find its children. Tests delete pages
        // themselves when they switch to another id.
        f->window->layout()->addWidget(page);
        return page;
    }
    QString rowValue(const QString &label) const
    {
        // The row name is "row" plus the label with spaces removed, e.g. "Joined Date" becomes
        // "rowJoinedDate". A missing row returns "<no row>", so a compare fails with a readable
        // value instead of crashing.
        QWidget *row = named(QStringLiteral("row") + QString(label).remove(QLatin1Char(' ')));
        return row ? test::findNamed<TextLabel>(row, QStringLiteral("value"))->plainText() : QStringLiteral("<no row>");
    }

private slots:
    // QTest runs this after every test function and every data row, so each row gets a new window
    // and server.
    void cleanup() { f.reset(); }

    // --- Lists -----------------------------------------------------------------------------------------

    void layoutAndCountLines_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("riders");
        QTest::addColumn<QString>("layoutName");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("loader");
        // Each list is tried on both sides of the 600 breakpoint. At 599 the page shows cards and
        // a loader; at 600 it shows a table, and the empty loader column marks that case.
        QTest::newRow("staff 599") << 599 << false << "ManagerStaffMobile" << "20 staff members found" << "staff-list-loader";
        QTest::newRow("staff 600") << 600 << false << "ManagerStaffDesktop" << "20 staff members found" << "";
        QTest::newRow("riders 599") << 599 << true << "ManagerRidersMobile" << "9 riders found" << "rider-list-loader";
        QTest::newRow("riders 600") << 600 << true << "ManagerRidersDesktop" << "9 riders found" << "";
    }
    void layoutAndCountLines()
    {
        QFETCH(int, width);
        QFETCH(bool, riders);
        QFETCH(QString, layoutName);
        QFETCH(QString, count);
        QFETCH(QString, loader);
        openPage(width, riders);
        QVERIFY(named(layoutName));
        // The count line reports the full total (20 or 9) even though fewer rows are drawn below.
        QTRY_COMPARE(countLine(), count);
        if (!loader.isEmpty()) {
            auto *list = f->window->findChild<CardList *>();
            // Only 5 cards are present although the count line reports 20 or 9.
            QCOMPARE(list->cardCount(), 5);
            QVERIFY(named(loader));
        } else {
            // The desktop table has 7 columns but holds 5 rows, the same number as the mobile
            // cards.
            QCOMPARE(named<QTableWidget>(QStringLiteral("dataTable"))->columnCount(), 7);
            QCOMPARE(tableColumn(3).size(), 5);
        }
    }

    // Cells and card rows of missing values, the chips of the statuses, one and none.
    void rowTexts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("riders");
        QTest::newRow("staff 599") << 599 << false;
        QTest::newRow("staff 600") << 600 << false;
        QTest::newRow("riders 599") << 599 << true;
        QTest::newRow("riders 600") << 600 << true;
    }
    void rowTexts()
    {
        QFETCH(int, width);
        QFETCH(bool, riders);
        // A taller window than openPage's default of 480 is used, and the fixture is built here
        // directly, so the fault below is in place before the screen's first load.
        f = std::make_unique<test::StaffFixture>(width, 900);
        // Three records of decreasing completeness. The second has no last name, phone or role, a
        // lowercase status and an empty date. The third has id 0 and no status. The pagination
        // total is 1, not 3.
        f->server().setFault(kEmployeesPath,
                             {devserver::Fault::Status, 200,
                              jsonText("{'data':[{'id':1,'first_name':'Amina','last_name':'Otieno','email':'a@z.dev',"
                                       "'phone':'0711111111','status':'Active','created_at':'2025-03-04T08:30:00Z','role_name':'Rider'},"
                                       "{'id':2,'first_name':'Juma','email':'j@z.dev','status':'suspended','created_at':''},"
                                       "{'id':0,'first_name':'Nobody','created_at':'2025-05-06'}],"
                                       "'pagination':{'total':1,'totalPages':1,'page':1}}"),
                              0, 1});
        // Added only after the fault is set, so the screen's start-up load already gets these
        // three records.
        QWidget *page = riders ? static_cast<QWidget *>(new ManagerRidersScreen()) : new ManagerStaffScreen();
        f->window->layout()->addWidget(page);
        // The count line follows pagination.total (1) and uses the singular wording, while all
        // three data records are still drawn below.
        QTRY_COMPARE_WITH_TIMEOUT(countLine(), riders ? QStringLiteral("1 rider found") : QStringLiteral("1 staff member found"), 20000);
        // Chip texts keep the status as sent ("suspended" stays lowercase). A record without a
        // status shows "Pending".
        const QString chipNames[] = {QStringLiteral("Active"), QStringLiteral("suspended"), QStringLiteral("Pending")};
        if (width >= 600) {
            // Names join the first and last name. A missing last name leaves the first name alone,
            // with no trailing space.
            QCOMPARE(tableColumn(0), QStringList({"Amina Otieno", "Juma", "Nobody"}));
            QCOMPARE(tableColumn(2), QStringList({"0711111111", "-", "-"}));
            // A record without role_name shows "Staff", even on the riders page.
            QCOMPARE(tableColumn(3), QStringList({"Rider", "Staff", "Staff"}));
            // Only the date part of created_at is kept. The empty value stays empty, and a date
            // without a time is shown as sent.
            QCOMPARE(tableColumn(5), QStringList({"2025-03-04", "", "2025-05-06"}));
            QTableWidget *table = named<QTableWidget>(QStringLiteral("dataTable"));
            for (int r = 0; r < 3; ++r) {
                auto *chip = table->cellWidget(r, 4)->findChild<PeopleStatusChip *>();
                QCOMPARE(chip->text(), chipNames[r]);
                // Row 3 has id 0: its actions are inert.
                for (QAbstractButton *b : table->cellWidget(r, 6)->findChildren<QAbstractButton *>())
                    QCOMPARE(b->isEnabled(), r < 2);
            }
            // A riders row has a "View Details" button first, while a staff row has exactly two
            // buttons.
            if (riders)
                QCOMPARE(table->cellWidget(0, 6)->findChild<QAbstractButton *>()->toolTip(), QStringLiteral("View Details"));
            else
                QCOMPARE(table->cellWidget(0, 6)->findChildren<QAbstractButton *>().size(), 2);
        } else {
            auto *list = f->window->findChild<CardList *>();
            QCOMPARE(list->cardCount(), 3);
            // Cards leave out an info row when its value is missing, where the table shows "-" or
            // an empty cell instead.
            QVERIFY(test::findNamed(list->card(0), QStringLiteral("infoPhone")));
            QVERIFY(!test::findNamed(list->card(1), QStringLiteral("infoPhone")));
            QVERIFY(!test::findNamed(list->card(1), QStringLiteral("infoJoined")));
            QVERIFY(test::findNamed(list->card(0), QStringLiteral("infoJoined")));
            for (int r = 0; r < 3; ++r)
                QCOMPARE(list->card(r)->findChild<PeopleStatusChip *>()->text(), chipNames[r]);
            if (riders) {
                QCOMPARE(test::findNamed<QAbstractButton>(list->card(0), QStringLiteral("viewButton"))->text(), QStringLiteral("View"));
                // The id-0 record's card has its delete button disabled, matching the inert table
                // actions.
                QVERIFY(!test::findNamed<QAbstractButton>(list->card(2), QStringLiteral("deleteButton"))->isEnabled());
            }
        }
        // An empty reply after a refresh: a total of 0 gives the plural "0 riders found" or "0
        // staff members found", and the empty-state widget is shown.
        f->server().setFault(kEmployeesPath, {devserver::Fault::Status, 200, jsonText("{'data':[],'pagination':{'total':0}}"), 0, 1});
        named<QAbstractButton>(QStringLiteral("refreshButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(countLine(), riders ? QStringLiteral("0 riders found") : QStringLiteral("0 staff members found"), 20000);
        QTRY_VERIFY(named<QWidget>(QStringLiteral("emptyState"))->isVisible());
    }

    void statusChips_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("lightText");
        QTest::addColumn<QString>("darkText");
        // Case is ignored when choosing the colour family: "Active" and "ACTIVE" are both green,
        // and "inactive" and "suspended" are both red. An empty or other status falls back to the
        // orange family.
        QTest::newRow("Active") << "Active" << "#388e3c" << "#81c784";
        QTest::newRow("ACTIVE") << "ACTIVE" << "#388e3c" << "#81c784";
        QTest::newRow("inactive") << "inactive" << "#d32f2f" << "#e57373";
        QTest::newRow("suspended") << "suspended" << "#d32f2f" << "#e57373";
        QTest::newRow("Pending") << "Pending" << "#f57c00" << "#ffb74d";
        QTest::newRow("empty") << "" << "#f57c00" << "#ffb74d";
    }
    void statusChips()
    {
        QFETCH(QString, status);
        QFETCH(QString, lightText);
        QFETCH(QString, darkText);
        // The chip shows the status text exactly as given, even when it is empty.
        PeopleStatusChip chip(status, PeopleStatusChip::Size::Wide);
        QCOMPARE(chip.text(), status);
        // colorsOf takes the chip's family and a dark-theme flag, so both palettes can be checked
        // without switching the theme.
        const PeopleStatusChip::Colors light = PeopleStatusChip::colorsOf(chip.family(), false);
        const PeopleStatusChip::Colors dark = PeopleStatusChip::colorsOf(chip.family(), true);
        QCOMPARE(light.text.name(), lightText);
        QCOMPARE(dark.text.name(), darkText);
        // The dark ground is the family colour at 20% alpha. The light border is the text colour's
        // RGB at 30% alpha.
        QCOMPARE(qRound(dark.ground.alphaF() * 100), 20);
        QCOMPARE(qRound(light.border.alphaF() * 100), 30);
        QCOMPARE(light.border.rgb(), light.text.rgb());
        // The Wide size uses a 12px font and the Narrow size an 11px font.
        QVERIFY(chip.styleSheet().contains(QStringLiteral("font-size: 12px")));
        PeopleStatusChip narrow(status, PeopleStatusChip::Size::Narrow);
        QVERIFY(narrow.styleSheet().contains(QStringLiteral("font-size: 11px")));
    }

    // --- Forms -----------------------------------------------------------------------------------------

    void staffFormChecksAndTexts()
    {
        openPage(1280, false, 800);
        named<QAbstractButton>(QStringLiteral("addButton"))->click();
        auto *form = named<AddStaffDialog>(QStringLiteral("addStaffDialog"));
        QVERIFY(form);
        QCOMPARE(named<TextLabel>(QStringLiteral("dialogTitle"))->plainText(), QStringLiteral("Add Staff Member"));
        QCOMPARE(form->submitButton()->text(), QStringLiteral("Add Staff"));
        QCOMPARE(named<TextLabel>(QStringLiteral("formNote"))->plainText(),
                 QStringLiteral("Enter the details of the new staff member. Temporary credentials will be emailed to them."));
        EmployeeFormFields *fields = form->fields();
        QVERIFY(fields->password()->isMasked());
        QCOMPARE(fields->password()->lineEdit()->echoMode(), QLineEdit::Password);
        // Five roles come from the fixture's roles endpoint. The last name is the only field left
        // without a "Required" check.
        QCOMPARE(form->roleField()->items().size(), 5);
        form->submitButton()->click();
        QCOMPARE(fields->firstName()->errorText(), QStringLiteral("Required"));
        QCOMPARE(fields->email()->errorText(), QStringLiteral("Required"));
        QCOMPARE(fields->phone()->errorText(), QStringLiteral("Required"));
        QCOMPARE(fields->password()->errorText(), QStringLiteral("Required"));
        QCOMPARE(form->roleField()->errorText(), QStringLiteral("Please select a role"));
        // The first name is trimmed before the check, so blanks alone still count as empty.
        fields->firstName()->setText(QStringLiteral("   "));
        fields->lastName()->setText(QStringLiteral("Kamau"));
        fields->email()->setText(QStringLiteral("nope"));
        // Nine digits without a leading 0 fail the phone rule, which wants exactly 10 digits
        // starting with 0.
        fields->phone()->setText(QStringLiteral("712345678"));
        fields->password()->setText(QStringLiteral("pw-3"));
        form->submitButton()->click();
        QCOMPARE(fields->firstName()->errorText(), QStringLiteral("Required")); // blanks only
        QCOMPARE(fields->email()->errorText(), QStringLiteral("Invalid email"));
        QCOMPARE(fields->phone()->errorText(), QStringLiteral("Must be 10 digits starting with 0"));
        // While any field has an error, nothing is sent to the server.
        QVERIFY(f->requests(QStringLiteral("POST"), kEmployeesPath).isEmpty());

        // A taken e-mail: the server's message without "Exception: "; the form stays open and enabled.
        fields->firstName()->setText(QStringLiteral(" Amani"));
        // The fixture's server already has this e-mail. The leading space in " Amani" is trimmed
        // in the request body that is sent.
        fields->email()->setText(QStringLiteral("staff10@zembora.dev"));
        fields->phone()->setText(QStringLiteral("0712345678"));
        form->roleField()->choose(1);
        form->submitButton()->click();
        // The second click comes while the first save is still running and is ignored: only one
        // POST reaches the server.
        form->submitButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Error|Email already exists")}, 20000);
        QCOMPARE(f->requests(QStringLiteral("POST"), kEmployeesPath).size(), 1);
        // choose(1) is sent as role_id 2, and the initial password goes under initial_password.
        QCOMPARE(f->requests(QStringLiteral("POST"), kEmployeesPath).first().body,
                 jsonText("{'first_name':'Amani','last_name':'Kamau','email':'staff10@zembora.dev','phone':'0712345678',"
                          "'initial_password':'pw-3','role_id':2}"));
        QVERIFY(named(QStringLiteral("addStaffDialog")));
        QVERIFY(form->submitButton()->isEnabled());
        f->closeDialogs();

        // Saved: the form closes, "Success", and the list is reloaded twice (the controller, then the form).
        form = formIn<AddStaffDialog>(AddStaffDialog::open(std::nullopt));
        form->fields()->firstName()->setText(QStringLiteral("Wanjiku"));
        form->fields()->lastName()->setText(QStringLiteral("Kamau"));
        form->fields()->email()->setText(QStringLiteral("wanjiku@zembora.dev"));
        form->fields()->phone()->setText(QStringLiteral("0712345678"));
        form->fields()->password()->setText(QStringLiteral("pw-4"));
        form->roleField()->choose(0);
        // GET count before saving; a successful save adds exactly two list loads, after which the
        // count line shows 21.
        const int gets = int(f->requests(kGet, kEmployeesPath).size());
        form->submitButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Success|Staff member created successfully.")}, 20000);
        QTRY_VERIFY(!named(QStringLiteral("addStaffDialog")));
        QTRY_COMPARE_WITH_TIMEOUT(int(f->requests(kGet, kEmployeesPath).size()), gets + 2, 20000);
        QTRY_COMPARE(countLine(), QStringLiteral("21 staff members found"));
    }

    // The staff form submitted empty in a short window: its messages make the form scroll, while "Cancel"
    // and "Add Staff" keep their size inside the frame, which stays inside the window.
    void staffFormSubmittedEmptyKeepsItsButtons_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1280x720") << 1280 << 720;
        QTest::newRow("1280x560") << 1280 << 560;
        QTest::newRow("400x720") << 400 << 720;
    }
    void staffFormSubmittedEmptyKeepsItsButtons()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        // With the application's typeface and style sheet, as the user sees the form.
        AppTheme::loadFonts();
        AppTheme::apply(AppTheme::makeLight());
        openPage(width, false, height);
        named<QAbstractButton>(QStringLiteral("addButton"))->click();
        auto *form = named<AddStaffDialog>(QStringLiteral("addStaffDialog"));
        QVERIFY(form);
        form->submitButton()->click();
        QCOMPARE(form->fields()->firstName()->errorText(), QStringLiteral("Required"));
        auto *wrapper = named<ResponsiveDialogWrapper>(QStringLiteral("responsiveDialog"));
        auto *cancel = test::findNamed<AppButton>(wrapper, QStringLiteral("dialogCancel"));
        QVERIFY(wrapper && cancel);
        // The wait lets the frame follow the form's new height before its geometry is read.
        QTest::qWait(400); // the frame has followed the form's new height
        QVERIFY(wrapper->geometry().bottom() < height);
        // Each button must get at least its size hint and lie fully inside the dialog frame. The
        // 560-high window is the case where the error messages make the form scroll.
        for (AppButton *button : {cancel, form->submitButton()}) {
            QVERIFY2(button->height() >= button->sizeHint().height(), qPrintable(button->text()));
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            const QRect inFrame(button->mapTo(wrapper, QPoint(0, 0)), button->size());
            QVERIFY2(wrapper->rect().contains(inFrame), qPrintable(button->text()));
        }
    }

    void staffEditKeepsAnUnlistedRole()
    {
        openPage(1280, false, 800);
        // The roles reply holds two roles, and neither of them has id 5.
        f->server().setFault(kRolesPath, {devserver::Fault::Status, 200,
                                          jsonText("{'data':[{'id':1,'name':'Manager'},{'id':2,'name':'Clerk'}]}"), 0, -1});
        ManagerStaffController *c = f->staff();
        // Loads roles through the controller and waits, so the form opens with roles already held
        // and does not load them again.
        auto roles = test::start(c->loadRoles());
        QTRY_VERIFY_WITH_TIMEOUT(roles->done, 20000);
        StaffModel member = c->staffList().at(0);
        // Gives the member a role that the loaded list does not contain.
        member.roleId = 5;
        member.roleName = QStringLiteral("Supervisor");
        auto *form = formIn<AddStaffDialog>(AddStaffDialog::open(member));
        QCOMPARE(named<TextLabel>(QStringLiteral("dialogTitle"))->plainText(), QStringLiteral("Edit Staff Member"));
        QCOMPARE(form->submitButton()->text(), QStringLiteral("Save Changes"));
        QVERIFY(!form->fields()->password());
        QVERIFY(!named(QStringLiteral("formNote")));
        // Three items: the two loaded roles plus the member's own role, which is added so the form
        // can show it as chosen.
        QCOMPARE(form->roleField()->items().size(), 3);
        QCOMPARE(form->roleField()->shownText(), QStringLiteral("Supervisor"));
        form->submitButton()->click();
        const QString path = kEmployeesPath + QLatin1Char('/') + QString::number(member.id);
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Success|Staff member updated successfully.")}, 20000);
        const QJsonObject sent = bodyOf(f->requests(QStringLiteral("PUT"), path).first());
        // The unlisted role id 5 is sent back unchanged, and an edit never sends initial_password.
        QCOMPARE(sent.value(QStringLiteral("role_id")).toInteger(), 5);
        QVERIFY(!sent.contains(QStringLiteral("initial_password")));
        f->closeDialogs();

        // No roles held and none loading: opening the form loads them (spinner meanwhile); a second failure
        // leaves the choice empty and "Please select a role".
        f->server().setFault(kRolesPath, {devserver::Fault::Status, 200, jsonText("{'data':[]}"), 0, 1});
        // A successful but empty roles reply leaves the controller holding no roles.
        auto empty = test::start(c->loadRoles());
        QTRY_VERIFY_WITH_TIMEOUT(empty->done && c->roles().isEmpty(), 20000);
        // The next roles load fails with status 500.
        f->server().setFault(kRolesPath, {devserver::Fault::Status, 500, jsonText("{'message':'down'}"), 300, 1});
        const int roleGets = int(f->requests(kGet, kRolesPath).size());
        form = formIn<AddStaffDialog>(AddStaffDialog::open(std::nullopt));
        // The role area's stack shows page 0 (the spinner) at once while the form loads the roles
        // itself.
        QCOMPARE(form->roleArea()->currentIndex(), 0); // the spinner
        QTRY_COMPARE_WITH_TIMEOUT(form->roleArea()->currentIndex(), 1, 20000);
        // Exactly one roles request is made; after it fails, the stack shows page 1 with an empty
        // choice.
        QCOMPARE(int(f->requests(kGet, kRolesPath).size()), roleGets + 1);
        QVERIFY(form->roleField()->items().isEmpty());
        form->submitButton()->click();
        QCOMPARE(form->roleField()->errorText(), QStringLiteral("Please select a role"));
    }

    void riderFormCreatesWithTheRiderRole()
    {
        openPage(1280, true, 800);
        named<QAbstractButton>(QStringLiteral("addButton"))->click();
        auto *form = named<AddRiderDialog>(QStringLiteral("addRiderDialog"));
        QCOMPARE(named<TextLabel>(QStringLiteral("dialogTitle"))->plainText(), QStringLiteral("Add Rider"));
        QCOMPARE(named<TextLabel>(QStringLiteral("formNote"))->plainText(),
                 QStringLiteral("Enter the details of the new Rider. Temporary credentials will be emailed to them."));
        QVERIFY(form->fields()->password()->isMasked());
        form->fields()->firstName()->setText(QStringLiteral("Otieno"));
        // Names are trimmed before they are sent ("Ochieng " is sent as "Ochieng"), but a phone
        // with a leading space fails the phone rule.
        form->fields()->lastName()->setText(QStringLiteral("Ochieng "));
        form->fields()->email()->setText(QStringLiteral("otieno@zembora.dev"));
        form->fields()->phone()->setText(QStringLiteral(" 0712345670"));
        form->fields()->password()->setText(QStringLiteral("pw-5"));
        form->submitButton()->click();
        QCOMPARE(form->fields()->phone()->errorText(), QStringLiteral("Must be 10 digits starting with 0"));
        form->fields()->phone()->setText(QStringLiteral("0712345670"));
        form->submitButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Success|Rider created successfully.")}, 20000);
        // The rider form has no role field and always sends role_id 4.
        QCOMPARE(f->requests(QStringLiteral("POST"), kEmployeesPath).first().body,
                 jsonText("{'first_name':'Otieno','last_name':'Ochieng','email':'otieno@zembora.dev','phone':'0712345670',"
                          "'initial_password':'pw-5','role_id':4}"));
        QTRY_COMPARE(countLine(), QStringLiteral("10 riders found"));

        // "Cancel" during a slow save: no dialog at all, and the list reloads.
        f->closeDialogs();
        form = formIn<AddRiderDialog>(AddRiderDialog::open(std::nullopt));
        form->fields()->firstName()->setText(QStringLiteral("Late"));
        form->fields()->lastName()->setText(QStringLiteral("Rider"));
        form->fields()->email()->setText(QStringLiteral("late@zembora.dev"));
        form->fields()->phone()->setText(QStringLiteral("0712345671"));
        form->fields()->password()->setText(QStringLiteral("pw-6"));
        // The fault on the list path comes with the 600 that the comment above calls a slow save.
        f->server().setFault(kEmployeesPath, {devserver::Fault::None, 200, {}, 600, 1});
        const int gets = int(f->requests(kGet, kEmployeesPath).size());
        form->submitButton()->click();
        // Cancel is pressed right after submit, while the save is still running.
        form->wrapper()->findChild<QAbstractButton *>(QStringLiteral("dialogCancel"))->click();
        QTRY_VERIFY(!named(QStringLiteral("addRiderDialog")));
        QTRY_COMPARE_WITH_TIMEOUT(int(f->requests(kGet, kEmployeesPath).size()), gets + 1, 20000);
        // The rider is still created on the server: the reload counts 11.
        QTRY_COMPARE(countLine(), QStringLiteral("11 riders found"));
        // After a further wait, there is still no dialog and no extra list load, so the finished
        // save adds nothing of its own.
        QTest::qWait(200);
        QVERIFY(f->dialogs().isEmpty());
        QCOMPARE(int(f->requests(kGet, kEmployeesPath).size()), gets + 1);
    }

    void riderCardActions()
    {
        openPage(400, true, 900);
        auto *list = f->window->findChild<CardList *>();
        QWidget *card = list->card(0);
        // A tap on the card opens the rider; a tap on "Edit" only opens the form.
        const int pushes = int(Router::instance().history().size());
        test::findNamed<QAbstractButton>(card, QStringLiteral("editButton"))->click();
        QTRY_VERIFY(named(QStringLiteral("addRiderDialog")));
        QCOMPARE(int(Router::instance().history().size()), pushes);
        auto *form = named<AddRiderDialog>(QStringLiteral("addRiderDialog"));
        // An edit form has no password field and shows the title "Edit Rider".
        QVERIFY(!form->fields()->password());
        QCOMPARE(named<TextLabel>(QStringLiteral("dialogTitle"))->plainText(), QStringLiteral("Edit Rider"));
        form->wrapper()->findChild<QAbstractButton *>(QStringLiteral("dialogCancel"))->click();
        QTRY_VERIFY(!named(QStringLiteral("addRiderDialog")));
        // The click lands at the card's top middle, clear of its buttons. Card 0 holds rider 1, so
        // the router moves to that rider's path.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 8));
        QCOMPARE(Router::instance().location(), QStringLiteral("/manager/logistics/riders/1"));

        // Delete from a card: confirmation first, then "rider deleted successfully.".
        test::findNamed<QAbstractButton>(list->card(1), QStringLiteral("deleteButton"))->click();
        QTRY_VERIFY(topDialog());
        QVERIFY(test::findNamed<TextLabel>(topDialog()->content(), QStringLiteral("confirmMessage"))
                    ->plainText().startsWith(QStringLiteral("Are you sure you want to delete ")));
        clickDialogButton(QStringLiteral("confirmDelete"));
        // The list's success message starts with a lowercase "rider", unlike the details page's
        // "Rider deleted successfully.".
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Success|rider deleted successfully.")}, 20000);
        QCOMPARE(f->requests(QStringLiteral("DELETE"), kEmployeesPath + QStringLiteral("/2")).size(), 1);
        // One rider fewer than the fixture's 9.
        QTRY_COMPARE(countLine(), QStringLiteral("8 riders found"));
    }

    // --- Rider details ---------------------------------------------------------------------------------

    // The add buttons of both lists paint their icon before their text: white pixels left of where the
    // text alone would start.
    void addButtonsPaintTheirIcon_data()
    {
        QTest::addColumn<bool>("riders");
        QTest::newRow("staff") << false;
        QTest::newRow("riders") << true;
    }
    void addButtonsPaintTheirIcon()
    {
        QFETCH(bool, riders);
        openPage(1280, riders);
        auto *add = named<AppButton>(QStringLiteral("addButton"));
        QVERIFY(add);
        QTRY_VERIFY(add->isVisible() && add->width() > 0);
        const QImage image = add->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // Text width in the theme's 14px DemiBold font. textAloneStart is where centred text would
        // begin without an icon, e.g. a 140 px button with 80 px of text gives 30.
        const int textWidth = QFontMetrics(AppTheme::current().font(14, QFont::DemiBold)).horizontalAdvance(add->text());
        const int textAloneStart = (add->width() - textWidth) / 2;
        int white = 0;
        // Inside the fill: clear of the rounded corners, where the page behind shows.
        for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y)
            for (int x = int(12 * ratio); x < int((textAloneStart - 2) * ratio); ++x) {
                const QColor c = image.pixelColor(x, y);
                white += c.lightness() > 200;
            }
        // More than 10 light pixels (lightness above 200) before the text's own start can only
        // come from the icon.
        QVERIFY2(white > 10, qPrintable(QString::number(white)));
    }

    void detailsLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<int>("margin");
        // 1024 and below centre the title and use a 16px margin; 1025 and above align it left and
        // use 24px.
        QTest::newRow("1024") << 1024 << true << 16;
        QTest::newRow("1025") << 1025 << false << 24;
    }
    void detailsLayout()
    {
        QFETCH(int, width);
        QFETCH(bool, centred);
        QFETCH(int, margin);
        f = std::make_unique<test::StaffFixture>(width, 900);
        // The record mixes shapes: a null last name, a numeric phone, and five routes, one of
        // which is the bare number 7.
        f->server().setFault(kEmployeesPath + QStringLiteral("/12"),
                             {devserver::Fault::Status, 200,
                              jsonText("{'data':{'id':12,'first_name':'Amina','last_name':null,'email':'a@z.dev','phone':712345678,"
                                       "'status':'inactive','created_at':'2025-01-02T08:00:00Z','role_name':'Rider',"
                                       "'assigned_routes':[{'name':'Ridge','status':'active'},{'name':'Valley','status':'Active'},"
                                       "{'status':'inactive'},{'name':'Hill'},7]}}"),
                              0, 1});
        ManagerRiderDetailsScreen *page = openDetails(QStringLiteral("12"));
        // The state is already "loading" as soon as the page is built, before any reply arrives.
        QCOMPARE(page->state(), QStringLiteral("loading"));
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);
        QCOMPARE(bool(named<TextLabel>(QStringLiteral("detailsTitle"))->alignment() & Qt::AlignHCenter), centred);
        QCOMPARE(named(QStringLiteral("detailsContent"))->layout()->contentsMargins().left(), margin);
        QCOMPARE(rowValue(QStringLiteral("First Name")), QStringLiteral("Amina"));
        // A null last name shows "N/A", and the numeric phone is shown as its digits.
        QCOMPARE(rowValue(QStringLiteral("Last Name")), QStringLiteral("N/A"));
        QCOMPARE(rowValue(QStringLiteral("Phone")), QStringLiteral("712345678"));
        QCOMPARE(rowValue(QStringLiteral("Status")), QStringLiteral("inactive"));
        QCOMPARE(rowValue(QStringLiteral("Joined Date")), QStringLiteral("2025-01-02"));
        // All five entries count, including the number 7.
        QCOMPARE(named<TextLabel>(QStringLiteral("routesTitle"))->plainText(), QStringLiteral("Assigned Routes (5)"));
        QStringList names, chips;
        for (QWidget *row : f->window->findChildren<QWidget *>(QStringLiteral("routeRow"))) {
            names.append(test::findNamed<TextLabel>(row, QStringLiteral("routeName"))->plainText());
            QLabel *chip = row->findChild<QLabel *>(QStringLiteral("routeChipGreen"));
            if (!chip)
                chip = row->findChild<QLabel *>(QStringLiteral("routeChipRed"));
            // mid(9) drops the 9-letter "routeChip" prefix, leaving "Green" or "Red" ahead of the
            // chip text.
            chips.append(chip->objectName().mid(9) + QLatin1Char(':') + chip->text());
        }
        // An entry without a name, including the bare 7, shows "Unnamed Route".
        QCOMPARE(names, QStringList({"Ridge", "Valley", "Unnamed Route", "Hill", "Unnamed Route"}));
        // Only the exact lowercase "active" is green. "Active" is red yet still shown as "ACTIVE".
        // A missing status shows "N/A" in red.
        QCOMPARE(chips, QStringList({"Green:ACTIVE", "Red:ACTIVE", "Red:INACTIVE", "Red:N/A", "Red:N/A"}));

        // Resizing across 1025 moves the title and the margin without a reload.
        const int gets = int(f->server().requestLog().size());
        f->window->resize(centred ? 1025 : 1024, 900);
        QTRY_COMPARE(bool(named<TextLabel>(QStringLiteral("detailsTitle"))->alignment() & Qt::AlignHCenter), !centred);
        QCOMPARE(named(QStringLiteral("detailsContent"))->layout()->contentsMargins().left(), centred ? 24 : 16);
        QCOMPARE(int(f->server().requestLog().size()), gets);
    }

    void detailsWithoutRoutes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Four shapes without routes: no key, an empty list, a string, and a reply with no data
        // object at all. Each still reaches the details state with 0 routes.
        QTest::newRow("no key") << jsonText("{'data':{'id':3,'first_name':'A'}}");
        QTest::newRow("empty list") << jsonText("{'data':{'id':3,'assigned_routes':[]}}");
        QTest::newRow("not a list") << jsonText("{'data':{'id':3,'assigned_routes':'none'}}");
        QTest::newRow("no data") << jsonText("{'success':true}");
    }
    void detailsWithoutRoutes()
    {
        QFETCH(QByteArray, reply);
        f = std::make_unique<test::StaffFixture>(1280, 900);
        f->server().setFault(kEmployeesPath + QStringLiteral("/3"), {devserver::Fault::Status, 200, reply, 0, 1});
        ManagerRiderDetailsScreen *page = openDetails(QStringLiteral("3"));
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);
        QCOMPARE(named<TextLabel>(QStringLiteral("routesTitle"))->plainText(), QStringLiteral("Assigned Routes (0)"));
        QCOMPARE(named<TextLabel>(QStringLiteral("noRoutes"))->plainText(), QStringLiteral("No routes assigned"));
        // A missing phone shows "N/A" here, where the lists show "-".
        QCOMPARE(rowValue(QStringLiteral("Phone")), QStringLiteral("N/A"));
    }

    void detailsEndToEnd()
    {
        f = std::make_unique<test::StaffFixture>(1280, 900);
        // Rider 2 through the section.
        test::openLocation(QStringLiteral("/manager/logistics/riders/2"));
        auto *section = new ManagerLogisticsScreen();
        f->window->layout()->addWidget(section);
        auto *page = named<ManagerRiderDetailsScreen>(QStringLiteral("ManagerRiderDetailsScreen"));
        QVERIFY(page);
        QCOMPARE(page->idText(), QStringLiteral("2"));
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);
        QCOMPARE(rowValue(QStringLiteral("Email")), QStringLiteral("rider2@zembora.dev"));
        // Deleting the section also deletes the details page it holds.
        delete section;

        // Letters after rider 2: "Rider not found" at once, nothing asked, no dialog.
        const int before = int(f->requests(kGet, kEmployeesPath + QStringLiteral("/abc")).size());
        page = openDetails(QStringLiteral("abc"));
        // Non-numeric id text goes to "notFound" straight away. Retry keeps that state and sends
        // no request.
        QCOMPARE(page->state(), QStringLiteral("notFound"));
        named<QAbstractButton>(QStringLiteral("retryButton"))->click();
        QCOMPARE(page->state(), QStringLiteral("notFound"));
        QCOMPARE(int(f->requests(kGet, kEmployeesPath + QStringLiteral("/abc")).size()), before);
        QVERIFY(f->dialogs().isEmpty());
        delete page;

        // Rider 2's late reply after rider 3 was opened is dropped.
        f->server().setFault(kEmployeesPath + QStringLiteral("/2"), {devserver::Fault::None, 200, {}, 800, 1});
        page = openDetails(QStringLiteral("2"));
        delete page;
        page = openDetails(QStringLiteral("3"));
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);
        // Waits past that 800, so the late reply would have reached the page by now. The email
        // still shows rider 3's.
        QTest::qWait(1000);
        QCOMPARE(rowValue(QStringLiteral("Email")), QStringLiteral("rider3@zembora.dev"));

        // "Edit Rider" while loading only closes the drawer.
        f->server().setFault(kEmployeesPath + QStringLiteral("/3"), {devserver::Fault::None, 200, {}, 800, 1});
        // Reloading with the fault set leaves the page in "loading" until the reply comes.
        page->loadDetails();
        QCOMPARE(page->state(), QStringLiteral("loading"));
        named<QAbstractButton>(QStringLiteral("moreActionsButton"))->click();
        QVERIFY(page->drawer()->isOpen());
        // During loading, "Edit Rider" only closes the drawer and opens no dialog.
        named<QAbstractButton>(QStringLiteral("editRiderAction"))->click();
        QVERIFY(!page->drawer()->isOpen());
        QVERIFY(!topDialog());
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);

        // "Cancel" on the form reloads the details and the list.
        named<QAbstractButton>(QStringLiteral("moreActionsButton"))->click();
        named<QAbstractButton>(QStringLiteral("editRiderAction"))->click();
        QTRY_VERIFY(named(QStringLiteral("addRiderDialog")));
        const int detailGets = int(f->requests(kGet, kEmployeesPath + QStringLiteral("/3")).size());
        const int listGets = int(f->requests(kGet, kEmployeesPath).size());
        // Cancel triggers one new detail load and one new list load.
        named<QAbstractButton>(QStringLiteral("dialogCancel"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(int(f->requests(kGet, kEmployeesPath + QStringLiteral("/3")).size()), detailGets + 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(int(f->requests(kGet, kEmployeesPath).size()), listGets + 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);

        // Delete: the riders list at once, "Rider deleted successfully." still open over it.
        named<QAbstractButton>(QStringLiteral("moreActionsButton"))->click();
        named<QAbstractButton>(QStringLiteral("deleteRiderAction"))->click();
        QTRY_VERIFY(topDialog());
        QVERIFY(test::findNamed<TextLabel>(topDialog()->content(), QStringLiteral("confirmMessage"))->plainText()
                    .startsWith(QStringLiteral("Are you sure you want to delete ")));
        clickDialogButton(QStringLiteral("confirmDelete"));
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(), QStringList{QStringLiteral("Success|Rider deleted successfully.")}, 20000);
        // The router goes back to the riders list as soon as the delete succeeds, while the
        // success dialog is still open.
        QCOMPARE(Router::instance().location(), QStringLiteral("/manager/logistics/riders"));
        QCOMPARE(f->requests(QStringLiteral("DELETE"), kEmployeesPath + QStringLiteral("/3")).size(), 1);
        f->closeDialogs();
        delete page;

        // An unknown id: the dialog and "Rider not found".
        page = openDetails(QStringLiteral("999"));
        // Here the message keeps "Exception: ", unlike the add form's error, and the page then
        // shows "notFound".
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs(),
                                  QStringList{QStringLiteral("Error|Failed to fetch rider details: Exception: Employee not found")}, 20000);
        QCOMPARE(page->state(), QStringLiteral("notFound"));
    }

    // Records of the wrong shape never end the program.
    void detailsOfTheWrongShape()
    {
        f = std::make_unique<test::StaffFixture>(1280, 900);
        // A numeric first name is shown as its digits ("7").
        f->server().setFault(kEmployeesPath + QStringLiteral("/5"),
                             {devserver::Fault::Status, 200, jsonText("{'data':{'id':5,'first_name':7}}"), 0, 1});
        ManagerRiderDetailsScreen *page = openDetails(QStringLiteral("5"));
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);
        QCOMPARE(rowValue(QStringLiteral("First Name")), QStringLiteral("7"));
        // For this record, editing gives exactly one error dialog and opens no form.
        page->editRider();
        QCOMPARE(f->dialogs().size(), 1);
        QVERIFY(f->dialogs().first().startsWith(QStringLiteral("Error|")));
        QVERIFY(!named(QStringLiteral("addRiderDialog")));
        f->closeDialogs();
        delete page;

        // A record with no id still reaches the details state.
        f->server().setFault(kEmployeesPath + QStringLiteral("/6"),
                             {devserver::Fault::Status, 200, jsonText("{'data':{'first_name':'No','last_name':'Id'}}"), 0, 1});
        page = openDetails(QStringLiteral("6"));
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("details"), 20000);
        // Both editRider and deleteRider refuse with "This record has no id.", and no DELETE is
        // sent for id 0.
        page->editRider();
        QCOMPARE(f->dialogs(), QStringList{QStringLiteral("Error|This record has no id.")});
        f->closeDialogs();
        // deleteRider returns a task; test::start runs it, and its done flag is awaited before the
        // dialogs are checked.
        auto removing = test::start(page->deleteRider());
        QTRY_VERIFY(removing->done);
        QCOMPARE(f->dialogs(), QStringList{QStringLiteral("Error|This record has no id.")});
        QVERIFY(f->requests(QStringLiteral("DELETE"), kEmployeesPath + QStringLiteral("/0")).isEmpty());
    }
};

ZEMBORA_TEST_MAIN(TestStaffScreens)
#include "test_staff_screens.moc"
