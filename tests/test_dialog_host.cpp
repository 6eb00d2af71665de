/*
 * Qt Test suite for a dialog host laid over one top-level window, covering dialog routes, the
 * loading overlay, snack bars, session and page scoping, registry scopes, and the responsive form
 * wrapper's layout and focus. init gives each test a fresh exposed 1280x800 window with a
 * DialogHost child. cleanup deletes that window, and the host with it, then checks that no host is
 * current, so no test inherits another's routes. Tests open dialogs through the static DialogUtils
 * helpers and DialogHost::open/back, then read the state back through the host instance. The
 * feedback helpers are coroutines, so track starts one without awaiting it, and tests poll its
 * flag with QTRY.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>

#include "controllers/auth_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "utils/error_utils.h"
#include "test_support.h"
#include "utils/dialog_utils.h"
#include "widgets/app_button.h"
#include "widgets/responsive_dialog_wrapper.h"
#include "widgets/session_expiry_dialog.h"
#include "widgets/text_label.h"

using namespace zembora;
using namespace std::chrono_literals;

namespace {

// Runs a feedback operation without waiting for it and records when it has completed.
QCoro::Task<> track(QCoro::Task<> task, bool *done)
{
    // The caller discards the returned task, so this flag is the only sign of completion; it flips
    // only after the awaited operation resumes. Every test here waits on the flag before its stack
    // bool goes out of scope.
    co_await std::move(task);
    *done = true;
}

// Counts constructions and onClose calls in statics shared across tests. Tests expect onClose to
// run when the registry scope holding the instance ends, which is how they observe scope teardown.
struct Probe {
    // Reset by eachDialogOwnsItsScope; other tests compare deltas instead of absolute values.
    static inline int built = 0;
    static inline int closed = 0;
    void onClose() { ++closed; }
    Probe() { ++built; }
};

// findChildren searches recursively, so this counts every descendant with the name, however deep;
// the overlay test relies on that to prove only one overlay exists.
QList<QWidget *> named(QWidget *root, const QString &name)
{
    return root->findChildren<QWidget *>(name);
}

} // namespace

class TestDialogHost : public QObject {
    Q_OBJECT

    QWidget *m_window = nullptr;
    // Constructed with m_window as parent, so deleting the window in cleanup or
    // nothingHappensWithoutHost also destroys the host.
    DialogHost *m_host = nullptr;

    // barrierDismissible is false so that taps on the backdrop cannot close this route during
    // other steps. The content pointer is returned so tests can compare it against routes by
    // identity.
    QWidget *openForm()
    {
        auto *form = new QWidget();
        form->setObjectName(QStringLiteral("formUnderTest"));
        form->setFixedSize(300, 200);
        DialogOptions options;
        options.barrierDismissible = false;
        DialogHost::open(form, options);
        return form;
    }

    // Returns an empty string when no overlay label exists, so comparisons fail cleanly instead of
    // dereferencing null.
    QString loadingText() const
    {
        auto *label = m_window->findChild<TextLabel *>(QStringLiteral("loadingMessage"));
        return label ? label->plainText() : QString();
    }

private slots:
    // Waiting for exposure lets later mouse clicks and geometry checks hit a mapped window instead
    // of racing its first show.
    void init()
    {
        m_window = new QWidget();
        m_window->resize(1280, 800);
        m_host = new DialogHost(m_window);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // A leftover current host here would mean the next test's static DialogUtils calls could reach
    // a dead host.
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        QVERIFY(!DialogHost::current());
    }

    // Swaps in a window with no DialogHost. The error helper must then finish at once with nothing
    // to show, the loading helper must show nothing, and hiding must be a no-op. cleanup later
    // deletes this replacement window.
    void nothingHappensWithoutHost()
    {
        delete m_window;
        m_window = new QWidget();
        bool done = false;
        track(DialogUtils::showErrorDialog(MessageText(QStringLiteral("Boom")), TitleText(QStringLiteral("Error"))), &done);
        QTRY_VERIFY(done);
        DialogUtils::loadingDialog(MessageText(QStringLiteral("Loading")));
        QVERIFY(!DialogUtils::isLoadingShown());
        DialogUtils::hideLoadingDialog();
    }

    // The second call replaces the first overlay instead of stacking, so exactly one remains and
    // it carries the latest text.
    void secondLoadingDialogReplacesTheFirst()
    {
        DialogUtils::loadingDialog(MessageText(QStringLiteral("Saving...")));
        DialogUtils::loadingDialog(MessageText(QStringLiteral("Uploading...")));
        QCOMPARE(named(m_window, QStringLiteral("loadingOverlay")).size(), 1);
        QCOMPARE(loadingText(), QStringLiteral("Uploading..."));
        QVERIFY(!m_host->isDialogOpen()); // the overlay is not a route
        QVERIFY(!m_host->closeTopmost()); // and closing the topmost route skips it
        QVERIFY(DialogUtils::isLoadingShown());
        DialogUtils::hideLoadingDialog();
        QVERIFY(named(m_window, QStringLiteral("loadingOverlay")).isEmpty());
        DialogUtils::hideLoadingDialog(); // harmless when none is shown
    }

    // These rows pin down which messages are silenced. Matching ignores case, as the
    // 'UnAuthorized' row shows, and 'Session expires soon' still shows although it starts like the
    // session-expired row.
    void errorDialogRemovesTheOverlayUnlessSilenced_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("shown");
        QTest::newRow("ordinary error") << QStringLiteral("Failed to load farmers") << true;
        QTest::newRow("session expired") << QStringLiteral("Session expired. Please login again.") << false;
        QTest::newRow("unauthorized, any case") << QStringLiteral("Exception: UnAuthorized") << false;
        QTest::newRow("authentication required") << QStringLiteral("401: Authentication Required") << false;
        QTest::newRow("near miss") << QStringLiteral("Session expires soon") << true;
    }

    // A shown error closes the loading overlay and keeps its task pending until the dialog closes.
    // A silenced one opens no route, keeps the overlay, and completes immediately.
    void errorDialogRemovesTheOverlayUnlessSilenced()
    {
        QFETCH(QString, message);
        QFETCH(bool, shown);
        DialogUtils::loadingDialog(MessageText(QStringLiteral("Loading...")));
        bool done = false;
        track(DialogUtils::showErrorDialog(MessageText(message), TitleText(QStringLiteral("Error"))), &done);
        QCOMPARE(m_host->isDialogOpen(), shown);
        QCOMPARE(DialogUtils::isLoadingShown(), !shown); // a silenced error leaves the overlay alone
        if (!shown) {
            QTRY_VERIFY(done); // completes at once
            return;
        }
        auto *title = m_window->findChild<TextLabel *>(QStringLiteral("resultTitle"));
        auto *text = m_window->findChild<TextLabel *>(QStringLiteral("resultMessage"));
        QVERIFY(title && text);
        QCOMPARE(title->plainText(), QStringLiteral("Error"));
        QCOMPARE(text->plainText(), message);
        QVERIFY(!done);
        m_host->closeTopmost();
        QTRY_VERIFY(done);
    }

    // Starts at true so the assertion proves the callback actually observed a closed dialog rather
    // than leaving the initial value.
    void okClosesTheDialogBeforeTheCallback()
    {
        bool dialogOpenInCallback = true;
        int calls = 0;
        bool done = false;
        track(DialogUtils::showErrorDialog(MessageText(QStringLiteral("Could not save")), TitleText(QStringLiteral("Error")),
                                           [&] {
                                               ++calls;
                                               dialogOpenInCallback = m_host->isDialogOpen();
                                           }),
              &done);
        auto *ok = m_window->findChild<QPushButton *>(QStringLiteral("resultOkButton"));
        QVERIFY(ok);
        // A single click must run the callback exactly once, and only after the route has already
        // left the host.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(calls, 1);
        QVERIFY(!dialogOpenInCallback);
        QTRY_VERIFY(done);
    }

    // Contrasts a dismissible result dialog with the session-expiry dialog, which ignores backdrop
    // taps.
    void barrierTap_data()
    {
        QTest::addColumn<bool>("expiry");
        QTest::newRow("result dialog closes") << false;
        QTest::newRow("session-expiry dialog stays") << true;
    }

    // Both expiry actions bump the same counter, so any action fired by the tap shows up as a
    // nonzero count.
    void barrierTap()
    {
        QFETCH(bool, expiry);
        int actions = 0;
        if (expiry)
            DialogUtils::showSessionExpiryDialog(60s, [&] { ++actions; }, [&] { ++actions; });
        else
            DialogUtils::showSuccessDialog(MessageText(QStringLiteral("Saved")), TitleText(QStringLiteral("Success")));
        QVERIFY(m_host->isDialogOpen());
        QWidget *layer = m_host->topmost()->layer();
        // Clicks near the layer's corner, away from the dialog content, so the press counts as a
        // backdrop tap.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(m_host->isDialogOpen(), expiry);
        QCOMPARE(actions, 0);
    }

    // While the guard refuses, neither a tap beside the dialog, Escape nor a back request closes it.
    void thePopGuardHoldsTheBarrierAndEscape()
    {
        // The guard captures busy by reference, and the route is closed before the test returns,
        // so the reference never dangles.
        bool busy = true;
        auto *form = new QWidget();
        form->setFixedSize(300, 200);
        DialogOptions options;
        options.canPop = [&busy] { return !busy; };
        DialogRoute *route = DialogHost::open(form, options);
        QTest::mouseClick(route->layer(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(!DialogHost::back());
        QVERIFY(route->isOpen());
        busy = false;
        // With default options the same backdrop tap closes the route once the guard allows
        // popping.
        QTest::mouseClick(route->layer(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!m_host->isDialogOpen());
    }

    // Counts each action separately so the test can prove that logout ran exactly once and stay
    // never ran.
    void expiryCountdownSignsOutOnce()
    {
        int logouts = 0;
        int stays = 0;
        DialogUtils::showSessionExpiryDialog(5s, [&] { ++logouts; }, [&] { ++stays; });
        auto *dialog = m_window->findChild<SessionExpiryDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->text().contains(QStringLiteral("expire in 5s.")));
        // QPointer turns null when the layer is deleted, which may happen after the route closes,
        // so the test polls it instead of checking at once.
        QPointer<QWidget> layer = m_host->topmost()->layer();
        QStringList shown;
        connect(dialog, &SessionExpiryDialog::timeRemainingChanged, this,
                [&] { shown << SessionExpiryDialog::formatTime(dialog->timeRemaining()); });
        // The generous timeout covers five one-second ticks on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(logouts, 1, 20000);
        // Only the first four ticks are checked: each tick reports the remaining time after one
        // second, from 4s down to 1s.
        QCOMPARE(shown.mid(0, 4), (QStringList{"4s", "3s", "2s", "1s"}));
        QVERIFY(!m_host->isDialogOpen());
        QTRY_VERIFY_WITH_TIMEOUT(layer.isNull(), 5000); // the dialog and its timer are gone
        // Checked again after the layer is gone, proving the timer did not fire a second logout on
        // the way out.
        QCOMPARE(logouts, 1);
        QCOMPARE(stays, 0);
    }

    // Below one minute only seconds show, and from 60 s the format is minutes plus seconds; for
    // example 95000 ms is 1 minute and 35 seconds. The 1900 ms row shows that fractional seconds
    // are dropped, not rounded up.
    void expiryTimeFormat_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << 59000 << QStringLiteral("59s");
        QTest::newRow("60 s") << 60000 << QStringLiteral("1m 0s");
        QTest::newRow("95 s") << 95000 << QStringLiteral("1m 35s");
        QTest::newRow("1.9 s") << 1900 << QStringLiteral("1s");
    }

    void expiryTimeFormat()
    {
        QFETCH(int, ms);
        QFETCH(QString, text);
        QCOMPARE(SessionExpiryDialog::formatTime(std::chrono::milliseconds(ms)), text);
    }

    // With any dialog already open, the expiry request shows nothing, runs neither action, and its
    // task completes on its own.
    void expiryDialogShowsNothingWhileAnotherDialogIsOpen()
    {
        openForm();
        int actions = 0;
        bool done = false;
        track(DialogUtils::showSessionExpiryDialog(1s, [&] { ++actions; }, [&] { ++actions; }), &done);
        QTRY_VERIFY(done);
        QVERIFY(!m_window->findChild<SessionExpiryDialog *>());
        QCOMPARE(m_host->routes().size(), 1);
        QCOMPARE(actions, 0);
    }

    // The first close returns true because it closed a dialog; the second returns false because
    // none is left. Neither close runs an action.
    void expiryDialogClosedFromOutsideRunsNoAction()
    {
        int actions = 0;
        DialogUtils::showSessionExpiryDialog(2s, [&] { ++actions; }, [&] { ++actions; });
        QPointer<QWidget> layer = m_host->topmost()->layer();
        QVERIFY(DialogUtils::closeSessionExpiryDialog());
        QTRY_VERIFY_WITH_TIMEOUT(layer.isNull(), 5000);
        QVERIFY(!DialogUtils::closeSessionExpiryDialog());
        QCOMPARE(actions, 0);
    }

    // A session's layers go with it at once and run nothing; layers of no session stay.
    void endingASessionClosesItsLayersOnly()
    {
        // Opened while no session is open, so this route belongs to no session and must survive
        // endSession.
        QWidget *before = openForm(); // the sign-in flow's dialog, opened while signed out
        m_host->beginSession();
        QVERIFY(m_host->isSessionOpen());
        openForm();
        QPointer<QWidget> formLayer = m_host->topmost()->layer();
        // Probe::closed is static and may carry counts from earlier tests, so the later check uses
        // this baseline.
        const int closedBefore = Probe::closed;
        Registry::instance().put(std::make_unique<Probe>()); // tied to the form's scope
        int pressed = 0;
        bool errorDone = false;
        track(DialogUtils::showErrorDialog(MessageText(QStringLiteral("Boom")), TitleText(QStringLiteral("Error")),
                                           [&] { ++pressed; }),
              &errorDone);
        DialogOptions notice;
        notice.outlivesSession = true;
        auto *kept = new QLabel(QStringLiteral("notice"));
        DialogHost::open(kept, notice);
        DialogUtils::showErrorSnackBar(MessageText(QStringLiteral("Please select a route")));
        DialogUtils::loadingDialog(MessageText(QStringLiteral("Saving...")));
        // Four routes: before, the session form, the error dialog and the notice. The snack bar
        // and loading overlay are not routes.
        QCOMPARE(m_host->routes().size(), 4);

        // Expected to drop the snack bar, the overlay and the session's form and error routes
        // together, while keeping before and kept in their original order.
        m_host->endSession();
        QVERIFY(!m_host->isSessionOpen());
        QVERIFY(!m_host->isSnackBarShowing());
        QVERIFY(!m_host->isLoadingOverlayShown());
        QCOMPARE(m_host->routes().size(), 2);
        QCOMPARE(m_host->routes().at(0)->content(), before);
        QCOMPARE(m_host->topmost()->content(), kept);
        // Nothing of the session is left on the screen, not even fading out.
        QVERIFY(!formLayer || !formLayer->isVisible());
        QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("snackBarMessage"))
                || !m_window->findChild<QWidget *>(QStringLiteral("snackBarMessage"))->isVisible());
        // The error task completes because its route was closed, yet its callback never runs, as
        // the pressed check below confirms.
        QTRY_VERIFY(errorDone);
        QTRY_VERIFY(formLayer.isNull());
        QTRY_COMPARE(Probe::closed, closedBefore + 1);
        QCOMPARE(pressed, 0);

        // Layers opened after the session have none; a new session takes only its own.
        QWidget *after = openForm();
        m_host->beginSession();
        openForm();
        m_host->endSession();
        QCOMPARE(m_host->routes().size(), 3);
        QCOMPARE(m_host->topmost()->content(), after);
    }

    // back() peels layers from the top: first the snack bar, then the form route, then it returns
    // false when nothing is left.
    void closeTopmostClosesAShowingSnackBarAndNothingElse()
    {
        QWidget *form = openForm();
        DialogUtils::showActionRequiredSnackBar(MessageText(QStringLiteral("Please select a route")));
        QVERIFY(m_host->isSnackBarShowing());
        auto *title = m_window->findChild<QLabel *>(QStringLiteral("snackBarTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Action Required"));
        QVERIFY(DialogHost::back());
        QVERIFY(!m_host->isSnackBarShowing());
        QVERIFY(m_host->isDialogOpen());
        QCOMPARE(m_host->topmost()->content(), form);
        QVERIFY(DialogHost::back());
        QVERIFY(!m_host->isDialogOpen());
        QVERIFY(!DialogHost::back());
    }

    // The helper is not awaited, yet its route is already registered on return, so it is
    // immediately topmost above the form.
    void aDialogOpenedWithoutWaitingIsTheTopmostRoute()
    {
        QWidget *form = openForm();
        DialogUtils::showSuccessDialog(MessageText(QStringLiteral("Saved")), TitleText(QStringLiteral("Success")));
        QCOMPARE(m_host->routes().size(), 2);
        QVERIFY(m_host->closeTopmost());
        QCOMPARE(m_host->routes().size(), 1);
        QCOMPARE(m_host->topmost()->content(), form);
    }

    // The factory is registered before the counters reset, so only builds triggered in this test
    // are counted.
    void eachDialogOwnsItsScope()
    {
        Registry &registry = Registry::instance();
        registry.lazyPut<Probe>([] { return std::make_unique<Probe>(); });
        Probe::built = Probe::closed = 0;
        // A page scope on the stack; the test expects it to be current again once the dialog
        // closes.
        RouteScope page;
        // The builder overload runs inside the new route's scope, so the Probe built lazily here
        // belongs to the dialog, not the page.
        DialogRoute *route = DialogHost::open([&registry] {
            registry.find<Probe>(); // looked up while the dialog is built
            return new QWidget();
        });
        QCOMPARE(registry.currentScope(), route->scopeId());
        QPointer<QWidget> layer = route->layer();
        route->close();
        QCOMPARE(registry.currentScope(), page.id());
        QTRY_VERIFY_WITH_TIMEOUT(layer.isNull(), 5000);
        // One close proves the instance was dropped with the dialog's scope instead of staying
        // alive in the page's scope.
        QCOMPARE(Probe::closed, 1); // dropped with the dialog, not kept by the page
        QVERIFY(!registry.hasInstance<Probe>());
    }

    // A dialog tied to a page closes, with an empty result, when the page's scope ends, and the page that
    // replaced it stays current; dialogs of no page and of other pages stay; a page that has ended opens
    // none (and the content given for it is deleted).
    void aPagesDialogsCloseWhenItsScopeEnds()
    {
        Registry &registry = Registry::instance();
        // Held in a unique_ptr so the test can end the page's scope at a chosen moment with reset.
        auto page = std::make_unique<RouteScope>();
        const ScopeId pageId = page->id();
        DialogRoute *unowned = DialogHost::open(new QWidget());
        DialogOptions mine;
        mine.ownerScope = pageId;
        QPointer<DialogRoute> asked = DialogHost::open(new QWidget(), mine);
        QPointer<DialogRoute> tiedLater = DialogHost::open(new QWidget());
        tiedLater->setOwnerScope(pageId);
        // Starts as a valid QVariant, so a finished signal carrying an empty result is detectable
        // as a change to invalid.
        QVariant answer = QStringLiteral("none yet");
        connect(asked, &DialogRoute::finished, this, [&answer](const QVariant &result) { answer = result; });

        auto next = std::make_unique<RouteScope>(); // the next page, as the outlet opens it
        DialogOptions other;
        other.ownerScope = next->id();
        DialogRoute *nextPages = DialogHost::open(new QWidget(), other);
        // The next page becomes current before the old one is destroyed, so ending the old scope
        // must not change the current scope away from next.
        next->makeCurrent();
        page.reset();
        // QPointer may already be null if the route was deleted, so a missing route also counts as
        // closed.
        QVERIFY(!asked || !asked->isOpen());
        QVERIFY(!tiedLater || !tiedLater->isOpen());
        QVERIFY(!answer.isValid());
        // Only the unowned route and the next page's route remain, in the order they were opened.
        QCOMPARE(m_host->routes(), (QList<DialogRoute *>{unowned, nextPages}));
        QCOMPARE(registry.currentScope(), next->id());

        mine.ownerScope = pageId;
        QPointer<QWidget> refused = new QWidget();
        // Opening for an ended scope returns null and deletes the given content, which the null
        // QPointer below confirms.
        QVERIFY(!DialogHost::open(refused.data(), mine));
        QVERIFY(!refused); // the host took it and dropped it
        // Attaching an existing route to an ended scope closes it at once, leaving the route count
        // unchanged at two.
        DialogRoute *late = DialogHost::open(new QWidget());
        late->setOwnerScope(pageId);
        QVERIFY(!late->isOpen());
        QCOMPARE(m_host->routes().size(), 2);
    }

    // Routes the ErrorUtils and SuccessUtils calls through the dialog helpers. The expected
    // message shows that the 'Exception: ' prefix is stripped before display.
    void errorAndSuccessUtilsOpenTheResultDialogs()
    {
        DialogUtils::installAsFeedbackPresenter();
        bool done = false;
        track(ErrorUtils::showError(QStringLiteral("Exception: Could not reach the server"), QStringLiteral("Save failed")),
              &done);
        QCOMPARE(m_window->findChild<TextLabel *>(QStringLiteral("resultTitle"))->plainText(), QStringLiteral("Save failed"));
        QCOMPARE(m_window->findChild<TextLabel *>(QStringLiteral("resultMessage"))->plainText(),
                 QStringLiteral("Could not reach the server"));
        m_host->closeTopmost();
        QTRY_VERIFY(done);
        SuccessUtils::showSuccess(QStringLiteral("Price saved"));
        // Closing the error dialog leaves no routes, so the success dialog is the only route
        // afterwards.
        QCOMPARE(m_host->routes().size(), 1);
        QCOMPARE(m_host->topmost()->content()->objectName(), QStringLiteral("successDialog"));
    }

    void logoutConfirmation_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("log out") << QStringLiteral("logoutConfirm") << true;
        QTest::newRow("cancel") << QStringLiteral("logoutCancel") << false;
    }

    // The registry is cleared first and again at the end, so this controller neither inherits nor
    // leaks state across rows.
    void logoutConfirmation()
    {
        QFETCH(QString, button);
        QFETCH(bool, signedOut);
        Registry::instance().clear();
        AuthController *auth = Registry::instance().put(std::make_unique<AuthController>());
        User user;
        user.id = 7;
        auth->setSession(user, QStringLiteral("token"));
        Router::instance().replace(QStringLiteral("/manager/dashboard"));
        bool done = false;
        track(DialogUtils::showLogoutConfirmationDialog(), &done);
        // Each row presses one of the two buttons; the dialog must be closed right after the click
        // in both rows.
        auto *press = m_window->findChild<QPushButton *>(button);
        QVERIFY(press);
        QTest::mouseClick(press, Qt::LeftButton);
        QVERIFY(!m_host->isDialogOpen());
        QTRY_VERIFY(done);
        if (signedOut) {
            // Sign-out finishes asynchronously, so the test polls for the route change to /login
            // and for the loading overlay to go away.
            QTRY_COMPARE(Router::instance().location(), QStringLiteral("/login"));
            QTRY_VERIFY(!DialogUtils::isLoadingShown());
        }
        QCOMPARE(auth->isLoggedIn(), !signedOut);
        Registry::instance().clear();
    }

    // A form taller than the window: the frame fits the window, the form scrolls, and the footer's buttons
    // keep their size, also when the form grows after it opened (messages under its fields).
    void formTallerThanTheWindowKeepsItsFooter_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("grownRows");
        QTest::newRow("1280x720, tall from the start") << 1280 << 720 << 14 << 14;
        QTest::newRow("1280x720, grows past the window") << 1280 << 720 << 6 << 14;
        QTest::newRow("1280x800, grows past the window") << 1280 << 800 << 8 << 16;
        QTest::newRow("1280x480, tall from the start") << 1280 << 480 << 10 << 10;
        QTest::newRow("400x720, grows past the window") << 400 << 720 << 6 << 14;
    }
    // route is assigned only after open returns, so the cancel callback checks it for null before
    // closing.
    void formTallerThanTheWindowKeepsItsFooter()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, rows);
        QFETCH(int, grownRows);
        m_window->resize(width, height);
        auto *form = new QWidget();
        auto *column = new QVBoxLayout(form);
        const auto addRows = [column](int count) {
            for (int i = 0; i < count; ++i) {
                auto *row = new QWidget();
                row->setFixedHeight(60);
                column->addWidget(row);
            }
        };
        addRows(rows);
        auto *submit = new AppButton(QStringLiteral("Add Staff"), AppButton::Variant::Filled);
        submit->setObjectName(QStringLiteral("submitUnderTest"));
        DialogRoute *route = nullptr;
        auto *wrapper = new ResponsiveDialogWrapper(QStringLiteral("Add New Staff"), form, {submit}, [&route] {
            if (route)
                route->close();
        });
        route = wrapper->open();
        QVERIFY(route);
        // Rows added after opening reproduce messages appearing under fields, which the wrapper
        // must absorb by scrolling.
        addRows(grownRows - rows);
        auto *cancel = wrapper->findChild<AppButton *>(QStringLiteral("dialogCancel"));
        auto *scroll = wrapper->findChild<QScrollArea *>(QStringLiteral("dialogScroll"));
        QVERIFY(cancel && scroll);
        // Pumps events before each poll, then requires the frame to sit inside the window with a
        // nonzero scroll range. QRect::bottom and right are inclusive, so a strict less-than means
        // the frame fits within height and width.
        const auto settled = [&] {
            QApplication::processEvents();
            return wrapper->geometry().bottom() < height && wrapper->geometry().right() < width &&
                   scroll->verticalScrollBar()->maximum() > 0;
        };
        QTRY_VERIFY(settled());
        QVERIFY(wrapper->geometry().top() >= 0);
        for (AppButton *button : {cancel, submit}) {
            QVERIFY2(button->height() >= button->sizeHint().height(), qPrintable(button->text()));
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            QVERIFY(button->isVisible());
            // Wholly inside the frame.
            const QRect inFrame(button->mapTo(wrapper, QPoint(0, 0)), button->size());
            QVERIFY2(wrapper->rect().contains(inFrame), qPrintable(button->text()));
        }
        route->close();
    }

    // The two buttons of a form's footer share one height, narrow (outlined Cancel beside the action) and
    // wide (text Cancel beside it).
    void footerButtonsShareOneHeight_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("1280") << 1280;
    }
    // Widths below 600 make the wrapper full screen, so the rows cover both footer layouts.
    void footerButtonsShareOneHeight()
    {
        QFETCH(int, width);
        m_window->resize(width, 800);
        auto *form = new QWidget();
        form->setMinimumHeight(200);
        auto *submit = new AppButton(QStringLiteral("Add Deduction"), AppButton::Variant::Filled);
        DialogRoute *route = nullptr;
        auto *wrapper = new ResponsiveDialogWrapper(QStringLiteral("Add Deduction"), form, {submit}, [&route] {
            if (route)
                route->close();
        });
        route = wrapper->open();
        QVERIFY(route);
        QCOMPARE(wrapper->isFullScreen(), width < 600);
        // Cancel belongs to the frame, which is built anew at the breakpoint.
        const auto cancel = [wrapper] { return wrapper->findChild<AppButton *>(QStringLiteral("dialogCancel")); };
        QVERIFY(cancel() && cancel()->isVisible() && submit->isVisible());
        // Waits until the wrapper carries no graphics effect before comparing geometry.
        QTRY_VERIFY(!wrapper->graphicsEffect());
        QCOMPARE(cancel()->height(), submit->height());
        QCOMPARE(cancel()->y(), submit->y());
        QVERIFY(submit->height() >= submit->sizeHint().height());
        QVERIFY(cancel()->height() >= cancel()->sizeHint().height());
        // Back and forth across the breakpoint, the action keeps the size it had.
        const QSize shown = submit->size();
        m_window->resize(width < 600 ? 1280 : 400, 800);
        QTRY_COMPARE(wrapper->isFullScreen(), width >= 600);
        QTRY_COMPARE(cancel()->height(), submit->height());
        m_window->resize(width, 800);
        QTRY_COMPARE(wrapper->isFullScreen(), width < 600);
        QTRY_COMPARE(submit->size(), shown);
        route->close();
    }

    // A form open across 1280 -> 400 -> 1280 (its frame rebuilt each time): the field being typed in keeps
    // the focus, typing goes on into it, and Escape closes the form at the end.
    void focusSurvivesTheBreakpoint()
    {
        // A field beneath the dialog catches any keystroke that escapes the form, which is why it
        // must stay empty.
        auto *under = new QLineEdit(m_window);
        under->setObjectName(QStringLiteral("fieldUnderTheDialog"));
        under->show();
        auto *form = new QWidget();
        auto *column = new QVBoxLayout(form);
        auto *name = new QLineEdit();
        name->setObjectName(QStringLiteral("nameField"));
        auto *phone = new QLineEdit();
        phone->setObjectName(QStringLiteral("phoneField"));
        column->addWidget(name);
        column->addWidget(phone);
        auto *submit = new AppButton(QStringLiteral("Add Farmer"), AppButton::Variant::Filled);
        DialogRoute *route = nullptr;
        int cancelled = 0;
        auto *wrapper = new ResponsiveDialogWrapper(QStringLiteral("Add Farmer"), form, {submit}, [&route, &cancelled] {
            ++cancelled;
            if (route)
                route->close();
        });
        route = wrapper->open();
        QVERIFY(route);
        QPointer<DialogRoute> open = route;
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::mouseClick(phone, Qt::LeftButton);
        QTRY_VERIFY(phone->hasFocus());
        // A null target sends keys to whichever widget has the focus, as real typing would.
        QTest::keyClicks(nullptr, QStringLiteral("07")); // as typed: to whatever has the focus
        QCOMPARE(phone->text(), QStringLiteral("07"));

        // Each step resizes and then types one character: 400 px wide appends '1' and 1280 px
        // appends '2', so the text grows from 07 to 0712.
        const QList<std::pair<int, QString>> steps{{400, QStringLiteral("071")}, {1280, QStringLiteral("0712")}};
        for (const auto &[width, typed] : steps) {
            m_window->resize(width, 800);
            QTRY_COMPARE(wrapper->isFullScreen(), width < 600);
            QVERIFY2(phone->hasFocus(), qPrintable(QString::number(width)));
            QTest::keyClicks(nullptr, typed.right(1));
            QCOMPARE(phone->text(), typed);
        }
        QVERIFY(under->text().isEmpty());
        // Escape goes to the focused field; the single cancel count shows it reached the form's
        // cancel handler.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
        QCOMPARE(cancelled, 1);
        QVERIFY(!open || !open->isOpen());
    }

    // A press on the backdrop beside a form, on the band under its title or on the margin around its fields
    // leaves the keyboard in the field: typing goes on into it, and Escape reaches the form.
    void blankPressesLeaveTheFocusInTheForm_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("backdrop") << "backdrop";
        QTest::newRow("title band") << "title band";
        QTest::newRow("form margin") << "form margin";
    }
    // The dialog has no action buttons, so Escape can only reach the cancel callback through the
    // form.
    void blankPressesLeaveTheFocusInTheForm()
    {
        QFETCH(QString, where);
        auto *form = new QWidget();
        auto *column = new QVBoxLayout(form);
        auto *name = new QLineEdit();
        column->addWidget(name);
        column->addWidget(new QLineEdit());
        DialogRoute *route = nullptr;
        int cancelled = 0;
        auto *wrapper = new ResponsiveDialogWrapper(QStringLiteral("New Purchase Order"), form, {}, [&route, &cancelled] {
            ++cancelled;
            if (route)
                route->close();
        });
        route = wrapper->open();
        QPointer<DialogRoute> open = route;
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTRY_VERIFY(!wrapper->graphicsEffect());
        QTest::mouseClick(name, Qt::LeftButton);
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClicks(nullptr, QStringLiteral("Mill"));

        QPoint at(5, 5); // in the window: the backdrop
        if (where == QLatin1String("title band")) {
            QWidget *header = wrapper->findChild<QWidget *>(QStringLiteral("dialogTitle"))->parentWidget();
            // One third across and 4 px above the header's bottom edge: inside the band, below its
            // title.
            at = header->mapTo(m_window, QPoint(header->width() / 3, header->height() - 4));
        } else if (where == QLatin1String("form margin")) {
            // The middle of the top 4 px of the form's container, inside the margin above the
            // first field.
            at = form->parentWidget()->mapTo(m_window, QPoint(form->parentWidget()->width() / 2, 4));
        }
        // Clicks through the window handle so the press lands on whatever widget lies at that
        // point, as a real press would.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, at);
        QTest::keyClicks(nullptr, QStringLiteral("ers"));
        // 'Mill' typed before the press plus 'ers' after it gives 'Millers' only if the focus
        // stayed in the name field.
        QCOMPARE(name->text(), QStringLiteral("Millers"));
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
        QCOMPARE(cancelled, 1);
        QVERIFY(!open || !open->isOpen());
    }

    // Narrowed past the breakpoint while a field low in a tall form has the focus: the rebuilt form shows
    // that field between its header and its footer.
    void theFocusedFieldStaysInViewAcrossTheBreakpoint()
    {
        // Eight 60 px rows (480 px) plus the field cannot fit a 560 px tall window, so the litres
        // field starts below the fold.
        m_window->resize(1280, 560);
        auto *form = new QWidget();
        auto *column = new QVBoxLayout(form);
        for (int i = 0; i < 8; ++i) {
            auto *row = new QWidget();
            row->setFixedHeight(60);
            column->addWidget(row);
        }
        auto *litres = new QLineEdit();
        column->addWidget(litres);
        auto *save = new AppButton(QStringLiteral("Save"), AppButton::Variant::Filled);
        DialogRoute *route = nullptr;
        auto *wrapper = new ResponsiveDialogWrapper(QStringLiteral("Record Milk Collection"), form, {save}, [&route] {
            if (route)
                route->close();
        });
        route = wrapper->open();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        auto *scroll = wrapper->findChild<QScrollArea *>(QStringLiteral("dialogScroll"));
        // Scrolls the field into view first so the click lands on it.
        scroll->ensureWidgetVisible(litres);
        QTest::mouseClick(litres, Qt::LeftButton);
        QTRY_VERIFY(litres->hasFocus());

        m_window->resize(400, 560);
        QTRY_VERIFY(wrapper->isFullScreen());
        QVERIFY(litres->hasFocus());
        // The frame is rebuilt at the breakpoint, so the old scroll area pointer must not be
        // reused.
        scroll = wrapper->findChild<QScrollArea *>(QStringLiteral("dialogScroll"));
        const auto inView = [&] {
            const QRect field(litres->mapTo(scroll->viewport(), QPoint(0, 0)), litres->size());
            return scroll->viewport()->rect().contains(field);
        };
        QTRY_VERIFY(inView());
        QTest::keyClicks(nullptr, QStringLiteral("12"));
        QCOMPARE(litres->text(), QStringLiteral("12"));
        route->close();
    }

    // The focused field low in a tall form stays whole in view when the form changes under it: messages
    // appear above it (a validation), or a click puts the focus in a field the footer half hides.
    void theFocusedFieldFollowsTheFormsChanges_data()
    {
        // Each width runs both changes, covering the framed and full-screen layouts.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("change");
        for (int width : {400, 1280}) {
            QTest::addRow("%d messages", width) << width << "messages";
            QTest::addRow("%d click", width) << width << "click";
        }
    }
    void theFocusedFieldFollowsTheFormsChanges()
    {
        QFETCH(int, width);
        QFETCH(QString, change);
        m_window->resize(width, 560);
        auto *form = new QWidget();
        auto *column = new QVBoxLayout(form);
        QList<QLabel *> messages;
        // Eight 48 px fields, each with a hidden 40 px message below it. Showing all messages
        // pushes the litres field 320 px further down.
        for (int i = 0; i < 8; ++i) {
            auto *field = new QLineEdit();
            field->setFixedHeight(48);
            column->addWidget(field);
            auto *message = new QLabel(QStringLiteral("This field is required"));
            message->setFixedHeight(40);
            message->hide();
            messages.append(message);
            column->addWidget(message);
        }
        auto *litres = new QLineEdit();
        litres->setObjectName(QStringLiteral("litresField"));
        litres->setFixedHeight(48);
        column->addWidget(litres);
        auto *save = new AppButton(QStringLiteral("Save"), AppButton::Variant::Filled);
        DialogRoute *route = nullptr;
        auto *wrapper = new ResponsiveDialogWrapper(QStringLiteral("Record Milk Collection"), form, {save}, [&route] {
            if (route)
                route->close();
        });
        route = wrapper->open();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTRY_VERIFY(!wrapper->graphicsEffect());
        auto *scroll = wrapper->findChild<QScrollArea *>(QStringLiteral("dialogScroll"));
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        const auto fieldIn = [&] {
            return QRect(litres->mapTo(scroll->viewport(), QPoint(0, 0)), litres->size());
        };
        const auto inView = [&] { return scroll->viewport()->rect().contains(fieldIn()); };

        if (change == QLatin1String("messages")) {
            // Scrolls to the end and focuses the field before the messages appear, so the test
            // checks that the view follows the field as it moves.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            litres->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(litres->hasFocus());
            QTRY_VERIFY(inView());
            for (QLabel *message : std::as_const(messages))
                message->show();
        } else {
            // The footer's edge cuts the field in two; a click on its visible half.
            const int top = litres->mapTo(scroll->widget(), QPoint(0, 0)).y();
            // Places the field's top half a field above the viewport's bottom. For a 48 px field
            // whose top sits 800 px into the content with a 300 px viewport, the value is 800 -
            // 300 + 24 = 524, so the field's top lands at 276, which is 300 - 24.
            scroll->verticalScrollBar()->setValue(top - scroll->viewport()->height() + litres->height() / 2);
            QTRY_COMPARE(fieldIn().top(), scroll->viewport()->height() - litres->height() / 2);
            QVERIFY(!litres->hasFocus());
            // Clicks at a quarter of the field's height, inside its visible upper half.
            QTest::mouseClick(litres, Qt::LeftButton, {}, QPoint(litres->width() / 2, litres->height() / 4));
            QTRY_VERIFY(litres->hasFocus());
        }
        // Whichever change ran, the focused field must end wholly inside the viewport and keep
        // receiving keys.
        QTRY_VERIFY(inView());
        QTest::keyClicks(nullptr, QStringLiteral("12"));
        QCOMPARE(litres->text(), QStringLiteral("12"));
        route->close();
    }

    // At 400 px the card is the window width less a 48 px inset, 352 px. At 1280 px it returns to
    // a width of 400 px.
    void cardsTakeTheWindowWidthLessTheInsetWhenNarrow()
    {
        m_window->resize(400, 800);
        DialogUtils::showSuccessDialog(MessageText(QStringLiteral("Saved")), TitleText(QStringLiteral("Success")));
        QWidget *card = m_host->topmost()->content();
        QTRY_COMPARE(card->width(), 400 - 48);
        m_window->resize(1280, 800);
        QTRY_COMPARE(card->width(), 400);
    }
};

ZEMBORA_TEST_MAIN(TestDialogHost)
#include "test_dialog_host.moc"
