// Deletes started from the details pages and the lists, shown through the route table as the shell shows
// them: a delete runs once, with the page's actions disabled and a busy sign on the control that started
// it; one that ends after the user has left shows its result where the user is and moves nobody; the
// page's own dialogs close when the page is left.
#include <QAbstractButton>
#include <QStackedWidget>
#include <QTest>

#include "logistics_fixture.h"
#include "platform/router.h"
#include "routes/app_pages.h"
#include "widgets/app_button.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/page_writes.h"

using namespace zembora;

namespace {

const QString kPricing = QStringLiteral("/manager/pricing");
const QString kDelete = QStringLiteral("DELETE");

// The answer to the next request of a path, late.
devserver::Fault lateAnswer(int delayMs = 1500)
{
    return {devserver::Fault::None, 200, {}, delayMs, 1};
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

    // The window with the shell's outlet following the location, showing `location`.
    void open(int width, const QString &location)
    {
        f = std::make_unique<test::LogisticsFixture>(width, 800);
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
        f->server().setFault(deletePath, lateAnswer());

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
        f->server().setFault(deletePath, lateAnswer());
        pressInDrawer(remove);
        confirm();
        QTRY_VERIFY(showsBusySign(named<QAbstractButton>(remove)));

        Router::instance().push(kPricing);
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
        f->server().setFault(deletePath, lateAnswer());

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
};

ZEMBORA_TEST_MAIN(TestPageWrites)
#include "test_page_writes.moc"
