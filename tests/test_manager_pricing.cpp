/*
 * Exercises the manager pricing controller, its desktop and mobile screens and the update-price
 * dialog against a local development server. init() builds a fresh backend, a recording presenter,
 * an emptied registry holding a signed-in manager session, and a route scope; cleanup() releases
 * them in a fixed order. Controller tests start the controller through the registry, often waiting
 * until its first five history rows and the current price have arrived, then script the server
 * with faults for error statuses, dropped connections or late answers. Screen tests embed the
 * screen in a shown window with a dialog host and look children up by object name to check what is
 * visible. The connectivity checker is swapped for a manual one, online at start, for the whole
 * run.
 */
#include <QCalendarWidget>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "button_shape.h"
#include "controllers/auth_controller.h"
#include "controllers/manager/manager_pricing_controller.h"
#include "dev_server.h"
#include "platform/connectivity_checker.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "recording_presenter.h"
#include "screens/manager/pricing/manager_pricing_desktop.h"
#include "screens/manager/pricing/manager_pricing_mobile.h"
#include "screens/manager/pricing/manager_pricing_screen.h"
#include "screens/manager/pricing/update_price_dialog.h"
#include "task_outcome.h"
#include "test_support.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/responsive_dialog_wrapper.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

using namespace zembora;
using zembora::test::findNamed;
using zembora::test::start;

namespace {

// History endpoint; every GET and POST the tests inspect or fault for the price list goes to this
// path.
const QString kPrices = QStringLiteral("/api/staff/manager/milk-prices");
// Current-price endpoint, faulted separately so the price card and the history can fail
// independently.
const QString kCurrent = QStringLiteral("/api/staff/manager/milk-prices/current");

// Lets JSON be written in C literals with single quotes, e.g. "{'a':1}" becomes {"a":1}; every
// apostrophe is replaced, so a message containing one cannot be written through this helper.
QByteArray body(const char *json)
{
    return QByteArray(json).replace('\'', '"');
}

// Renders each row's price_per_litre with QString::number, so 50.0 reads "50" and 47.5 reads
// "47.5"; a row without the field reads "0".
QStringList prices(const QList<QJsonObject> &rows)
{
    QStringList out;
    for (const QJsonObject &r : rows)
        out.append(QString::number(r.value(QLatin1String("price_per_litre")).toDouble()));
    return out;
}

} // namespace

// Each slot runs between init() and cleanup(), so no backend, controller, window or dialog
// survives from one test into the next.
class TestManagerPricing : public QObject {
    Q_OBJECT

    ManualConnectivityChecker m_online{true};
    // Development server wrapper; its request log and faults are what most assertions read and
    // set.
    std::unique_ptr<test::DevBackend> m_backend;
    // Records the messages the app shows, so tests can count error and success dialogs without
    // real windows.
    std::unique_ptr<test::RecordingPresenter> m_presenter;
    std::unique_ptr<RouteScope> m_scope;
    // Owns the window a screen test builds; resetting it destroys the screen, its dialog host and
    // any open dialog.
    std::unique_ptr<QWidget> m_window;

    devserver::DevServer &server() { return m_backend->server(); }
    QList<devserver::Request> historyRequests() { return server().requests(QStringLiteral("GET"), kPrices); }
    // Uses last(), so it must only be called after at least one history GET has been recorded.
    QString lastHistoryQuery() { return historyRequests().last().query.query(); }

    // Registers a factory for the controller and looks it up; the tests then only wait, so they
    // rely on the controller starting its own history and current-price loads once it exists.
    ManagerPricingController *startController()
    {
        Registry &r = Registry::instance();
        r.lazyPut<ManagerPricingController>([] { return std::make_unique<ManagerPricingController>(); });
        return r.find<ManagerPricingController>();
    }

    // Page one at the default size holds five rows, so the wait ends only when the first history
    // page and the current price have both arrived and neither flag is still set.
    ManagerPricingController *loadedController()
    {
        ManagerPricingController *c = startController();
        // QTRY macros return from the enclosing function on failure, which needs a void function;
        // the lambda lets this pointer-returning helper use one.
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(c->priceHistory().size() == 5 && !c->isLoadingHistory() && c->currentPrice()
                                         && !c->isLoadingCurrent(),
                                     20000);
        }();
        return c;
    }

    // Zero margins give the screen the window's full width, which decides the desktop or mobile
    // layout; the window is shown so isVisible() checks mean something.
    ManagerPricingScreen *openScreen(int width, int height = 800)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(width, height);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *screen = new ManagerPricingScreen();
        layout->addWidget(screen);
        // Parented to the window so dialogs opened by the screen or by UpdatePriceDialog::open()
        // have a host and are destroyed with it.
        new DialogHost(m_window.get());
        m_window->show();
        return screen;
    }

    // Looks the dialog up by object name in the current host's window; the result can be null,
    // which some tests verify before use.
    UpdatePriceDialog *openDialog()
    {
        UpdatePriceDialog::open();
        return findNamed<UpdatePriceDialog>(DialogHost::current()->window(), QStringLiteral("updatePriceDialog"));
    }

    // POSTs to the history path are how a new price is sent.
    QList<devserver::Request> posts() { return server().requests(QStringLiteral("POST"), kPrices); }

private slots:
    // The checker is a member, so it is unregistered in cleanupTestCase() before the test object
    // and the member are destroyed.
    void initTestCase() { ConnectivityChecker::setInstance(&m_online); }
    void cleanupTestCase() { ConnectivityChecker::setInstance(nullptr); }

    // Each test gets a new server and an empty registry, so request logs, faults and cached
    // controllers never leak between tests.
    void init()
    {
        m_backend = std::make_unique<test::DevBackend>();
        m_presenter = std::make_unique<test::RecordingPresenter>();
        Registry::instance().clear();
        auto *auth = Registry::instance().put(std::make_unique<AuthController>());
        User user;
        user.id = 1;
        user.name = QStringLiteral("Grace Wanjiru");
        user.userType = QStringLiteral("manager");
        // The token carries subject 1 and expires an hour from now, long enough for any test's
        // 20-second waits.
        const QJsonObject claims{{"sub", 1}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
        auth->setSession(user, QString::fromLatin1(server().makeToken(claims)));
        // Created after the session is set, so it exists with a signed-in manager.
        m_scope = std::make_unique<RouteScope>();
    }

    // The window goes first, taking the screen and dialogs with it, then the scope and registry,
    // and the backend last.
    void cleanup()
    {
        m_window.reset();
        m_scope.reset();
        Registry::instance().clear();
        m_presenter.reset();
        m_backend.reset();
    }

    // --- controller ----------------------------------------------------------------------------------

    void entryLoadsPageOneOfFive()
    {
        // Twelve items at five per page give three pages (5, 5, 2), and the newest row is the
        // current price of 50.
        ManagerPricingController *c = loadedController();
        QCOMPARE(historyRequests().size(), 1);
        QCOMPARE(lastHistoryQuery(), QStringLiteral("page=1&limit=5"));
        QCOMPARE(server().requests(QStringLiteral("GET"), kCurrent).size(), 1);
        QCOMPARE(c->currentPrice()->value(QLatin1String("price_per_litre")).toDouble(), 50.0);
        // Exactly one history and one current-price request are expected, so starting loads
        // nothing twice.
        QCOMPARE(c->currentPage(), 1);
        QCOMPARE(c->totalPages(), 3);
        QCOMPARE(c->totalItems(), 12);
        QCOMPARE(prices(c->priceHistory()), QStringList({"50", "47.5", "46", "45", "43.5"}));
    }

    // Pages 0 and 4 fall outside 1..3 and send no request, so the log still holds only the first
    // load.
    void chosenPageReplacesTheRows()
    {
        ManagerPricingController *c = loadedController();
        c->fetchPage(0);
        c->fetchPage(4);
        QCOMPARE(historyRequests().size(), 1);
        // Page three holds items 11 and 12, so the rows are replaced by just two rather than
        // appended.
        c->fetchPage(3);
        QTRY_COMPARE_WITH_TIMEOUT(c->currentPage(), 3, 20000);
        QTRY_VERIFY(!c->isLoadingHistory());
        QCOMPARE(lastHistoryQuery(), QStringLiteral("page=3&limit=5"));
        QCOMPARE(prices(c->priceHistory()), QStringList({"38.5", "38"}));
    }

    // Changing the size from page two starts again at page one: with 20 per page all 12 items fit,
    // giving one page.
    void rowsPerPageRestartsAtPageOne()
    {
        ManagerPricingController *c = loadedController();
        c->fetchPage(2);
        QTRY_COMPARE_WITH_TIMEOUT(c->currentPage(), 2, 20000);
        QTRY_VERIFY(!c->isLoadingHistory());
        c->setPageSize(20);
        QTRY_VERIFY_WITH_TIMEOUT(c->priceHistory().size() == 12 && !c->isLoadingHistory(), 20000);
        QCOMPARE(lastHistoryQuery(), QStringLiteral("page=1&limit=20"));
        QCOMPARE(c->currentPage(), 1);
        QCOMPARE(c->pageSize(), 20);
        QCOMPARE(c->totalPages(), 1);
    }

    // Accepted history reply shapes: without pagination the list length gives the totals (two
    // rows, one page, two items); with no data at all the controller shows zero rows on one page.
    void historyReplyShapes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<int>("totalItems");
        QTest::newRow("no pagination") << body("{'data':[{'price_per_litre':50},{'price_per_litre':45}]}") << 2 << 1 << 2;
        QTest::newRow("nested one level") << body("{'success':true,'data':{'data':[{'price_per_litre':50}],"
                                                  "'pagination':{'totalPages':4,'totalItems':17}}}")
                                          << 1 << 4 << 17;
        QTest::newRow("pagination beside the list") << body("{'data':[{'price_per_litre':50}],"
                                                            "'pagination':{'totalPages':4,'totalItems':17}}")
                                                    << 1 << 4 << 17;
        QTest::newRow("no data") << body("{'success':true}") << 0 << 1 << 0;
    }
    // The fault is installed before the controller exists, so its first history request gets the
    // scripted reply; no dialog may open for any accepted shape.
    void historyReplyShapes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, rows);
        QFETCH(int, totalPages);
        QFETCH(int, totalItems);
        server().setFault(kPrices, {devserver::Fault::Status, 200, reply, 0, 1});
        ManagerPricingController *c = startController();
        QTRY_VERIFY_WITH_TIMEOUT(!historyRequests().isEmpty() && !c->isLoadingHistory(), 20000);
        QCOMPARE(c->priceHistory().size(), rows);
        QCOMPARE(c->totalPages(), totalPages);
        QCOMPARE(c->totalItems(), totalItems);
        QCOMPARE(m_presenter->shown.size(), 0);
    }

    // Each row's reply must surface as an error dialog whose text prefixes the controller's
    // wording to the reason.
    void malformedHistoryIsAnError_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("rows not a list") << body("{'data':'none'}") << "Failed to fetch price history: The server's answer could not be read.";
        QTest::newRow("totals not integers") << body("{'data':[],'pagination':{'totalPages':'3'}}")
                                             << "Failed to fetch price history: The server's answer could not be read.";
        QTest::newRow("server error") << body("{'message':'Database unavailable'}")
                                      << "Failed to fetch price history: Exception: Database unavailable";
    }
    void malformedHistoryIsAnError()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        ManagerPricingController *c = loadedController();
        // Only the "server error" row answers 500; the others answer 200 with an unreadable body,
        // showing that a success status with a bad shape is still an error.
        const int status = QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("server error") ? 500 : 200;
        server().setFault(kPrices, {devserver::Fault::Status, status, reply, 0, 1});
        // The failure is provoked on a later page so the check below can see that page one and its
        // five rows were kept.
        c->fetchPage(2);
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
        QCOMPARE(m_presenter->lastMessage(), message);
        // The flag is cleared without waiting for the dialog; the page and rows stay.
        QTRY_VERIFY(!c->isLoadingHistory());
        QCOMPARE(c->currentPage(), 1);
        QCOMPARE(c->priceHistory().size(), 5);
    }

    // The log is cleared after the first load so the reload requests counted below come only from
    // the new price.
    void newPriceIsSentThenBothReload()
    {
        ManagerPricingController *c = loadedController();
        server().clearLog();
        auto sent = start(c->setNewPrice(QStringLiteral("2025-07-01"), 52.5));
        QTRY_VERIFY_WITH_TIMEOUT(sent->done, 20000);
        QCOMPARE(sent->value, std::optional<bool>(true));
        QCOMPARE(posts().size(), 1);
        // Compared byte for byte, so key order and number formatting of the POST body are both
        // fixed.
        QCOMPARE(posts().first().body, QByteArray(R"({"price_per_litre":52.5,"effective_from":"2025-07-01"})"));
        QTRY_VERIFY_WITH_TIMEOUT(!server().requests(QStringLiteral("GET"), kCurrent).isEmpty() && !historyRequests().isEmpty(),
                                 20000);
        // After a new price the history goes back to page one at the current size.
        QCOMPARE(lastHistoryQuery(), QStringLiteral("page=1&limit=5"));
        QTRY_COMPARE_WITH_TIMEOUT(c->currentPrice()->value(QLatin1String("price_per_litre")).toDouble(), 52.5, 20000);
        // The server now holds 13 prices, one more than the 12 at start.
        QTRY_COMPARE(c->totalItems(), 13);
        // The controller itself shows no success message; the dialog test checks that one.
        QCOMPARE(m_presenter->shown.size(), 0);
    }

    void failedNewPriceShowsTheWrappedError()
    {
        ManagerPricingController *c = loadedController();
        // A 422 with an empty body yields the generic validation text, wrapped as "Failed to set
        // new price: Exception: ...".
        server().setFault(kPrices, {devserver::Fault::Status, 422, body("{}"), 0, 1});
        auto sent = start(c->setNewPrice(QStringLiteral("2025-07-01"), 52.5));
        QTRY_VERIFY_WITH_TIMEOUT(sent->done, 20000);
        QCOMPARE(sent->value, std::optional<bool>(false));
        QCOMPARE(m_presenter->lastMessage(),
                 QStringLiteral("Failed to set new price: Exception: Validation error. Please review your input."));
    }

    // fetchNextPage appends: after the retry page two brings the rows to 10, unlike fetchPage,
    // which replaces them (page three gives two).
    void failedNextPageKeepsThePage()
    {
        ManagerPricingController *c = loadedController();
        server().setFault(kPrices, {devserver::Fault::Status, 500, body("{}"), 0, 1});
        c->fetchNextPage();
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
        QTRY_VERIFY(!c->isLoadingHistory());
        QCOMPARE(c->currentPage(), 1);
        QCOMPARE(c->priceHistory().size(), 5);
        // The failed attempt left the page at 1, so the next call asks for page 2 again.
        c->fetchNextPage();
        QTRY_COMPARE_WITH_TIMEOUT(c->currentPage(), 2, 20000);
        QTRY_VERIFY(!c->isLoadingHistory());
        QCOMPARE(lastHistoryQuery(), QStringLiteral("page=2&limit=5"));
        QCOMPARE(c->priceHistory().size(), 10);
    }

    // The fault answers the next history request late, so the page-three request is still pending
    // while a newer one overtakes it.
    void supersededHistoryReplyIsDropped()
    {
        ManagerPricingController *c = loadedController();
        server().setFault(kPrices, {devserver::Fault::None, 0, {}, 1200, 1});
        c->fetchPage(3); // answered late
        // Waiting for two requests ensures the late one is actually in flight before the page size
        // changes.
        QTRY_COMPARE_WITH_TIMEOUT(historyRequests().size(), 2, 20000);
        c->setPageSize(10);
        QTRY_VERIFY_WITH_TIMEOUT(c->priceHistory().size() == 10 && !c->isLoadingHistory(), 20000);
        // The spies are attached only after the newer load finished, so any signal they catch can
        // only come from the late reply.
        QSignalSpy rows(c, &ManagerPricingController::priceHistoryChanged);
        QSignalSpy busy(c, &ManagerPricingController::isLoadingHistoryChanged);
        // 1500 ms outlasts the 1200 ms delay of the late answer.
        QTest::qWait(1500); // the late page 3 arrives meanwhile and must change nothing
        QCOMPARE(rows.size(), 0);
        QCOMPARE(busy.size(), 0);
        QCOMPARE(c->currentPage(), 1);
        QCOMPARE(c->priceHistory().size(), 10);
    }

    // No current price in an answer that loaded shows the placeholder price; a refused or failed load of
    // it shows its failure on the card instead (never a price of 0). Either way no dialog opens and the
    // price form stays at hand.
    void missingCurrentPriceIsOnlyLogged_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure"); // empty: the placeholder price shows
        QTest::newRow("none in the answer") << 200 << body("{'success':true,'data':null}") << QString();
        QTest::newRow("refused") << 404 << body("{'message':'No active milk price has been set'}")
                                 << QStringLiteral("No active milk price has been set");
    }
    void missingCurrentPriceIsOnlyLogged()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        // Only the current-price path is faulted; the history loads normally.
        server().setFault(kCurrent, {devserver::Fault::Status, status, answer, 0, -1});
        ManagerPricingScreen *screen = openScreen(1280);
        ManagerPricingController *c = screen->controller();
        QTRY_VERIFY_WITH_TIMEOUT(!server().requests(QStringLiteral("GET"), kCurrent).isEmpty() && !c->isLoadingCurrent(), 20000);
        QVERIFY(!c->currentPrice().has_value());
        QCOMPARE(m_presenter->shown.size(), 0);
        // A loaded answer without a price is not a failure; only a refused load shows the failure
        // on the card.
        QCOMPARE(c->showsCurrentPriceFailure(), !failure.isEmpty());
        QCOMPARE(findNamed<QWidget>(screen, QStringLiteral("currentPriceValue"))->isVisible(), failure.isEmpty());
        QCOMPARE(findNamed<QWidget>(screen, QStringLiteral("currentPriceFailed"))->isVisible(), !failure.isEmpty());
        if (failure.isEmpty()) {
            // The placeholder shows two decimals while a real price shows as stored, e.g. "KES
            // 50".
            QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("currentPriceValue"))->plainText(), QStringLiteral("KES 0.00"));
            QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("currentPriceEffective"))->plainText(),
                     QStringLiteral("Effective from: N/A"));
        } else {
            QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("currentPriceFailedText"))->plainText(), failure);
        }
        QVERIFY(findNamed<QWidget>(screen, QStringLiteral("updatePriceButton"))->isVisible());
        QVERIFY(findNamed<QWidget>(screen, QStringLiteral("updatePriceButton"))->isEnabled());
    }

    // Failed loads of the price and the history (an error status, a dropped connection, no network) show
    // their failures, not a price of 0 and "No Price History", and no pager; both load again once the
    // server is back. A history that loaded empty keeps "No Price History".
    void failedLoadsShowTheFailure_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        for (int width : {400, 1280}) {
            const QByteArray w = QByteArray::number(width);
            QTest::newRow(w + " 500") << width << "500" << "Prices are being audited.";
            QTest::newRow(w + " dropped") << width << "drop" << "No connection to the server.";
            QTest::newRow(w + " offline") << width << "offline" << "No connection to the server.";
        }
    }
    void failedLoadsShowTheFailure()
    {
        QFETCH(int, width);
        QFETCH(QString, fault);
        QFETCH(QString, text);
        // The same fault is set on both paths so the card and the history fail together.
        for (const QString &path : {kCurrent, kPrices}) {
            if (fault == QLatin1String("500"))
                server().setFault(path, {devserver::Fault::Status, 500, body("{'message':'Prices are being audited.'}"), 0, -1});
            else if (fault == QLatin1String("drop"))
                server().setFault(path, {devserver::Fault::Drop, 0, {}, 0, -1});
        }
        // The offline row scripts no server fault; only the checker reports no network.
        const bool online = fault != QLatin1String("offline");
        m_online.setOnline(online);
        ManagerPricingScreen *screen = openScreen(width, 800);
        ManagerPricingController *c = screen->controller();
        const auto shown = [screen](const char *name) {
            QWidget *found = findNamed<QWidget>(screen, QLatin1String(name));
            return found && found->isVisible();
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown("currentPriceFailed") && shown("failedState"), 20000);
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("currentPriceFailedText"))->plainText(), text);
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("failedText"))->plainText(), text);
        QVERIFY(!shown("currentPriceValue"));
        QVERIFY(!shown("currentPriceEffective"));
        QVERIFY(!shown("historyEmpty"));
        QVERIFY(!shown("priceHistoryPager"));
        QVERIFY(shown("currentPriceRetryButton") && shown("retryButton"));

        // Switching the checker off then on gives every row a transition to online; the reloads
        // that follow show both parts recover.
        server().clearFaults();
        if (online)
            m_online.setOnline(false);
        m_online.setOnline(true);
        // The narrow list may go on to page 2 once its loader shows.
        QTRY_VERIFY_WITH_TIMEOUT(c->currentPrice() && c->priceHistory().size() >= 5 && !c->isLoadingHistory(), 20000);
        QTRY_VERIFY(shown("currentPriceValue") && !shown("currentPriceFailed") && !shown("failedState"));
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("currentPriceValue"))->plainText(), QStringLiteral("KES 50"));

        // A history that loads empty shows its placeholder.
        server().setFault(kPrices, {devserver::Fault::Status, 200,
                                    body("{'data':[],'pagination':{'totalPages':1,'totalItems':0}}"), 0, -1});
        // A manual refresh reloads the history, now answered with an empty list, which must show
        // the empty placeholder rather than the failure.
        ManagerPricingScreen::refresh(c);
        QTRY_VERIFY_WITH_TIMEOUT(c->priceHistory().isEmpty() && !c->isLoadingHistory() && shown("historyEmpty"), 20000);
        QVERIFY(!shown("failedState"));
    }

    // "Retry" on the card loads the price again; "Retry" under the history loads its page 1.
    void retryLoadsAgain()
    {
        // Each path fails only once, so the retries succeed.
        server().setFault(kCurrent, {devserver::Fault::Status, 503, body("{}"), 0, 1});
        server().setFault(kPrices, {devserver::Fault::Status, 503, body("{}"), 0, 1});
        ManagerPricingScreen *screen = openScreen(1280);
        ManagerPricingController *c = screen->controller();
        QTRY_VERIFY_WITH_TIMEOUT(c->showsCurrentPriceFailure() && c->showsHistoryFailure() && !c->isLoadingHistory(), 20000);
        QTest::mouseClick(findNamed<QAbstractButton>(screen, QStringLiteral("currentPriceRetryButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(c->currentPrice().has_value(), 20000);
        // Retrying the card reloads only the price; the history stays failed until its own button
        // is clicked.
        QVERIFY(c->showsHistoryFailure());
        QTest::mouseClick(findNamed<QAbstractButton>(screen, QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(c->priceHistory().size() == 5 && !c->isLoadingHistory(), 20000);
        QCOMPARE(lastHistoryQuery(), QStringLiteral("page=1&limit=5"));
        QTRY_VERIFY(findNamed<QWidget>(screen, QStringLiteral("priceHistoryPager"))->isVisible());
    }

    // --- screens -------------------------------------------------------------------------------------

    void layoutFollowsTheWidth_data()
    {
        // The desktop layout applies from 1025 wide; 1920 is narrow again, so the desktop layout
        // is a band of widths.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("desktop");
        QTest::newRow("phone") << 400 << false;
        QTest::newRow("tablet") << 1024 << false;
        QTest::newRow("desktop from 1025") << 1025 << true;
        QTest::newRow("large desktop is narrow") << 1920 << false;
    }
    void layoutFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, desktop);
        ManagerPricingScreen *screen = openScreen(width);
        QCOMPARE(screen->isDesktopLayout(), desktop);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller()->priceHistory().isEmpty(), 20000);
        // Switching keeps the rows and loads nothing.
        const int requests = int(historyRequests().size());
        // Resizing across the breakpoint switches the layout in place; the request count shows the
        // rows are reused, not reloaded.
        m_window->resize(desktop ? 400 : 1280, 800);
        QTRY_COMPARE(screen->isDesktopLayout(), !desktop);
        QCOMPARE(historyRequests().size(), requests);
    }

    void desktopShowsTheTableAndPager()
    {
        // The current price is scripted as 48 so the card can be told apart from the history's
        // newest row of 50.
        server().setFault(kCurrent, {devserver::Fault::Status, 200,
                                     body("{'data':{'price_per_litre':48,'effective_from':'2025-07-01'}}"), 0, -1});
        ManagerPricingScreen *screen = openScreen(1280);
        auto *table = findNamed<QTableView>(screen, QStringLiteral("priceHistoryTable"));
        QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 5, 20000);
        QTRY_COMPARE(findNamed<TextLabel>(screen, QStringLiteral("currentPriceValue"))->plainText(), QStringLiteral("KES 48"));
        QCOMPARE(findNamed<TextLabel>(screen, QStringLiteral("currentPriceEffective"))->plainText(),
                 QStringLiteral("Effective from: Jul 01, 2025"));
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Price (KES)"));
        QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("50"));
        QCOMPARE(table->model()->index(0, 2).data().toString(), QStringLiteral("-")); // open-ended
        // Twelve characters match "MMM dd, yyyy", e.g. "Jun 05, 2025".
        QCOMPARE(table->model()->index(1, 1).data().toString().length(), 12);    // "MMM dd, yyyy"
        QCOMPARE(table->model()->index(0, 3).data().toString(), QStringLiteral("ACTIVE"));
        auto *pager = findNamed<UnifiedTablePagination>(screen, QStringLiteral("priceHistoryPager"));
        QTRY_VERIFY(pager->isVisible());
        QCOMPARE(pager->values().totalPages, 3);
        // With three pages and page one chosen, the window lists all three pages.
        QCOMPARE(UnifiedTablePagination::pageWindow(1, 3), QList<int>({1, 2, 3}));
    }

    // Twelve items at five per page take three requests (5, 5, 2) before the closing state becomes
    // "end".
    void mobileListAppendsPagesUntilTheEnd()
    {
        ManagerPricingScreen *screen = openScreen(400, 700);
        auto *mobile = qobject_cast<ManagerPricingMobile *>(screen->layoutView());
        QVERIFY(mobile);
        QScrollBar *bar = mobile->list()->verticalScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(mobile->historyCardCount() >= 5, 20000);
        // Scroll to the loader until every page is in.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Scrolling to the bottom on every retry reveals the loader each time new cards
                // push it down.
                bar->setValue(bar->maximum());
                return mobile->historyCardCount() == 12 && mobile->closingState() == QLatin1String("end");
            }(),
            20000);
        QCOMPARE(historyRequests().size(), 3);
        QCOMPARE(lastHistoryQuery(), QStringLiteral("page=3&limit=5"));
        const QList<QWidget *> cards = findNamed<QWidget>(mobile, QStringLiteral("priceHistoryCards"))
                                           ->findChildren<QWidget *>(QStringLiteral("priceHistoryCard"), Qt::FindDirectChildrenOnly);
        // The newest price has no end date, so its card omits the "to" field; the next one has it.
        QVERIFY(!findNamed<QWidget>(cards[0], QStringLiteral("priceCardTo"))); // the open-ended price
        QVERIFY(findNamed<QWidget>(cards[1], QStringLiteral("priceCardTo")));
    }

    // After a failed next page the loader waits for the user: no loop of failing requests and dialogs.
    void mobileLoaderWaitsAfterAFailure()
    {
        ManagerPricingScreen *screen = openScreen(400, 640);
        auto *mobile = qobject_cast<ManagerPricingMobile *>(screen->layoutView());
        ManagerPricingController *c = screen->controller();
        QTRY_VERIFY_WITH_TIMEOUT(mobile->historyCardCount() == 5 && mobile->closingState() == QLatin1String("loader")
                                     && !c->isLoadingHistory(),
                                 20000);
        // Counted once the first page has settled, so the next comparison sees just the single
        // failing request.
        const int before = int(historyRequests().size());
        server().setFault(kPrices, {devserver::Fault::Status, 500, body("{}"), 0, -1});
        QScrollBar *bar = mobile->list()->verticalScrollBar();
        // The new cards' layout may still be pending on a busy machine: scroll once the list can move.
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > bar->value(), 20000);
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
        QTRY_VERIFY(!c->isLoadingHistory());
        // The loader is still in view for 800 ms; exactly one request and one dialog show it does
        // not retry on its own.
        QTest::qWait(800); // the loader is still on screen; it must not ask again by itself
        QCOMPARE(historyRequests().size(), before + 1);
        QCOMPARE(m_presenter->count(QStringLiteral("error")), 1);
        QCOMPARE(c->currentPage(), 1);

        server().clearFaults();
        // Stepping off the bottom and back is the user's scroll that asks again; setting the same
        // maximum would change nothing.
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(c->currentPage(), 2, 20000);
        QTRY_VERIFY(mobile->historyCardCount() >= 10);
    }

    // --- update dialog -------------------------------------------------------------------------------

    void priceIsValidatedBeforeSending_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        // Each value is rejected locally: empty asks for a price, "52,5" shows a decimal comma is
        // not accepted, and "1e999" overflows to infinity.
        QTest::newRow("empty") << "" << "Enter the new price";
        QTest::newRow("letters") << "fifty" << "Must be a number";
        QTest::newRow("decimal comma") << "52,5" << "Must be a number";
        QTest::newRow("not finite") << "1e999" << "Must be a number";
    }
    void priceIsValidatedBeforeSending()
    {
        QFETCH(QString, price);
        QFETCH(QString, message);
        openScreen(1280);
        UpdatePriceDialog *dialog = openDialog();
        QVERIFY(dialog);
        dialog->priceField()->setText(price);
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        QCOMPARE(dialog->priceField()->errorText(), message);
        QVERIFY(!dialog->isSubmitting());
        QVERIFY(dialog->submitButton()->isEnabled());
        // A short wait gives any send a chance to reach the server before checking that no POST
        // was made.
        QTest::qWait(100);
        QCOMPARE(posts().size(), 0);
    }

    void dateChangesOnlyThroughThePicker()
    {
        openScreen(1280);
        UpdatePriceDialog *dialog = openDialog();
        // The date field starts at today in ISO form and ignores typing because it is read-only.
        QLineEdit *date = dialog->dateField()->lineEdit();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(date->text(), today);
        QVERIFY(date->isReadOnly());
        QTest::keyClicks(date, QStringLiteral("1999"));
        QCOMPARE(date->text(), today);

        QTest::mouseClick(date, Qt::LeftButton);
        // Clicking the field opens the picker as a second route above the update dialog.
        QTRY_COMPARE(DialogHost::current()->routes().size(), 2);
        auto *picker = findNamed<DatePickerDialog>(DialogHost::current()->window(), QStringLiteral("datePickerDialog"));
        // The picker's range runs from 2000-01-01 to 2101-01-01.
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2101, 1, 1));
        picker->calendar()->setSelectedDate(QDate(2025, 7, 1));
        QTest::mouseClick(findNamed<AppButton>(picker, QStringLiteral("datePickerOk")), Qt::LeftButton);
        QTRY_COMPARE(date->text(), QStringLiteral("2025-07-01"));
    }

    void validPriceIsSetAndTheFormCloses()
    {
        ManagerPricingScreen *screen = openScreen(1280);
        QTRY_VERIFY_WITH_TIMEOUT(screen->controller()->currentPrice().has_value(), 20000);
        UpdatePriceDialog *dialog = openDialog();
        // Surrounding spaces are accepted, so the price is trimmed before parsing.
        dialog->priceField()->setText(QStringLiteral(" 52.5 "));
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        // The submitting state and the disabled button are set during the click itself, before any
        // reply.
        QVERIFY(dialog->isSubmitting());
        QVERIFY(!dialog->submitButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("success")), 1, 20000);
        QCOMPARE(m_presenter->lastMessage(), QStringLiteral("Price updated successfully."));
        // Success closes the dialog, leaving no routes on the host.
        QTRY_COMPARE(DialogHost::current()->routes().size(), 0);
        const QJsonObject sent = QJsonDocument::fromJson(posts().first().body).object();
        QCOMPARE(sent.value(QLatin1String("price_per_litre")).toDouble(), 52.5);
        // An unchanged date field sends today's date.
        QCOMPARE(sent.value(QLatin1String("effective_from")).toString(), QDate::currentDate().toString(Qt::ISODate));
        QTRY_COMPARE_WITH_TIMEOUT(findNamed<TextLabel>(screen, QStringLiteral("currentPriceValue"))->plainText(),
                                  QStringLiteral("KES 52.5"), 20000);
    }

    // While it sends, "Update Price" keeps its place, width and fill, with a white spinner in place of its
    // text, and "Cancel" beside it does not move.
    void aSendingButtonKeepsItsShape_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1280") << 1280;
    }
    void aSendingButtonKeepsItsShape()
    {
        QFETCH(int, width);
        ManagerPricingScreen *screen = openScreen(width);
        QTRY_VERIFY_WITH_TIMEOUT(screen->controller()->currentPrice().has_value(), 20000);
        UpdatePriceDialog *dialog = openDialog();
        QVERIFY(dialog);
        // The send fails with 422 so the button must return to its idle state afterwards.
        server().setFault(kPrices, {devserver::Fault::Status, 422, body("{'message':'Validation error'}"), 0, 1});
        auto *cancel = findNamed<QAbstractButton>(m_window.get(), QStringLiteral("dialogCancel"));
        QVERIFY(cancel && cancel->isVisible());
        dialog->priceField()->setText(QStringLiteral("52.5"));
        // The dialog has no graphics effect once its opening animation ends; measuring earlier
        // would catch it moving.
        QTRY_VERIFY(!dialog->wrapper()->graphicsEffect()); // it has risen into place
        const test::ButtonShape before = test::shapeOf(dialog->submitButton(), cancel);
        QVERIFY(before.button.width() >= 140);
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        QVERIFY(dialog->isSubmitting());
        // Lets the layout requested by the busy state run before the shape is measured again.
        QApplication::processEvents(); // a layout the change asked for has run
        const test::ButtonShape busy = test::shapeOf(dialog->submitButton(), cancel);
        const QString change = test::shapeChange(before, busy);
        QVERIFY2(change.isEmpty(), qPrintable(change));
        QVERIFY(dialog->submitButton()->isBusy());
        QVERIFY(!dialog->submitButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isSubmitting(), 20000);
        QVERIFY(!dialog->submitButton()->isBusy());
        // After the failure the button is back to its original geometry.
        QCOMPARE(test::shapeOf(dialog->submitButton(), cancel).button, before.button);
    }

    void failedUpdateKeepsTheFormOpen()
    {
        ManagerPricingScreen *screen = openScreen(1280);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller()->priceHistory().isEmpty() && !screen->controller()->isLoadingHistory(),
                                 20000);
        UpdatePriceDialog *dialog = openDialog();
        server().setFault(kPrices, {devserver::Fault::Status, 422,
                                    body("{'message':'Validation error','error':'price_per_litre must not be negative'}"), 0, 1});
        // "-3" passes local validation; the server's message and error detail are joined with ": "
        // in the shown text.
        dialog->priceField()->setText(QStringLiteral("-3"));
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->count(QStringLiteral("error")), 1, 20000);
        QCOMPARE(m_presenter->lastMessage(), QStringLiteral("Failed to set new price: Exception: Validation error: "
                                                            "price_per_litre must not be negative"));
        QTRY_VERIFY(!dialog->isSubmitting());
        // The dialog stays as the single route with the entered text, so the user can correct it.
        QCOMPARE(DialogHost::current()->routes().size(), 1);
        QCOMPARE(dialog->priceField()->text(), QStringLiteral("-3"));
    }
};

ZEMBORA_TEST_MAIN(TestManagerPricing)
#include "test_manager_pricing.moc"
