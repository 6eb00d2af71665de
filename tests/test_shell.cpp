/*
 * Drives the signed-in shell inside the real application window against a development backend.
 * `initTestCase` builds one `ZemboraApp` and takes the auth and navigation controllers from the
 * `Registry`. Each test signs in by handing the auth controller a user and a token minted by the
 * backend, then drives the `Router` and checks what the shell's outlet, side bar, app bar and
 * dialogs show. `cleanup` signs out, waits for the shell to go, restores the window size and
 * location and reinstalls the default routes, so probe routes added by one test never reach the
 * next. The free helpers measure table geometry: whether cell widgets fit their cells, how many
 * characters of cut-short text show, and whether row actions can be seen and clicked.
 */
#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "dev_data.h"
#include "dev_server.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "routes/app_pages.h"
#include "screens/main_layout/main_layout.h"
#include "screens/main_layout/shell_view.h"
#include "services/session_manager.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "utils/dialog_utils.h"
#include "widgets/app_bar_custom.h"
#include "widgets/coming_soon_card.h"
#include "widgets/lists/fitted_table.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/status_chip.h"
#include "widgets/lists/table_panel.h"
#include "widgets/side_bar.h"
#include "zembora_app.h"

using namespace zembora;
using zembora::test::findNamed;

namespace {

// A controller that lives with the page that first looks it up.
struct ScopedProbe {
    // Both counters are shared by every probe and are reset by the test that uses them.
    static inline int started = 0;
    static inline int closed = 0;
    int serial = 0;
    // Each new probe takes the next count as its serial, so the second probe started reads 2.
    void onStart() { serial = ++started; }
    void onClose() { ++closed; }
};

const QString kProbePage = QStringLiteral("/manager/probe");

QWidget *probePage(const RouteMatch &, QWidget *parent)
{
    // `ScopedProbe` must already be registered, because the result is used without a check. The
    // page exposes the probe's serial as a property so the test can tell whether it got a new
    // probe.
    ScopedProbe *probe = Registry::instance().find<ScopedProbe>();
    auto *label = new QLabel(QStringLiteral("probe %1").arg(probe->serial), parent);
    label->setObjectName(QStringLiteral("probePage"));
    label->setProperty("serial", probe->serial);
    return label;
}

// A wide list page holding one table of dates, names, e-mails, phones, amounts, chips and action buttons,
// filled from `tableRows`; the supplier's name is its only column of free text.
const QString kTablePage = QStringLiteral("/manager/table-probe");
struct TableRow {
    QString name;
    QString email;
    QString status;
    bool person = false; // the status of a person (a people chip), else of an order (a badge)
};
// The `fillRow` lambda reads these rows by index; `openTableProbe` replaces them before the page
// is opened.
QList<TableRow> tableRows;
// This index matches the "Supplier" header, the one column declared as free text.
constexpr int kNameColumn = 1;

QWidget *chipCell(QWidget *chip)
{
    auto *cell = new QWidget;
    auto *h = new QHBoxLayout(cell);
    // The chip sits 12 px from the left and 8 px from the right, and the stretch after it keeps
    // the chip at its own width instead of filling the cell.
    h->setContentsMargins(12, 0, 8, 0);
    h->addWidget(chip);
    h->addStretch(1);
    return cell;
}

QWidget *tablePage(const RouteMatch &, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("tableProbe"));
    QVBoxLayout *column = listparts::widePage(page, listparts::pageHeader(QStringLiteral("Orders"), QStringLiteral("All of them"), {}));
    // The source describes a fixed list: it is never loading, has a single page, and its
    // subscription does nothing because the rows do not change while the page is shown.
    TablePanel::Source source;
    source.list = page;
    source.count = [] { return int(tableRows.size()); };
    source.isLoading = [] { return false; };
    source.paging = [] { return UnifiedTablePagination::Values{1, 1, int(tableRows.size()), 10, false}; };
    source.goToPage = [](int) {};
    source.subscribe = [](QObject *, std::function<void()>) {};
    TablePanel::Options options;
    options.headers = {QStringLiteral("Date"),   QStringLiteral("Supplier"), QStringLiteral("Email"), QStringLiteral("Phone"),
                       QStringLiteral("Amount"), QStringLiteral("Status"),   QStringLiteral("Actions")};
    // Only the Supplier column may be cut short; every other column must show its text whole.
    options.freeText = {QStringLiteral("Supplier")};
    options.fillRow = [](QTableWidget *table, int row) {
        const TableRow &r = tableRows.at(row);
        TablePanel::setTextCell(table, row, 0, QStringLiteral("Dec 15, 2026"));
        TablePanel::setTextCell(table, row, kNameColumn, r.name, true);
        TablePanel::setTextCell(table, row, 2, r.email);
        TablePanel::setTextCell(table, row, 3, QStringLiteral("0712345678"));
        TablePanel::setTextCell(table, row, 4, QStringLiteral("KES 4,880.00"), true);
        // People get a people chip; orders get an amber badge.
        table->setCellWidget(row, 5, chipCell(r.person ? static_cast<QWidget *>(new PeopleStatusChip(r.status, StatusChip::Size::Wide))
                                                       : new StatusBadge(r.status, QColor(0xF5, 0x9E, 0x0B), StatusChip::Size::Wide)));
        QToolButton *view = listparts::iconButton(QStringLiteral("eye"), QColor(0x21, 0x96, 0xF3), QStringLiteral("viewButton"),
                                                  QStringLiteral("View Details"));
        QToolButton *remove = listparts::iconButton(QStringLiteral("trash"), QColor(0xEF, 0x44, 0x44), QStringLiteral("deleteButton"),
                                                    QStringLiteral("Delete"));
        // Each row gets two action buttons, named `viewButton` and `deleteButton`.
        table->setCellWidget(row, 6, listparts::actionCell({view, remove}));
    };
    auto *panel = new TablePanel(std::move(source), std::move(options), page);
    column->addWidget(panel);
    column->addStretch(1);
    return page;
}

// What is wrong with the table's cell widgets, or nothing: each widget at least its size hint wide and
// wholly inside its cell, the action column inside the viewport wherever the table is scrolled sideways,
// and the viewport inside the window.
QString tableProblem(QTableWidget *table, bool scrolls)
{
    QWidget *viewport = table->viewport();
    // The viewport's rectangle in window coordinates. `QRect::right()` is inclusive, so a value
    // equal to the window's width already lies outside it.
    const QRect inWindow(viewport->mapTo(table->window(), QPoint(0, 0)), viewport->size());
    if (inWindow.right() >= table->window()->width())
        return QStringLiteral("the table's viewport ends at %1, past the window").arg(inWindow.right());
    QScrollBar *bar = table->horizontalScrollBar();
    // In a case that must not scroll, any horizontal range at all is a failure.
    if (!scrolls && bar->maximum() > 0)
        return QStringLiteral("the table scrolls sideways by %1").arg(bar->maximum());
    const int actions = table->columnCount() - 1;
    // Both ends of the scroll range are checked. With no range, both values are 0 and the same
    // position is checked twice.
    for (const int at : {0, bar->maximum()}) {
        bar->setValue(at);
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                QWidget *w = table->cellWidget(r, c);
                if (!w)
                    continue;
                // Cell widgets are children of the viewport, so the cell's visual rectangle and
                // the widget's geometry share coordinates.
                const QRect cell = table->visualRect(table->model()->index(r, c));
                if (w->width() < w->sizeHint().width())
                    return QStringLiteral("row %1 column %2: %3 wide, wants %4").arg(r).arg(c).arg(w->width()).arg(w->sizeHint().width());
                if (!cell.contains(w->geometry()))
                    return QStringLiteral("row %1 column %2: the widget leaves its cell").arg(r).arg(c);
                // Only the action column must stay inside the viewport; other columns may scroll
                // out of view.
                if (c == actions && (w->x() < 0 || w->geometry().right() >= viewport->width()))
                    return QStringLiteral("row %1, scrolled to %2: the actions lie at %3..%4, the viewport is %5 wide")
                        .arg(r).arg(at).arg(w->x()).arg(w->geometry().right()).arg(viewport->width());
            }
        }
    }
    return QString();
}

// The width a cell's text is drawn in: the cell less the item's padding and the text's margins.
// How many characters of an item's text show before the ellipsis in `room` pixels (all when it fits).
int shownChars(const QFontMetrics &fm, const QString &text, int room)
{
    // `elidedText` returns the text unchanged when it fits. Otherwise the last character is the
    // ellipsis, which `chop(1)` removes, so only real characters are counted. For example, a room
    // that fits "Highland…" counts 8.
    QString shown = fm.elidedText(text, Qt::ElideRight, room);
    if (shown != text)
        shown.chop(1);
    return int(shown.size());
}

int textRoom(QTableWidget *table, QTableWidgetItem *item, const QFont &font)
{
    QStyleOptionViewItem option;
    // The style option is built the way an item delegate builds one, so `SE_ItemViewItemText`
    // yields the same text rectangle the delegate paints in.
    option.initFrom(table->viewport());
    option.widget = table;
    option.rect = table->visualItemRect(item);
    option.font = font;
    option.text = item->text();
    option.features = QStyleOptionViewItem::HasDisplay;
    QStyle *style = table->style();
    // The focus-frame margin plus one on each side is the text margin the common style's item
    // painting leaves.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, table).width() - 2 * margin;
}

// Long amounts on the pages with row actions: two purchase orders, the pending one first; product prices and
// request values in the millions.
void lengthenAmounts(devserver::DevData &data)
{
    QList<devserver::PurchaseOrder> &orders = data.inventory.orders;
    // Only two orders are kept, as the page's first two rows.
    orders.resize(2);
    orders[0].status = QStringLiteral("pending");
    // The pending order is given no fulfilled time.
    orders[0].fulfilledAt = {};
    // Amounts are in cents: 2345678 is 23,456.78 and 987654321 is 9,876,543.21.
    orders[0].totalCents = 2345678;
    orders[1].status = QStringLiteral("fulfilled");
    orders[1].totalCents = 987654321;
    for (devserver::InventoryProduct &product : data.inventory.products) {
        product.buyingCents = 123456789;
        product.sellingCents = 234567891;
    }
    for (qsizetype i = 0; i < data.farmerRequests.size(); ++i) {
        QJsonObject request = data.farmerRequests.at(i).toObject();
        // `at()` returns a copy, so the changed object has to be written back with `replace`.
        request.insert(QStringLiteral("product_unit_price"), 1234567.89);
        data.farmerRequests.replace(i, request);
    }
}

// Whether `point` of `widget` lies inside each of its ancestors up to the window, so the window shows it.
bool shownAt(QWidget *widget, QPoint point)
{
    // The point is mapped into each parent in turn. A point inside the widget but outside a
    // clipping ancestor, such as a scroll area's viewport, fails.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->rect().contains(point))
            return false;
        // The walk stops at the window, so any parent beyond it is never checked.
        if (w->isWindow())
            break;
        point = w->mapToParent(point);
    }
    return true;
}

// What keeps a row's action from being seen and clicked where it lies, or nothing: the button whole and
// inside the table's viewport across, and (where the page shows it) the widget under its centre in the
// window the button itself.
QString actionProblem(QTableWidget *table, QAbstractButton *button)
{
    if (!button->isVisible())
        return QStringLiteral("the button is hidden");
    // A button narrower than its size hint is squeezed and may be clipped.
    if (button->width() < button->sizeHint().width())
        return QStringLiteral("the button is %1 wide, wants %2").arg(button->width()).arg(button->sizeHint().width());
    QWidget *viewport = table->viewport();
    const QPoint centre = button->mapTo(viewport, button->rect().center());
    const int left = button->mapTo(viewport, QPoint(0, 0)).x();
    // Buttons are checked across the viewport's width only; the vertical position is left to
    // `shownAt` below.
    if (left < 0 || left + button->width() > viewport->width())
        return QStringLiteral("the button lies at %1..%2, the viewport is %3 wide").arg(left).arg(left + button->width()).arg(viewport->width());
    if (!shownAt(viewport, centre))
        return QString(); // below the page's fold
    QWidget *window = table->window();
    // `childAt` gives the deepest visible widget under the point. A child of the button, such as
    // its icon, still counts as the button.
    QWidget *hit = window->childAt(viewport->mapTo(window, centre));
    if (hit != button && !button->isAncestorOf(hit))
        return QStringLiteral("%1 \"%2\" lies over the button").arg(hit ? hit->metaObject()->className() : "nothing",
                                                                      hit ? hit->objectName() : QString());
    return QString();
}

// Which widget of another column shows inside the action cell of `row` (where the page shows it), or nothing.
QString actionCellProblem(QTableWidget *table, int actions, int row)
{
    QWidget *viewport = table->viewport();
    QWidget *window = table->window();
    const QRect cell = table->visualRect(table->model()->index(row, actions));
    // The cell is sampled every 2 px along its middle line, and only points the window actually
    // shows are tested.
    for (int x = cell.left(); x <= cell.right(); x += 2) {
        const QPoint at(x, cell.center().y());
        if (!shownAt(viewport, at))
            continue;
        QWidget *hit = window->childAt(viewport->mapTo(window, at));
        for (int c = 0; c < table->columnCount(); ++c) {
            // The action column itself is skipped, so only widgets from other columns, for example
            // an overflowing chip, are reported.
            QWidget *other = c == actions ? nullptr : table->cellWidget(row, c);
            if (other && (hit == other || other->isAncestorOf(hit)))
                return QStringLiteral("row %1: column %2's %3 shows at %4 in the action cell %5..%6")
                    .arg(row).arg(c).arg(hit->metaObject()->className()).arg(x).arg(cell.left()).arg(cell.right());
        }
    }
    return QString();
}

} // namespace

// The signed-in shell inside the real root view, against the development backend.
class TestShell : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevBackend> m_backend;
    // Created once for the whole test case and deleted in `cleanupTestCase`.
    ZemboraApp *m_app = nullptr;
    AuthController *m_auth = nullptr;
    NavigationController *m_nav = nullptr;

    // The shell is looked up on every call, because tests expect `shell()` to be empty after
    // signing out and present again after signing in.
    MainLayout *mainLayout() const { return findNamed<MainLayout>(m_app, QStringLiteral("mainLayout")); }
    ShellView *shell() const { return mainLayout()->shell(); }

    // Signs in as account `id` (the development backend's first manager is account 1) with the given type.
    void signIn(const QString &type, int id = 3)
    {
        User user;
        user.id = id;
        user.name = QStringLiteral("Sample User");
        user.email = QStringLiteral("sample@zembora.example");
        user.userType = type;
        // The token expires an hour from now, so it stays valid for the whole test.
        const qint64 exp = QDateTime::currentDateTime().addSecs(3600).toSecsSinceEpoch();
        // The backend signs a token carrying the account id, the type and the expiry, and the
        // session is set directly with that token and the user.
        const QByteArray token = m_backend->server().makeToken(
            {{QStringLiteral("sub"), id}, {QStringLiteral("user_type"), type}, {QStringLiteral("exp"), exp}});
        m_auth->setSession(user, QString::fromLatin1(token));
    }

    // The placeholder's title, else the page's name.
    QString shownTitle() const
    {
        QWidget *page = shell()->outlet()->page();
        auto *card = qobject_cast<ComingSoonCard *>(page);
        // Real screens report their object name, which is why the expected titles mix capital
        // words with screen names.
        return card ? card->title() : page->objectName();
    }

private slots:
    void initTestCase()
    {
        // The backend starts before the app that talks to it.
        m_backend = std::make_unique<test::DevBackend>();
        m_app = new ZemboraApp();
        // 1280x720 is the size every test starts from; `cleanup` restores it.
        m_app->resize(1280, 720);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app));
        m_auth = Registry::instance().find<AuthController>();
        m_nav = Registry::instance().find<NavigationController>();
        // The `SessionManager` must already be registered once the app is up;
        // `pointerActivityCountsOnTheShellOnly` depends on it.
        QVERIFY(Registry::instance().isRegistered<SessionManager>());
    }

    void cleanupTestCase()
    {
        // The app is deleted while the backend still runs, then the backend is stopped.
        delete m_app;
        m_backend.reset();
    }

    void cleanup()
    {
        // Signing out tears the shell down, and the next line waits until it is gone.
        m_auth->setSession(std::nullopt, std::nullopt);
        QTRY_VERIFY(!shell());
        m_app->resize(1280, 720);
        Router::instance().replace(QStringLiteral("/"));
        // Reinstalling the default routes drops any probe page a test added.
        Router::instance().install(AppPages::routes());
    }

    void signInLandsOnTheHomeRoute_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        // Columns: the account type, the location before sign-in, the expected home route, the
        // page's title or name, and the account badge text.
        QTest::newRow("super admin") << "super_admin" << "/" << "/admin/dashboard" << "ADMIN DASHBOARD" << "PLATFORM ADMIN";
        QTest::newRow("manager") << "manager" << "/login" << "/manager/dashboard" << "managerDashboardScreen" << "DAIRY MANAGER";
        QTest::newRow("staff") << "staff" << "/" << "/staff/dashboard" << "STAFF DASHBOARD" << "OFFICE STAFF";
        QTest::newRow("rider") << "rider" << "/login" << "/rider/dashboard" << "RiderDashboardScreen" << "RIDER DASHBOARD";
        QTest::newRow("farmer") << "farmer" << "/" << "/farmer/dashboard" << "farmerDashboardScreen" << "FARMER PORTAL";
        QTest::newRow("supplier") << "supplier" << "/" << "/supplier/dashboard" << "supplierDashboardScreen" << "SUPPLIER PORTAL";
    }

    void signInLandsOnTheHomeRoute()
    {
        QFETCH(QString, type);
        QFETCH(QString, location);
        QFETCH(QString, home);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        // The location is set while signed out, so the shell must not exist yet.
        Router::instance().replace(location);
        QVERIFY(!shell());
        signIn(type);
        QTRY_VERIFY(shell() && shell()->isVisible());
        QCOMPARE(shell()->outlet()->shownLocation(), home);
        QCOMPARE(shownTitle(), title);
        QCOMPARE(m_nav->activeRoute(), home);
        // The side bar item for the home route is the selected one.
        QVERIFY(shell()->sideBar()->item(home)->isSelected());
        QCOMPARE(findNamed<QLabel>(shell(), QStringLiteral("accountTypeBadge"))->text(), badge);
        QCOMPARE(findNamed<QWidget>(shell(), QStringLiteral("appBarTitle"))->property("text").toString(),
                 QStringLiteral("Zembora"));
        QCOMPARE(Router::instance().location(), location); // signing in leaves the location as it was
    }

    void aLocationWithoutAPageShowsAMessage_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("location");
        // An undeclared path, a path that differs only in capital letters, and an account type
        // with no home page all lead to the message page.
        QTest::newRow("undeclared page") << "manager" << "/manager/nowhere";
        QTest::newRow("capitals") << "manager" << "/Manager/dashboard";
        QTest::newRow("role without a home page") << "auditor" << "/";
    }

    void aLocationWithoutAPageShowsAMessage()
    {
        QFETCH(QString, type);
        QFETCH(QString, location);
        Router::instance().replace(location);
        signIn(type);
        QTRY_VERIFY(shell());
        QCOMPARE(shell()->outlet()->page()->objectName(), QStringLiteral("unknownRoute"));
        // The message page must not nest a second layout or shell inside the outlet.
        QVERIFY(!shell()->outlet()->findChild<MainLayout *>());
        QVERIFY(!shell()->outlet()->findChild<ShellView *>());
    }

    void resizingSwitchesToTheDrawerWithoutReloading()
    {
        signIn(QStringLiteral("manager"));
        QTRY_VERIFY(shell());
        Router::instance().push(QStringLiteral("/manager/farmers"));
        QPointer<QWidget> page = shell()->outlet()->page();
        QCOMPARE(shownTitle(), QStringLiteral("ManagerFarmersScreen"));
        auto *menuButton = findNamed<QAbstractButton>(shell(), QStringLiteral("drawerButton"));
        // While the window is wide, the side bar is docked and the drawer button is hidden.
        QVERIFY(!menuButton->isVisible());
        QVERIFY(shell()->sideBar()->isVisible());

        m_app->resize(400, 800);
        QTRY_VERIFY(shell()->isNarrow());
        // The window really becomes 400 wide, so no page's minimum width holds it wider.
        QCOMPARE(m_app->width(), 400); // no page holds the window wider
        QVERIFY(menuButton->isVisible());
        QVERIFY(!shell()->sideBar()->isVisible());
        // The `QPointer` would be null if the page had been deleted; the same page instance must
        // survive the switch.
        QVERIFY(page && shell()->outlet()->page() == page);

        QTest::mouseClick(menuButton, Qt::LeftButton);
        QVERIFY(shell()->isDrawerOpen());
        QTRY_VERIFY(shell()->sideBar()->isVisible());
        // An open drawer shows the side bar at its expanded width.
        QCOMPARE(shell()->sideBar()->width(), SideBar::kExpandedWidth);
        QTest::mouseClick(shell()->sideBar()->item(QStringLiteral("/manager/staff")), Qt::LeftButton);
        // Choosing an item closes the drawer at once and opens that page; the drawer widget then
        // hides.
        QVERIFY(!shell()->isDrawerOpen());
        QTRY_VERIFY(!findNamed<QWidget>(shell(), QStringLiteral("shellDrawer"))->isVisible());
        QCOMPARE(shownTitle(), QStringLiteral("ManagerStaffScreen"));
        page = shell()->outlet()->page();

        m_app->resize(1280, 720);
        QTRY_VERIFY(!shell()->isNarrow());
        QVERIFY(shell()->sideBar()->isVisible());
        QVERIFY(!menuButton->isVisible());
        // Going back to the wide layout also keeps the page that was shown.
        QVERIFY(page && shell()->outlet()->page() == page);
    }

    // Opens the table probe in the shell at the given window size, side bar docked, its rows named `name` first.
    QTableWidget *openTableProbe(int width, int height, const QString &name)
    {
        // Only the first row's name comes from the caller. The second and fourth rows are people,
        // shown with people chips; the others show order badges.
        tableRows = {{name, QStringLiteral("sales@agro.example"), QStringLiteral("PENDING")},
                     {QStringLiteral("Kiambu Feeds"), QStringLiteral("orders@kiambu.example"), QStringLiteral("inactive"), true},
                     {QStringLiteral("Mavuno Vet"), QStringLiteral("info@mavuno.example"), QStringLiteral("OVERDUE")},
                     {QStringLiteral("Tatu Agro"), QStringLiteral("sales@tatu.example"), QStringLiteral("suspended"), true}};
        QList<RouteDef> routes = AppPages::routes();
        routes.append({kTablePage, tablePage});
        Router::instance().install(routes);
        // The window is sized before signing in.
        m_app->resize(width, height);
        signIn(QStringLiteral("manager"));
        // `qWaitFor` is used here because QTRY macros cannot return a pointer. A timeout returns
        // null, which the caller's `QVERIFY` reports.
        if (!QTest::qWaitFor([this] { return shell() != nullptr; }))
            return nullptr;
        Router::instance().push(kTablePage);
        // The table tests need the side bar docked, so a narrow layout or a hidden side bar gives
        // null.
        if (shell()->isNarrow() || !shell()->sideBar()->isVisible())
            return nullptr;
        return findNamed<QTableWidget>(shell()->outlet()->page(), QStringLiteral("dataTable"));
    }

    void tableCellWidgetsFitTheirColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("longName");
        QTest::addColumn<bool>("scrolls");
        // At 1280 even the 300-character name is cut short rather than scrolled; at 1025 and below
        // every case scrolls sideways.
        QTest::newRow("1280x720") << 1280 << 720 << false << false;
        QTest::newRow("1280x720, a 300-character name") << 1280 << 720 << true << false;
        QTest::newRow("1025") << 1025 << 720 << false << true;
        QTest::newRow("1025, a 300-character name") << 1025 << 720 << true << true;
        QTest::newRow("800") << 800 << 720 << false << true;
        QTest::newRow("800, a 300-character name") << 800 << 720 << true << true;
        QTest::newRow("600") << 600 << 720 << false << true;
    }

    // A table in the shell, side bar docked: dates, e-mails, phones and amounts show whole at every width; the
    // name gives way first, cut short with its full text as the cell's tooltip but never below 12 average
    // characters; when even that does not fit, the table scrolls sideways and cuts nothing more (the name
    // takes its width up to the cap for free text again). Every cell
    // widget gets its size hint and stays in its cell; the actions stay in view.
    void tableCellWidgetsFitTheirColumns()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, longName);
        QFETCH(bool, scrolls);
        // The phrase is 43 characters long, so seven copies make 301; `left(300)` drops the final
        // space.
        const QString name = longName ? QStringLiteral("Highland Dairy Farmers Cooperative Society ").repeated(7).left(300)
                                      : QStringLiteral("Agro Supplies Ltd");
        QTableWidget *table = openTableProbe(width, height, name);
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 4);
        // The column widths and the viewport width are added to failure messages.
        const auto widths = [table] {
            QStringList out;
            for (int c = 0; c < table->columnCount(); ++c)
                out << QString::number(table->columnWidth(c));
            return QStringLiteral("columns %1 in %2").arg(out.join(QLatin1Char(' '))).arg(table->viewport()->width());
        };
        // QTRY waits for the layout to settle, and the message is rebuilt from the state at the
        // moment of failure.
        QTRY_VERIFY2(tableProblem(table, scrolls).isEmpty(), qPrintable(tableProblem(table, scrolls) + QStringLiteral("; ") + widths()));
        QCOMPARE(table->horizontalScrollBar()->maximum() > 0, scrolls);
        int total = 0;
        for (int c = 0; c < table->columnCount(); ++c)
            total += table->columnWidth(c);
        // When nothing scrolls, the columns exactly fill the viewport.
        if (!scrolls)
            QCOMPARE(total, table->viewport()->width());
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem *item = table->item(r, c);
                if (!item)
                    continue;
                // The text within the cell's padding (16 left, 10 right) and the delegate's text margins (3 each side).
                const QVariant own = item->data(Qt::FontRole);
                // An item's own font is completed from the table's font; without one, the table's
                // font is used.
                const QFont font = own.isValid() ? own.value<QFont>().resolve(table->font()) : table->font();
                const QFontMetrics fm(font);
                // The 32 px are 16 + 10 of padding plus 3 + 3 of text margins.
                const bool whole = fm.horizontalAdvance(item->text()) + 32 <= table->columnWidth(c);
                const QString where = QStringLiteral("row %1 column %2 text %3; ").arg(r).arg(c).arg(fm.horizontalAdvance(item->text())) + widths();
                // Every column other than the name must show its text whole and carry no tooltip.
                if (c != kNameColumn) {
                    QVERIFY2(whole, qPrintable(where));
                    QVERIFY2(item->toolTip().isEmpty(), qPrintable(where));
                    continue;
                }
                // A name that is cut short, or that has any tooltip, must have its full text as
                // the tooltip.
                if (!whole || !item->toolTip().isEmpty())
                    QCOMPARE(item->toolTip(), item->text());
                // A cut-short name still shows at least 12 characters before the ellipsis.
                QVERIFY2(whole || shownChars(fm, item->text(), textRoom(table, table->item(r, c), font)) >= 12, qPrintable(where));
                // A table that scrolls cuts nothing more: the name is whole, or as wide as free text gets.
                QVERIFY2(!scrolls || whole || table->columnWidth(c) >= FittedTable::kTextCap, qPrintable(where));
            }
        }
        if (longName && !scrolls)
            QVERIFY(table->columnWidth(kNameColumn) < table->viewport()->width() / 2);
    }

    // A column of free text gives way down to 12 characters before the ellipsis, in the font its cells are
    // drawn in (the table's own, or a heavier one of their own), at every width: below that the table scrolls.
    void theFreeTextFloorKeepsTwelveCharacters_data()
    {
        QTest::addColumn<int>("weight"); // 0: the table's own font
        QTest::newRow("the table's font") << 0;
        QTest::newRow("medium") << int(QFont::Medium);
        QTest::newRow("bold") << int(QFont::Bold);
    }
    void theFreeTextFloorKeepsTwelveCharacters()
    {
        QFETCH(int, weight);
        QWidget window;
        window.resize(900, 300);
        // A bare two-column table outside the shell; only its first column is free text.
        auto *table = new FittedTable(2, &window);
        table->setHorizontalHeaderLabels({QStringLiteral("Supplier"), QStringLiteral("Reference")});
        table->setFreeTextColumns({true, false});
        table->setRowCount(2);
        for (int r = 0; r < 2; ++r) {
            auto *name = new QTableWidgetItem(QStringLiteral("Highland Dairy Farmers Cooperative Society"));
            if (weight)
                name->setFont(theme().font(14, QFont::Weight(weight)));
            table->setItem(r, 0, name);
            table->setItem(r, 1, new QTableWidgetItem(QStringLiteral("PO-2026-000000123456")));
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The table is measured again once the window is shown and the fonts are set.
        table->remeasure();
        QTableWidgetItem *name = table->item(0, 0);
        const QVariant own = name->data(Qt::FontRole);
        const QFont font = own.isValid() ? own.value<QFont>().resolve(table->font()) : table->font();
        const QFontMetrics drawn(font);
        int cut = 0;
        // The sweep covers 351 widths, from 200 to 900 px in steps of 2.
        for (int width = 200; width <= 900; width += 2) {
            table->resize(width, table->height());
            const bool scrolls = table->horizontalScrollBar()->maximum() > 0;
            const int room = textRoom(table, name, font);
            // Widths where the table does not scroll yet the name does not fit are counted as cut.
            if (!scrolls && room < drawn.horizontalAdvance(name->text()))
                ++cut;
            const int shown = shownChars(drawn, name->text(), room);
            // At every width that does not scroll, at least 12 characters of the name must show.
            QVERIFY2(scrolls || shown >= 12, qPrintable(QStringLiteral("%1 wide: %2 characters of the name shown in %3")
                                                             .arg(width).arg(shown).arg(room)));
        }
        QVERIFY(cut > 0); // the name did give way
    }

    // A cut-short cell's tooltip goes when the window is resized: the cell may show its text whole now.
    void anElidedCellsTooltipHidesOnResize()
    {
        // 300 wide characters cannot fit at 1280, so the name is certain to be cut and to carry a
        // tooltip.
        const QString name = QString(300, QLatin1Char('W'));
        QTableWidget *table = openTableProbe(1280, 720, name);
        QVERIFY(table);
        QTRY_COMPARE(table->item(0, kNameColumn)->toolTip(), name);
        const QRect cell = table->visualItemRect(table->item(0, kNameColumn));
        // A tooltip help event sent to the viewport at the cell's centre makes the tooltip appear
        // as if the pointer rested there.
        QHelpEvent help(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(table->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), name);
        // Even a small resize must hide the tooltip.
        m_app->resize(1200, 720);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void listPagesFitANarrowWindow_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("farmers") << "/manager/farmers";
        QTest::newRow("staff") << "/manager/staff";
        QTest::newRow("routes") << "/manager/logistics/routes";
        QTest::newRow("riders") << "/manager/logistics/riders";
        QTest::newRow("purchase orders") << "/manager/inventory/purchase-orders";
    }

    // At 600 wide with the side bar docked, a list page keeps its header's add button whole (under the titles
    // when it does not fit beside them) and its table card and pager inside the page's width.
    void listPagesFitANarrowWindow()
    {
        QFETCH(QString, location);
        m_app->resize(600, 720);
        // Signs in as account 1, the backend's first manager.
        signIn(QStringLiteral("manager"), 1);
        QTRY_VERIFY(shell());
        Router::instance().push(location);
        QVERIFY(!shell()->isNarrow());
        QVERIFY(shell()->sideBar()->isVisible());
        // The first visible widget with that name in the outlet, skipping hidden widgets that
        // share it.
        const auto visible = [this](const QString &name) -> QWidget * {
            if (!shell())
                return nullptr;
            for (QWidget *w : shell()->outlet()->findChildren<QWidget *>(name))
                if (w->isVisible())
                    return w;
            return nullptr;
        };
        // Waits until the table has rows, so the layout includes real data.
        QTRY_VERIFY(visible(QStringLiteral("dataTable")) && static_cast<QTableWidget *>(visible(QStringLiteral("dataTable")))->rowCount() > 0);
        auto *scroll = static_cast<QScrollArea *>(visible(QStringLiteral("pageScroll")));
        QVERIFY(scroll);
        QWidget *view = scroll->viewport();
        // The page's visible area, in window coordinates, that every widget must stay inside.
        const int left = view->mapTo(m_app, QPoint(0, 0)).x();
        const int right = left + view->width();
        QWidget *add = visible(QStringLiteral("addButton"));
        QVERIFY(add);
        QVERIFY(add->width() >= add->sizeHint().width());
        QStringList names = {QStringLiteral("addButton"), QStringLiteral("tableCard"), QStringLiteral("dataTable")};
        // The pager is checked only when the page shows it.
        if (visible(QStringLiteral("pager")))
            names << QStringLiteral("pager") << QStringLiteral("pagerNext");
        for (const QString &name : names) {
            QWidget *w = visible(name);
            QVERIFY2(w, qPrintable(name));
            const auto inside = [&] {
                const int x = w->mapTo(m_app, QPoint(0, 0)).x();
                return x >= left && x + w->width() <= right;
            };
            // This `x` is taken once and used only in the failure message; `inside` measures again
            // on every retry.
            const int x = w->mapTo(m_app, QPoint(0, 0)).x();
            QTRY_VERIFY2(inside(), qPrintable(QStringLiteral("%1 lies at %2..%3, the page at %4..%5").arg(name).arg(x).arg(x + w->width()).arg(left).arg(right)));
        }
    }

    void rowActionsStayInViewAndAct_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QSize>("size");
        const QList<std::pair<const char *, const char *>> pages = {
            {"manager", "/manager/inventory/purchase-orders"},
            {"manager", "/manager/staff"},
            {"manager", "/manager/farmers"},
            {"manager", "/manager/logistics/routes"},
            {"manager", "/manager/logistics/centers"},
            {"manager", "/manager/logistics/riders"},
            {"manager", "/manager/inventory/products"},
            {"manager", "/manager/inventory/suppliers"},
            {"manager", "/manager/inventory/requests"},
            {"farmer", "/farmer/inventory"},
        };
        // Each page is checked at both sizes, 20 rows in all, named like "/manager/staff
        // 1280x720".
        for (const QSize size : {QSize(1280, 720), QSize(1024, 768)})
            for (const auto &[type, location] : pages)
                QTest::addRow("%s %dx%d", location, size.width(), size.height()) << type << location << size;
    }

    // Every table with row actions, in the shell with the side bar docked and long amounts: the action column
    // lies whole inside the table's viewport wherever the table is scrolled sideways, nothing lies over its
    // buttons, and a click where the first row's action shows acts (a pending purchase order is fulfilled).
    void rowActionsStayInViewAndAct()
    {
        QFETCH(QString, type);
        QFETCH(QString, location);
        QFETCH(QSize, size);
        devserver::DevData &data = m_backend->server().data();
        const devserver::DevData saved = data;
        // The backend's data is copied and restored when the test leaves, even when a check fails
        // and returns early.
        const auto restore = qScopeGuard([&data, saved] { data = saved; });
        lengthenAmounts(data);
        m_app->resize(size);
        qint64 account = 0;
        for (const devserver::Account &a : data.accounts)
            if (!account && a.userType == type)
                account = a.id;
        signIn(type, int(account));
        QTRY_VERIFY(shell());
        Router::instance().push(location);
        QVERIFY(!shell()->isNarrow() && shell()->sideBar()->isVisible());
        // The first visible `dataTable` that has rows, looked up again on each call.
        const auto table = [this]() -> QTableWidget * {
            for (QTableWidget *t : shell()->outlet()->findChildren<QTableWidget *>(QStringLiteral("dataTable")))
                if (t->isVisible() && t->rowCount() > 0)
                    return t;
            return nullptr;
        };
        QTRY_VERIFY(table());
        QTableWidget *shown = table();
        int actions = -1;
        for (int c = 0; c < shown->columnCount(); ++c)
            if (shown->horizontalHeaderItem(c)->text() == QLatin1String("Actions"))
                actions = c;
        QVERIFY(actions >= 0);
        // The action buttons of each row.
        const auto buttons = [shown, actions](int row) {
            QWidget *cell = shown->cellWidget(row, actions);
            return cell ? cell->findChildren<QAbstractButton *>() : QList<QAbstractButton *>();
        };
        QTRY_VERIFY(!buttons(0).isEmpty());
        QScrollBar *bar = shown->horizontalScrollBar();
        if (location.endsWith(QLatin1String("purchase-orders")))
            QTRY_VERIFY(bar->maximum() > 0); // the case the long amounts are for

        // The last position checked is 0, so the click below happens with the table unscrolled.
        for (const int at : {bar->maximum() / 2, bar->maximum(), 0}) {
            bar->setValue(at);
            const QString where = QStringLiteral("scrolled to %1 of %2: ").arg(at).arg(bar->maximum());
            for (int r = 0; r < shown->rowCount(); ++r) {
                for (QAbstractButton *b : buttons(r))
                    QTRY_VERIFY2(actionProblem(shown, b).isEmpty(), qPrintable(where + QStringLiteral("row %1: ").arg(r) + actionProblem(shown, b)));
                QTRY_VERIFY2(actionCellProblem(shown, actions, r).isEmpty(), qPrintable(where + actionCellProblem(shown, actions, r)));
            }
        }

        // A click where the first row's first action shows.
        QAbstractButton *first = nullptr;
        // The first enabled button that is shown in the window and has nothing over it.
        for (int r = 0; r < shown->rowCount() && !first; ++r)
            for (QAbstractButton *b : buttons(r))
                if (!first && b->isEnabled() && shownAt(b, b->rect().center()) && actionProblem(shown, b).isEmpty())
                    first = b;
        QVERIFY(first);
        const QPoint centre = first->mapTo(m_app, first->rect().center());
        QWidget *hit = m_app->childAt(centre);
        // The click goes to whatever widget lies under the button's centre, so anything covering
        // the button would receive it instead.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(m_app, centre));
        // A working action either opens a dialog or leaves the page.
        QTRY_VERIFY(DialogHost::current()->topmost() || Router::instance().location() != location);
        if (location.endsWith(QLatin1String("purchase-orders"))) {
            // The pending order is the first one after `lengthenAmounts`; its first action asks
            // for confirmation.
            const qint64 pending = data.inventory.orders.first().id;
            const auto confirm = [] {
                DialogRoute *top = DialogHost::current()->topmost();
                return top ? findNamed<QAbstractButton>(top->content(), QStringLiteral("confirmDelete")) : nullptr;
            };
            QTRY_VERIFY(confirm());
            const QString fulfil = QStringLiteral("/api/staff/manager/purchase-orders/%1/fulfill").arg(pending);
            const qsizetype before = m_backend->server().requests(QStringLiteral("POST"), fulfil).size();
            confirm()->click();
            // Confirming sends one more POST to the fulfil path, and the backend then marks the
            // order fulfilled.
            QTRY_COMPARE(m_backend->server().requests(QStringLiteral("POST"), fulfil).size(), before + 1);
            QTRY_COMPARE(data.inventory.orders.first().status, QStringLiteral("fulfilled"));
        }
        // Closes at most four open dialogs, so the next test starts without any.
        for (int i = 0; i < 4 && DialogHost::current()->topmost(); ++i)
            DialogHost::back();
        QTRY_VERIFY(!DialogHost::current()->topmost());
    }

    void returningToAPageStartsAFreshController()
    {
        // Registers a factory, so a probe is made only when a page first looks one up.
        Registry::instance().lazyPut<ScopedProbe>([] { return std::make_unique<ScopedProbe>(); });
        QList<RouteDef> routes = AppPages::routes();
        routes.append({kProbePage, probePage});
        Router::instance().install(routes);
        // Counters are reset so the serials below start at 1.
        ScopedProbe::started = ScopedProbe::closed = 0;

        signIn(QStringLiteral("manager"));
        QTRY_VERIFY(shell());
        Router::instance().push(kProbePage);
        QCOMPARE(shell()->outlet()->page()->property("serial").toInt(), 1);
        Router::instance().push(QStringLiteral("/manager/dashboard"));
        // Leaving the probe page closes its probe and leaves no instance registered.
        QCOMPARE(ScopedProbe::closed, 1);
        QVERIFY(!Registry::instance().hasInstance<ScopedProbe>());
        Router::instance().push(kProbePage);
        // Coming back makes a new probe, with serial 2.
        QCOMPARE(shell()->outlet()->page()->property("serial").toInt(), 2);
        QCOMPARE(ScopedProbe::started, 2);

        // The default routes are reinstalled here as well as in `cleanup`.
        Router::instance().install(AppPages::routes());
    }

    void pointerActivityCountsOnTheShellOnly()
    {
        signIn(QStringLiteral("manager"), 1);
        QTRY_VERIFY(shell());
        Router::instance().push(QStringLiteral("/manager/inventory/purchase-orders"));
        auto *session = Registry::instance().find<SessionManager>();
        QSignalSpy activity(session, &SessionManager::activityRecorded);
        QWidget *page = shell()->outlet()->page();
        QTest::mouseMove(page, QPoint(40, 40));
        QTest::mouseMove(page, QPoint(60, 80));
        // Pointer moves over the page count as activity.
        QTRY_VERIFY(activity.count() > 0);
        QTest::mouseMove(shell()->sideBar(), QPoint(20, 300));
        QTest::mouseMove(findNamed<QWidget>(shell(), QStringLiteral("appBarTitle")), QPoint(5, 5));

        // A tap that no control claims counts; pointer events on a dialog layer do not.
        QTRY_VERIFY(findNamed<QWidget>(page, QStringLiteral("countLine")));
        activity.clear();
        // A click on a plain line that no control handles still counts as activity.
        QTest::mouseClick(findNamed<QWidget>(page, QStringLiteral("countLine")), Qt::LeftButton);
        QVERIFY(activity.count() > 0);
        DialogUtils::showLogoutConfirmationDialog();
        QTRY_VERIFY(DialogHost::current()->topmost());
        QWidget *dialog = DialogHost::current()->topmost()->content();
        activity.clear();
        QTest::mouseMove(dialog, QPoint(30, 30));
        QTest::mouseMove(dialog, QPoint(50, 60));
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        // The 50 ms wait gives any queued signal time to arrive before the count is checked.
        QTest::qWait(50);
        QCOMPARE(activity.count(), 0);
        DialogHost::back();
        QTRY_VERIFY(!findNamed<QWidget>(m_app, QStringLiteral("logoutDialog"))); // faded out
    }

    void logoutFromTheAvatarMenu()
    {
        signIn(QStringLiteral("manager"));
        QTRY_VERIFY(shell());
        Router::instance().push(QStringLiteral("/manager/farmers"));
        QTest::mouseClick(findNamed<QAbstractButton>(shell(), QStringLiteral("profileButton")), Qt::LeftButton);
        QMenu *menu = shell()->appBar()->profileMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QStringList values;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                values << a->data().toString() + QLatin1Char('=') + a->text();
        // The menu holds exactly two entries besides separators: profile and logout, each stored
        // as data=text.
        QCOMPARE(values.join(QLatin1Char(',')), QStringLiteral("profile=My Profile,logout=Logout"));
        findNamed<QAction>(menu, QStringLiteral("logoutAction"))->trigger();
        // Choosing an entry closes the menu before the confirmation dialog appears.
        QVERIFY(!menu->isVisible());
        QTRY_VERIFY(DialogHost::current()->topmost());
        auto *confirm = findNamed<QWidget>(DialogHost::current()->topmost()->content(), QStringLiteral("logoutConfirm"));
        QVERIFY(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_VERIFY(!m_auth->isLoggedIn());
        // Logging out moves the location to /login, and the shell is then torn down.
        QCOMPARE(Router::instance().location(), QStringLiteral("/login"));
        QTRY_VERIFY(!shell());

        // Signing in again opens the home page, not the page left behind.
        signIn(QStringLiteral("manager"));
        QTRY_VERIFY(shell());
        // The home page opens with the dashboard selected in the side bar, not the farmers page
        // that was open before logging out.
        QCOMPARE(shownTitle(), QStringLiteral("managerDashboardScreen"));
        QCOMPARE(m_nav->activeRoute(), QStringLiteral("/manager/dashboard"));
        QVERIFY(shell()->sideBar()->item(QStringLiteral("/manager/dashboard"))->isSelected());
    }
};

ZEMBORA_TEST_MAIN(TestShell)
#include "test_shell.moc"
