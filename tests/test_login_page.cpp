// The login page at the two sides of its breakpoint: layout, checks, what is sent, the button's states,
// the staged entry of the narrow form, the language switch and the version notice line.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

#include "platform/frame_animation.h"
#include "platform/frame_ticker.h"
#include "screens/auth/login_page.h"
#include "sign_in_fixture.h"
#include "utils/validators.h"
#include "widgets/auth/login_animation_math.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

using namespace zembora;
using namespace zembora::test;

namespace {

// A login page filling the fixture's window.
LoginPage *showPage(SignInFixture &world)
{
    // The page controllers are registered before the page is built; languageSwitch later finds a
    // LanguageController through the Registry, so that lookup depends on this step.
    world.registerPageControllers();
    auto *page = new LoginPage(world.window());
    // The layout has zero margins, so the page is exactly as wide as the window. The breakpoint
    // rows rely on this, because 1024 and 1025 are window widths and the page sees the same
    // number.
    auto *layout = new QVBoxLayout(world.window());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    page->show();
    return page;
}

// Returns the first descendant with that object name and type, or null, whether or not it is
// visible. It suits widgets that exist once, such as those on the wide page; after a layout
// switch, shown() should be used instead.
template <class T = QWidget>
T *named(QWidget *root, const QString &name)
{
    return root->findChild<T *>(name);
}

// The visible widget of that name (the old layout of a switch may linger until deleted).
template <class T = QWidget>
T *shown(QWidget *root, const QString &name)
{
    // Every descendant with that name is checked. isVisibleTo(root) judges visibility relative to
    // the page, not the screen, so a field in the layout still in use is found and a lingering old
    // copy is skipped.
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisibleTo(root))
            return w;
    return nullptr;
}

// The click goes to the top-level window at the target's centre, mapped into window coordinates,
// rather than straight to the target. It therefore passes through normal hit-testing, where a
// parent that is transparent to the mouse or an overlay can swallow it.
void clickThroughWindow(QWidget *target)
{
    QWidget *window = target->window();
    QTest::mouseClick(window, Qt::LeftButton, {}, target->mapTo(window, target->rect().center()));
}

} // namespace

class TestLoginPage : public QObject {
    Q_OBJECT

private slots:
    // The staged-entry probe is static on LoginPage, so it is cleared after every test. Otherwise
    // a recording or throwing probe would reach the next test.
    void cleanup() { LoginPage::setStagedEntryProbe({}); }

    // The two rows sit on either side of the breakpoint: 1024 gives the one-column layout and 1025
    // the two panels. So the switch happens only above 1024.
    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("desktop");
        QTest::newRow("1024: one column") << 1024 << false;
        QTest::newRow("1025: two panels") << 1025 << true;
    }
    void layoutFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, desktop);
        SignInFixture world(width, 800);
        LoginPage *page = showPage(world);
        QCOMPARE(page->isDesktopLayout(), desktop);
        QVERIFY(shown(page, desktop ? QStringLiteral("loginDesktopLayout") : QStringLiteral("loginMobileLayout")));
        // The remember-me box and the desktop language toggle appear only in the two-panel layout;
        // in the narrow one neither is visible.
        QCOMPARE(shown(page, QStringLiteral("rememberMeCheckBox")) != nullptr, desktop);
        QCOMPARE(shown(page, QStringLiteral("languageToggleDesktop")) != nullptr, desktop);

        // Crossing the breakpoint keeps the typed text, the password's visibility and the entry's progress.
        page->finishStagedEntry();
        // The staged entry is finished first because the narrow form takes no focus or keys until
        // it ends. Without this, the typing below would be lost in the 1024 row.
        QTest::keyClicks(shown<QLineEdit>(page, QStringLiteral("emailField")), QStringLiteral("grace@dairy.ke"));
        QTest::keyClicks(shown<QLineEdit>(page, QStringLiteral("passwordField")), QStringLiteral("secret1"));
        // Triggering the eye switches the password to plain text, so the Normal echo mode checked
        // after the switch proves the visibility state carried over.
        shown<QLineEdit>(page, QStringLiteral("passwordField"))->findChild<QAction *>(QStringLiteral("passwordVisibilityToggle"))->trigger();
        // Far below the breakpoint too: the page never holds the window wider.
        const int target = desktop ? 400 : 1025;
        // The wide row shrinks to 400, far below the breakpoint, and the narrow row grows to
        // exactly 1025, one pixel over it.
        world.window()->resize(target, 800);
        // Checked right after resize(): the window really took the requested width, so no minimum
        // size from the page held it wider.
        QCOMPARE(world.window()->width(), target);
        // QTRY is used because the layout may change only once the resize events have been
        // processed, not during resize() itself.
        QTRY_COMPARE(page->isDesktopLayout(), !desktop);
        QTRY_VERIFY(shown(page, desktop ? QStringLiteral("loginMobileLayout") : QStringLiteral("loginDesktopLayout")));
        // These lookups must use shown() because both layouts may carry fields with these names
        // while the old one awaits deletion.
        auto *email = shown<QLineEdit>(page, QStringLiteral("emailField"));
        auto *password = shown<QLineEdit>(page, QStringLiteral("passwordField"));
        QCOMPARE(email->text(), QStringLiteral("grace@dairy.ke"));
        QCOMPARE(password->text(), QStringLiteral("secret1"));
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        // In the narrow row the entry was finished before the switch. In the wide row the new
        // narrow layout must not start its staged entry over.
        QVERIFY(page->animationComplete());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailKey");
        QTest::addColumn<QString>("passwordKey");
        // A default QString is null and compares equal to value_or(QString()) on an empty
        // optional, so ok stands for "no error key".
        const QString ok;
        QTest::newRow("plain") << "grace@dairy.co.ke" << "secret" << ok << ok;
        QTest::newRow("empty e-mail") << "" << "secret" << "please_enter_your_email" << ok;
        // The e-mail check does not trim: a leading space or a trailing newline makes the address
        // invalid here, even though sendsTheEmailTrimmedAndThePasswordAsTyped shows the page trims
        // before sending.
        QTest::newRow("leading space") << " grace@dairy.ke" << "secret" << "please_enter_a_valid_email" << ok;
        QTest::newRow("trailing newline") << "grace@dairy.ke\n" << "secret" << "please_enter_a_valid_email" << ok;
        QTest::newRow("one-letter last label") << "grace@dairy.k" << "secret" << "please_enter_a_valid_email" << ok;
        QTest::newRow("two dots in a row") << "grace..m@dairy.ke" << "secret" << "please_enter_a_valid_email" << ok;
        QTest::newRow("no at sign") << "grace.dairy.ke" << "secret" << "please_enter_a_valid_email" << ok;
        QTest::newRow("upper-case domain") << "Grace@Dairy.KE" << "secret" << ok << ok;
        QTest::newRow("bracketed address") << "grace@[192.168.1.10]" << "secret" << ok << ok;
        QTest::newRow("quoted local part") << "\"grace m\"@dairy.ke" << "secret" << ok << ok;
        QTest::newRow("hyphenated domain") << "g@milk-co.example.com" << "secret" << ok << ok;
        QTest::newRow("empty password") << "grace@dairy.ke" << "" << ok << "please_enter_your_password";
        // Five characters fail and six pass; the next row shows that blanks count toward the
        // minimum length, because the password is not trimmed.
        QTest::newRow("five characters") << "grace@dairy.ke" << "12345" << ok << "password_must_be_at_least_6_characters";
        QTest::newRow("six blanks pass") << "grace@dairy.ke" << "      " << ok << ok;
        // Each field is judged on its own, so both keys can be set at once.
        QTest::newRow("both wrong") << "x" << "1" << "please_enter_a_valid_email" << "password_must_be_at_least_6_characters";
    }
    void checks()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailKey);
        QFETCH(QString, passwordKey);
        // An empty optional becomes an empty string, so rows with no error compare against the
        // null ok value.
        QCOMPARE(Validators::loginEmailErrorKey(email).value_or(QString()), emailKey);
        QCOMPARE(Validators::loginPasswordErrorKey(password).value_or(QString()), passwordKey);
    }

    void checksShowUnderTheFieldsAndSendNothing()
    {
        // A width of 1280 selects the two-panel layout, whose form is usable at once, so no staged
        // entry needs finishing.
        SignInFixture world(1280, 800);
        LoginPage *page = showPage(world);
        QTest::keyClicks(named<QLineEdit>(page, QStringLiteral("emailField")), QStringLiteral("grace"));
        QTest::keyClicks(named<QLineEdit>(page, QStringLiteral("passwordField")), QStringLiteral("12345"));
        named<AppButton>(page, QStringLiteral("loginButton"))->click();
        auto *emailError = named<QLabel>(page, QStringLiteral("emailError"));
        auto *passwordError = named<QLabel>(page, QStringLiteral("passwordError"));
        QVERIFY(emailError->isVisible());
        // The label shows the translated text of the key (here English), not the key itself.
        QCOMPARE(emailError->text(), QStringLiteral("Please enter a valid email"));
        QCOMPARE(passwordError->text(), QStringLiteral("Password must be at least 6 characters"));
        // The 100 ms wait gives any request a chance to go out before the check that none was sent
        // and that auth never started loading.
        QTest::qWait(100);
        QCOMPARE(world.requests(QStringLiteral("/api/auth/login")), 0);
        QVERIFY(!world.auth()->isLoading());
    }

    void sendsTheEmailTrimmedAndThePasswordAsTyped()
    {
        SignInFixture world(1280, 800);
        LoginPage *page = showPage(world);
        QTest::keyClicks(named<QLineEdit>(page, QStringLiteral("emailField")), QStringLiteral("manager@zembora.dev"));
        // The password carries spaces at both ends; they must reach the server untouched.
        QTest::keyClicks(named<QLineEdit>(page, QStringLiteral("passwordField")), QStringLiteral(" pass word "));
        named<AppButton>(page, QStringLiteral("loginButton"))->click();
        // The fixture's backend rejects this pair, so the result dialog appears; the generous
        // timeout covers the full round trip.
        QTRY_VERIFY_WITH_TIMEOUT(world.topResult(), 20000);
        QCOMPARE(world.topResult()->title(), QStringLiteral("Login failed"));
        QCOMPARE(world.topResult()->message(), QStringLiteral("Invalid email or password"));
        const auto sent = world.server().requests(QStringLiteral("POST"), QStringLiteral("/api/auth/login"));
        QCOMPARE(sent.size(), 1);
        // The body is compared byte for byte, so the key order (email, then password) and the
        // spacing are part of the contract.
        QCOMPARE(sent.first().body, QByteArray(R"({"email":"manager@zembora.dev","password":" pass word "})"));
        // Auth keeps the submitted e-mail even though the login failed.
        QCOMPARE(world.auth()->email(), QStringLiteral("manager@zembora.dev"));
    }

    void enterSubmitsNothing()
    {
        SignInFixture world(1280, 800);
        LoginPage *page = showPage(world);
        QTest::keyClicks(named<QLineEdit>(page, QStringLiteral("emailField")), QStringLiteral("manager@zembora.dev"));
        QTest::keyClicks(named<QLineEdit>(page, QStringLiteral("passwordField")), QStringLiteral("manager123"));
        // Both Return on the password field and keypad Enter on the e-mail field are tried, and
        // neither may submit the form.
        QTest::keyClick(named<QLineEdit>(page, QStringLiteral("passwordField")), Qt::Key_Return);
        QTest::keyClick(named<QLineEdit>(page, QStringLiteral("emailField")), Qt::Key_Enter);
        // The 200 ms wait lets any submission start before the request count is checked.
        QTest::qWait(200);
        QCOMPARE(world.requests(QStringLiteral("/api/auth/login")), 0);
        QVERIFY(!world.auth()->isLoggedIn());
    }

    void buttonFollowsLoadingAndBlocking_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1024") << 1024;
        QTest::newRow("1025") << 1025;
    }
    void buttonFollowsLoadingAndBlocking()
    {
        QFETCH(int, width);
        SignInFixture world(width, 900);
        LoginPage *page = showPage(world);
        page->finishStagedEntry();
        auto *button = shown<AppButton>(page, QStringLiteral("loginButton"));
        QVERIFY(button->isEnabled());
        // A fault of kind None with a 400 ms delay answers normally but late, keeping the request
        // open long enough to see the busy state.
        devserver::Fault slow;
        slow.kind = devserver::Fault::None;
        slow.delayMs = 400;
        world.server().setFault(QStringLiteral("/api/auth/login"), slow);
        QTest::keyClicks(shown<QLineEdit>(page, QStringLiteral("emailField")), QStringLiteral("rider@zembora.dev"));
        QTest::keyClicks(shown<QLineEdit>(page, QStringLiteral("passwordField")), QStringLiteral("rider123"));
        button->click();
        // Immediately after the click, with no event loop turn, the button is already disabled and
        // busy.
        QVERIFY(!button->isEnabled());
        QVERIFY(button->isBusy());
        // Both conditions are awaited, because loading may end a moment after the logged-in flag
        // is set.
        QTRY_VERIFY_WITH_TIMEOUT(world.auth()->isLoggedIn() && !world.auth()->isLoading(), 20000);
        QVERIFY(!button->isBusy());
        QVERIFY(button->isEnabled());

        // A policy that forbids login disables the button without the busy look. A
        // default-constructed AppVersionPolicy enables it again, so its default allows login.
        AppVersionPolicy blocking;
        blocking.policy.allowLogin = false;
        world.version()->setPolicy(blocking);
        QVERIFY(!button->isEnabled());
        QVERIFY(!button->isBusy());
        world.version()->setPolicy(AppVersionPolicy());
        QVERIFY(button->isEnabled());
    }

    void narrowFormTakesNothingBeforeItsEntryEnds()
    {
        SignInFixture world(1024, 900);
        LoginPage *page = showPage(world);
        // The spy is attached before any event loop turn so the finish signal cannot be missed.
        QSignalSpy finished(page, &LoginPage::stagedEntryFinished);
        // Right after construction in the narrow layout the logo is showing but the form is not.
        QVERIFY(page->showLogo());
        QVERIFY(!page->showLoginForm());
        auto *email = named<QLineEdit>(page, QStringLiteral("emailField"));
        // The e-mail field becomes visible while the entry is still running, so the checks below
        // test a visible field that refuses input.
        QTRY_VERIFY(email->isVisible());
        // The click goes through the window; while the entry runs, the form card is transparent to
        // the mouse, so the field gets no focus.
        clickThroughWindow(email);
        // Keys go to the window, which has no focused field to deliver them to.
        QTest::keyClicks(world.window(), QStringLiteral("typed"));
        QVERIFY(!email->hasFocus());
        QVERIFY(email->text().isEmpty());
        QCOMPARE(email->focusPolicy(), Qt::NoFocus);

        // The form becomes usable when the 5.4-second entry has run.
        QVERIFY(finished.wait(30000) || finished.count() == 1);
        // Once the entry ends, the form and the welcome card are shown and the input guards
        // (no-focus policy, mouse transparency) are lifted.
        QVERIFY(page->animationComplete() && page->showLoginForm() && page->showWelcome());
        QVERIFY(email->focusPolicy() != Qt::NoFocus);
        QVERIFY(!named(page, QStringLiteral("loginFormCard"))->testAttribute(Qt::WA_TransparentForMouseEvents));
        email->setFocus();
        QTest::keyClicks(email, QStringLiteral("typed"));
        QCOMPARE(email->text(), QStringLiteral("typed"));
    }

    // The narrow page's staged entry stands still while its window is hidden or minimised: the frame clock
    // stops and neither the animations nor the waits between them advance; shown again, it goes on.
    void stagedEntryPausesWhileTheWindowIsAway_data()
    {
        QTest::addColumn<bool>("minimise");
        QTest::newRow("hidden") << false;
        QTest::newRow("minimised") << true;
    }

    void stagedEntryPausesWhileTheWindowIsAway()
    {
        QFETCH(bool, minimise);
        // The probe is a captureless lambda, so it records into a static variable. That variable
        // is reset on every data row because it outlives each call.
        static int reached = 0;
        reached = 0;
        // The probe receives the number of each entry step reached; step 1 follows the logo and
        // step 2 brings the welcome card.
        LoginPage::setStagedEntryProbe([](int step) { reached = step; });
        SignInFixture world(400, 800);
        LoginPage *page = showPage(world);
        FrameAnimation *logo = nullptr;
        // The logo's animation is recognised among the page's direct FrameAnimation children by
        // its duration equal to kLogoEntryMs; the last match wins.
        for (FrameAnimation *a : page->findChildren<FrameAnimation *>(QString(), Qt::FindDirectChildrenOnly))
            if (a->durationMs() == login_animation::kLogoEntryMs)
                logo = a;
        QVERIFY(logo);
        // Away during the wait between the logo and the welcome card.
        QTRY_VERIFY_WITH_TIMEOUT(!logo->isRunning() && logo->elapsedMs() == logo->durationMs(), 10000);
        QWidget *window = page->window();
        if (minimise)
            window->showMinimized();
        else
            window->hide();
        FrameTicker *ticker = FrameTicker::of(page);
        // The ticker stops at once on hide or minimise, with no event loop turn in between.
        QVERIFY(!ticker->isTicking());
        // The wait exceeds the logo-to-welcome wait by 600 ms. Had that wait kept running, step 2
        // would have been reached.
        QTest::qWait(login_animation::kWaitAfterLogoMs + 600);
        QCOMPARE(reached, 1);
        QVERIFY(!page->showWelcome());
        QVERIFY(!ticker->isTicking());

        if (minimise)
            window->showNormal();
        else
            window->show();
        // Showing the window again restarts the ticker synchronously, and the remaining wait then
        // runs on to step 2.
        QVERIFY(ticker->isTicking());
        QTRY_VERIFY_WITH_TIMEOUT(reached == 2 && page->showWelcome(), 10000);
    }

    void desktopFormIsUsableAtOnce()
    {
        // A width of 1025 gives the two-panel layout.
        SignInFixture world(1025, 800);
        LoginPage *page = showPage(world);
        // The desktop animation is still running, yet the form already takes focus and text.
        QVERIFY(!page->animationComplete());
        auto *email = named<QLineEdit>(page, QStringLiteral("emailField"));
        QTRY_VERIFY(email->isVisible());
        QVERIFY(email->focusPolicy() != Qt::NoFocus);
        QTest::keyClicks(email, QStringLiteral("now"));
        QCOMPARE(email->text(), QStringLiteral("now"));
    }

    void failingEntryStepJumpsToTheEnd()
    {
        // The probe throws at step 2, making that entry step fail. The page must then jump
        // straight to its final state.
        LoginPage::setStagedEntryProbe([](int step) {
            if (step == 2)
                throw std::runtime_error("no welcome card");
        });
        SignInFixture world(400, 800);
        LoginPage *page = showPage(world);
        QTRY_VERIFY_WITH_TIMEOUT(page->animationComplete(), 20000);
        QVERIFY(page->showLoginForm());
        auto *form = named(page, QStringLiteral("loginFormCard"));
        QVERIFY(!form->testAttribute(Qt::WA_TransparentForMouseEvents));
        // No graphics effect remains on the card, so no partial opacity is left over from the
        // interrupted entry.
        QVERIFY(!form->graphicsEffect()); // fully shown
        auto *email = named<QLineEdit>(page, QStringLiteral("emailField"));
        QVERIFY(email->focusPolicy() != Qt::NoFocus);
        // The waits of the skipped steps change nothing afterwards.
        QTest::qWait(2000);
        QVERIFY(!form->graphicsEffect());
    }

    void languageSwitch()
    {
        SignInFixture world(1280, 800);
        LoginPage *page = showPage(world);
        auto *title = named<TextLabel>(page, QStringLiteral("loginTitle"));
        // The page starts in English.
        QCOMPARE(title->plainText(), QStringLiteral("User Login"));
        named<AppButton>(page, QStringLiteral("languageButton_sw_KE"))->click();
        // QTRY is used because the new texts may be applied only after the switch is processed.
        QTRY_COMPARE(title->plainText(), QStringLiteral("Ingia kwa Mtumiaji"));
        QCOMPARE(named<AppButton>(page, QStringLiteral("loginButton"))->text(), QStringLiteral("Ingia"));
        QCOMPARE(named<AppButton>(page, QStringLiteral("forgotPasswordLink"))->text(), QStringLiteral("Umesahau Nenosiri?"));
        // The language button keeps its own label, "Swahili", under the Swahili interface.
        QCOMPARE(named<AppButton>(page, QStringLiteral("languageButton_sw_KE"))->text(), QStringLiteral("Swahili"));
        // Messages already shown switch too.
        named<AppButton>(page, QStringLiteral("loginButton"))->click();
        // The click with empty fields produced an error, and it is shown in the current language.
        QCOMPARE(named<QLabel>(page, QStringLiteral("emailError"))->text(), QStringLiteral("Tafadhali ingiza barua pepe yako"));
        // The switch is recorded in the registered LanguageController, not only in the page's
        // texts.
        QCOMPARE(Registry::instance().find<LanguageController>()->getCurrentLanguageCode(), QStringLiteral("sw_KE"));
        named<AppButton>(page, QStringLiteral("languageButton_en_US"))->click();
        QTRY_COMPARE(title->plainText(), QStringLiteral("User Login"));
        // The error already on screen is translated back, not left in Swahili.
        QCOMPARE(named<QLabel>(page, QStringLiteral("emailError"))->text(), QStringLiteral("Please enter your email"));
    }

    void rememberMeAndTheEye()
    {
        SignInFixture world(1280, 800);
        LoginPage *page = showPage(world);
        auto *remember = named<QCheckBox>(page, QStringLiteral("rememberMeCheckBox"));
        // The click lands 8 px from the left edge at mid-height, where the box's indicator is. One
        // click leaves it unchecked, so the box starts checked.
        QTest::mouseClick(remember, Qt::LeftButton, {}, QPoint(8, remember->height() / 2));
        QVERIFY(!remember->isChecked());
        auto *password = named<QLineEdit>(page, QStringLiteral("passwordField"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // The eye is an action attached to the password field, found by its object name.
        auto *eye = password->findChild<QAction *>(QStringLiteral("passwordVisibilityToggle"));
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }

    void versionNoticeLine_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("width");
        // An empty tone means no visible notice is expected.
        QTest::addColumn<QString>("tone"); // empty: no line
        // Only the narrow layout shows the notice line: "warning" gets the warning tone,
        // "update_available" gets info, "ok" gets none, and a warning at 1025 shows nothing.
        QTest::newRow("warning, narrow") << "warning" << 1024 << "warning";
        QTest::newRow("update, narrow") << "update_available" << 1024 << "info";
        QTest::newRow("ok, narrow") << "ok" << 1024 << "";
        QTest::newRow("warning, wide") << "warning" << 1025 << "";
    }
    void versionNoticeLine()
    {
        QFETCH(QString, status);
        QFETCH(int, width);
        QFETCH(QString, tone);
        SignInFixture world(width, 900);
        // The backend's version status is set before the page exists, so the first policy fetch
        // already sees it.
        world.server().data().versionStatus = status;
        LoginPage *page = showPage(world);
        page->finishStagedEntry();
        // The check waits until a policy has arrived; before that, a missing notice would prove
        // nothing.
        QTRY_VERIFY_WITH_TIMEOUT(world.version()->policy().has_value(), 20000);
        auto *notice = named(page, QStringLiteral("versionNotice"));
        if (tone.isEmpty()) {
            // Without a tone, the notice may either not exist or exist hidden.
            QVERIFY(!notice || !notice->isVisible());
            return;
        }
        QTRY_VERIFY(notice && notice->isVisible());
        QCOMPARE(notice->property("tone").toString(), tone);
        // The notice text is the policy's message as received, unchanged.
        QCOMPARE(named<QLabel>(page, QStringLiteral("versionNoticeText"))->text(), world.version()->policy()->policy.message);
    }
};

ZEMBORA_TEST_MAIN(TestLoginPage)
#include "test_login_page.moc"
