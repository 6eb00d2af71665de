// The code, forgotten-password and reset dialogs, driven like a user would, against the development
// backend.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "screens/auth/forgot_password_dialog.h"
#include "screens/auth/mfa_verification_dialog.h"
#include "screens/auth/reset_password_dialog.h"
#include "sign_in_fixture.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/text_label.h"

using namespace zembora;
using namespace zembora::test;
using namespace std::chrono_literals;

namespace {

// Account the code-dialog tests sign in as. openCodeDialog expects a code dialog after its
// password, and sixthDigitSubmits expects the dialog's explanation to contain this address.
const QString kAdmin = QStringLiteral("admin@zembora.dev");

// Signs in through the controller as a user would and returns whatever dialog is then on top, cast
// to the code dialog. The cast gives null when login ends without that dialog, whether it signed
// in directly, failed or timed out, so each caller's QVERIFY(dialog) is where such a failure
// shows.
MfaVerificationDialog *openCodeDialog(SignInFixture &world)
{
    AuthController *auth = world.auth();
    auth->setEmail(kAdmin);
    auth->setPassword(QStringLiteral("admin123"));
    // The wait's result is not checked here. A login still running after 20 seconds surfaces as a
    // missing dialog in the caller.
    auto done = start(auth->login());
    (void)QTest::qWaitFor([&] { return done->done; }, 20000);
    return qobject_cast<MfaVerificationDialog *>(world.topDialog());
}

// Finds a descendant by object name, searching recursively as findChild does by default. A null
// root yields null instead of dereferencing it.
template <class T = QWidget>
T *named(QWidget *root, const QString &name)
{
    return root ? root->findChild<T *>(name) : nullptr;
}

// Reaches the QLineEdit inside a CustomTextField, so key clicks and text reads hit the real
// editor. Gives null when no field has that name.
QLineEdit *edit(QWidget *dialog, const QString &field)
{
    auto *f = named<CustomTextField>(dialog, field);
    return f ? f->lineEdit() : nullptr;
}

} // namespace

// Every slot starts from its own SignInFixture. It drives dialogs with key and mouse events, then
// reads outcomes back from the fixture's dialog stack, its request counts and the backend's data.
class TestAuthDialogs : public QObject {
    Q_OBJECT

private slots:
    // ---- The code dialog ----

    void sixthDigitSubmits()
    {
        SignInFixture world;
        MfaVerificationDialog *dialog = openCodeDialog(world);
        QVERIFY(dialog);
        AuthController *auth = world.auth();
        QLineEdit *field = dialog->codeField();
        // Focus must already be in the code field when the dialog opens, so digits can be typed at
        // once.
        QCOMPARE(dialog->window()->focusWidget(), field);
        QVERIFY(named<TextLabel>(dialog, QStringLiteral("mfaExplanation"))->plainText().contains(kAdmin));
        // Reads the code the backend is waiting for straight from its data, so no e-mail is needed
        // to finish the sign-in.
        const QString code = world.server().data().pendingCodeFor(kAdmin);
        QCOMPARE(code.size(), 6);

        // Five digits must not submit. The sixth key press starts verification before any event
        // loop runs, which is why isVerifyingMfa is already true on the next check.
        QTest::keyClicks(field, code.left(5));
        QVERIFY(!auth->isVerifyingMfa());
        QTest::keyClick(field, code.at(5).toLatin1());
        QVERIFY(auth->isVerifyingMfa());
        QTRY_VERIFY_WITH_TIMEOUT(auth->isLoggedIn(), 20000);
        // Exactly one verify request: the sixth digit submits once, not once per keystroke.
        QCOMPARE(world.requests(QStringLiteral("/api/auth/verify-mfa")), 1);
        // Once signed in, the code dialog closes and the platform admin is routed to the admin
        // dashboard.
        QTRY_VERIFY(!world.topDialog());
        QCOMPARE(auth->user()->userType, std::optional<QString>(QStringLiteral("platform_admin")));
        QCOMPARE(auth->homeRoute(), QStringLiteral("/admin/dashboard"));
    }

    void pasteKeepsSixDigits()
    {
        SignInFixture world;
        MfaVerificationDialog *dialog = openCodeDialog(world);
        QVERIFY(dialog);
        QLineEdit *field = dialog->codeField();
        // Some platforms may not hold the clipboard text, so the same string is then inserted
        // directly. The test expects the same filtered result on either path.
        QGuiApplication::clipboard()->setText(QStringLiteral("12a4567890"));
        if (QGuiApplication::clipboard()->text() == QLatin1String("12a4567890"))
            field->paste();
        else
            field->insert(QStringLiteral("12a4567890"));
        // Non-digits are dropped and input stops at six, so "12a4567890" keeps 1, 2, 4, 5, 6, 7
        // and loses the trailing 8, 9, 0.
        QCOMPARE(field->text(), QStringLiteral("124567"));
        // The controller holds the same text as the field, so the two stay in step.
        QCOMPARE(world.auth()->mfaCodeController()->text(), QStringLiteral("124567"));
        // Six digits submit at once; this code is wrong, so the dialog stays with the digits.
        QTRY_VERIFY_WITH_TIMEOUT(world.topResult(), 20000);
        QCOMPARE(world.topResult()->message(), QStringLiteral("Invalid verification code"));
        QCOMPARE(world.requests(QStringLiteral("/api/auth/verify-mfa")), 1);
        // Closing the error returns to the same dialog instance, with the wrong digits still in
        // place.
        world.pressOk();
        QTRY_COMPARE(world.topDialog(), static_cast<QWidget *>(dialog));
        QCOMPARE(field->text(), QStringLiteral("124567"));
        // A seventh digit cannot be typed, and nothing is sent again.
        field->setCursorPosition(6);
        QTest::keyClick(field, '8');
        QCOMPARE(field->text(), QStringLiteral("124567"));
        // The pause gives a stray resubmission time to reach the backend before the count is
        // checked.
        QTest::qWait(200);
        QCOMPARE(world.requests(QStringLiteral("/api/auth/verify-mfa")), 1);
    }

    void resendAppearsAfterTheCountdownAndClearsTheField()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        // A 20 ms tick lets the whole countdown run within the test while still stepping through
        // each value.
        auth->setResendTickInterval(20ms);
        // The spy is attached before the dialog opens, so every countdown change is counted.
        QSignalSpy countdown(auth, &AuthController::resendCountdownChanged);
        MfaVerificationDialog *dialog = openCodeDialog(world);
        QVERIFY(dialog);
        auto *label = named<TextLabel>(dialog, QStringLiteral("resendCountdownLabel"));
        auto *resend = named<AppButton>(dialog, QStringLiteral("resendCodeButton"));
        // While counting, only the label is shown and the resend button is hidden. The two swap
        // once the countdown reaches zero.
        QVERIFY(label->isVisible());
        QVERIFY(!resend->isVisible());
        QVERIFY(label->plainText().startsWith(QLatin1String("Resend code in ")));

        QTRY_VERIFY_WITH_TIMEOUT(resend->isVisible(), 20000);
        QVERIFY(!label->isVisible());
        QVERIFY(auth->canResend());
        QCOMPARE(auth->resendCountdown(), 0);
        // At least 120 change signals means the countdown stepped tick by tick rather than jumping
        // to zero.
        QVERIFY(countdown.count() >= 120);

        // The old temporary token is kept, and a partial code is typed, so the resend can be seen
        // replacing the first and clearing the second.
        const std::optional<QString> oldTemp = auth->tempToken();
        QTest::keyClicks(dialog->codeField(), QStringLiteral("12"));
        QTest::mouseClick(resend, Qt::LeftButton);
        // The field is empty right after the click, before the resend request has answered.
        QVERIFY(dialog->codeField()->text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(world.topResult(), 20000);
        QCOMPARE(world.topResult()->title(), QStringLiteral("Code Resent"));
        QCOMPARE(world.requests(QStringLiteral("/api/auth/resend-mfa")), 1);
        // Straight after a resend, resending is blocked again and the temporary token has changed.
        QVERIFY(!auth->canResend());
        QVERIFY(auth->tempToken() != oldTemp);
        world.pressOk();

        // The new code signs in.
        QTRY_COMPARE(world.topDialog(), static_cast<QWidget *>(dialog));
        // The newly issued code, not the old one, completes sign-in.
        QTest::keyClicks(dialog->codeField(), world.server().data().pendingCodeFor(kAdmin));
        QTRY_VERIFY_WITH_TIMEOUT(auth->isLoggedIn(), 20000);
    }

    void backIsRefusedWhileACodeIsAwaited()
    {
        SignInFixture world;
        MfaVerificationDialog *dialog = openCodeDialog(world);
        QVERIFY(dialog);
        AuthController *auth = world.auth();
        DialogRoute *route = DialogRoute::of(dialog);
        // Back, Escape and a click at (3, 3) on the route's layer are all refused while a code is
        // awaited. The route stays open and the code stays pending.
        QVERIFY(!DialogHost::back());
        QTest::keyClick(dialog->codeField(), Qt::Key_Escape);
        QTest::mouseClick(route->layer(), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(route->isOpen());
        QVERIFY(auth->mfaPending());

        QTest::keyClicks(dialog->codeField(), QStringLiteral("12"));
        // Only the cancel button ends the wait. It closes the route, clears the pending and
        // loading states and empties the partly typed code.
        QTest::mouseClick(named<AppButton>(dialog, QStringLiteral("mfaCancelButton")), Qt::LeftButton);
        QVERIFY(!route->isOpen());
        QVERIFY(!auth->mfaPending());
        QVERIFY(!auth->isLoading());
        QVERIFY(auth->mfaCodeController()->text().isEmpty());
    }

    void codeDialogFollowsTheWindowWidth_data()
    {
        // Each row gives a window width and the layout expected there. At 599 it is a full-window
        // page with a title bar, at 600 full-window without one, and at 1025 a dialog 450 wide.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("titleBar");
        QTest::newRow("599: a page with a title bar") << 599 << true << true;
        QTest::newRow("600: a full-window dialog") << 600 << true << false;
        QTest::newRow("1025: a 450-wide dialog") << 1025 << false << false;
    }
    void codeDialogFollowsTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, fullScreen);
        QFETCH(bool, titleBar);
        // The window is the row's width by 900 high, so only the width changes between rows.
        SignInFixture world(width, 900);
        MfaVerificationDialog *dialog = openCodeDialog(world);
        QVERIFY(dialog);
        QCOMPARE(DialogRoute::of(dialog)->options().fullScreen, fullScreen);
        QCOMPARE(named(dialog, QStringLiteral("mfaTitleBar"))->isVisible(), titleBar);
        // Width is polled because layout can settle after the dialog opens. A full-window dialog
        // must span the window's whole width.
        if (!fullScreen)
            QTRY_COMPARE(dialog->width(), 450);
        else
            QTRY_COMPARE(dialog->width(), width);
    }

    // ---- Forgotten password and reset ----

    void forgotThenResetSignsInWithTheNewPassword()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        ForgotPasswordDialog::open();
        QCOMPARE(world.topDialogName(), QStringLiteral("forgotPasswordDialog"));
        QWidget *forgot = world.topDialog();
        QTest::keyClicks(edit(forgot, QStringLiteral("forgotFirstNameField")), QStringLiteral("Grace"));
        QTest::keyClicks(edit(forgot, QStringLiteral("forgotLastNameField")), QStringLiteral("Manager"));
        QTest::keyClicks(edit(forgot, QStringLiteral("forgotEmailField")), QStringLiteral("manager@zembora.dev"));
        // Enter submits nothing.
        QTest::keyClick(edit(forgot, QStringLiteral("forgotEmailField")), Qt::Key_Return);
        // The short wait gives any request the Enter key might have sent time to arrive before the
        // count is read.
        QTest::qWait(100);
        QCOMPARE(world.requests(QStringLiteral("/api/auth/forgot-password")), 0);

        QTest::mouseClick(named<AppButton>(forgot, QStringLiteral("sendResetCodeButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(world.topResult(), 20000);
        QCOMPARE(world.topResult()->title(), QStringLiteral("Code Sent"));
        QCOMPARE(world.topResult()->message(), QStringLiteral("Reset code sent to your email"));
        // The form has closed; the message stays until closed, then the reset dialog opens.
        QCOMPARE(world.host()->routes().size(), 1);
        world.pressOk();
        QTRY_COMPARE(world.topDialogName(), QStringLiteral("resetPasswordDialog"));

        // The reset code is read from the backend's data for this address, in place of the e-mail
        // that would carry it.
        QWidget *reset = world.topDialog();
        QTest::keyClicks(edit(reset, QStringLiteral("resetCodeField")),
                         world.server().data().resetCodeFor(QStringLiteral("manager@zembora.dev")));
        QTest::keyClicks(edit(reset, QStringLiteral("newPasswordField")), QStringLiteral("pasture9"));
        QTest::keyClicks(edit(reset, QStringLiteral("confirmPasswordField")), QStringLiteral("pasture9"));
        QTest::mouseClick(named<AppButton>(reset, QStringLiteral("resetPasswordButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(world.topResult(), 20000);
        QCOMPARE(world.topResult()->title(), QStringLiteral("Success"));
        QCOMPARE(world.topResult()->message(), QStringLiteral("Password reset successful. You can now login."));
        // Again only the result is left on the stack: the reset form has already closed.
        QCOMPARE(world.host()->routes().size(), 1);
        // A successful reset empties every field of both forms, the forgotten-password ones
        // included.
        for (TextFieldController *field : {auth->resetCodeController(), auth->newPasswordController(),
                                           auth->confirmPasswordController(), auth->forgotFirstNameController(),
                                           auth->forgotLastNameController(), auth->forgotEmailController()})
            QVERIFY(field->text().isEmpty());
        world.pressOk();
        // Signing in with the new password shows the reset reached the backend.
        QVERIFY(world.signIn(QStringLiteral("manager@zembora.dev"), QStringLiteral("pasture9")));
    }

    void failedRequestAfterASuccessOpensNoResetDialog()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        // The fields are filled through their controllers. The dialog is expected to show these
        // values because its fields read the same controllers.
        auth->forgotFirstNameController()->setText(QStringLiteral("Grace"));
        auth->forgotLastNameController()->setText(QStringLiteral("Manager"));
        auth->forgotEmailController()->setText(QStringLiteral("manager@zembora.dev"));
        ForgotPasswordDialog::open();
        QTest::mouseClick(named<AppButton>(world.topDialog(), QStringLiteral("sendResetCodeButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(world.topResult(), 20000);
        world.pressOk();
        QTRY_COMPARE(world.topDialogName(), QStringLiteral("resetPasswordDialog"));
        // Cancelling the reset dialog leaves the forgotten-password fields filled, as the check
        // after reopening shows.
        QTest::mouseClick(named<AppButton>(world.topDialog(), QStringLiteral("resetCancelButton")), Qt::LeftButton);
        QTRY_VERIFY(!world.topDialog());

        // The second request fails: its form stays, the reset dialog does not open.
        ForgotPasswordDialog::open();
        QWidget *forgot = world.topDialog();
        QCOMPARE(edit(forgot, QStringLiteral("forgotFirstNameField"))->text(), QStringLiteral("Grace"));
        // The backend is made to answer with a 404 whose JSON body carries a message. The result
        // shows that message under the title Failed.
        world.server().setFault(QStringLiteral("/api/auth/forgot-password"),
                                devserver::Fault{devserver::Fault::Status, 404, R"({"message":"No such user"})", 0, 1});
        QTest::mouseClick(named<AppButton>(forgot, QStringLiteral("sendResetCodeButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(world.topResult(), 20000);
        QCOMPARE(world.topResult()->title(), QStringLiteral("Failed"));
        QCOMPARE(world.topResult()->message(), QStringLiteral("No such user"));
        world.pressOk();
        // After the error the form is back on top. The pause confirms the reset dialog does not
        // open late from the earlier success, and no reset user id is held.
        QTRY_COMPARE(world.topDialogName(), QStringLiteral("forgotPasswordDialog"));
        QTest::qWait(200);
        QCOMPARE(world.topDialogName(), QStringLiteral("forgotPasswordDialog"));
        QVERIFY(!auth->resetUserId());
    }

    void formChecks_data()
    {
        // Each row's values fill that dialog's fields in order. The reset rows fix the order of
        // checks: empty fields first, then matching, then length.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        const QString forgot = QStringLiteral("forgot");
        const QString reset = QStringLiteral("reset");
        // forgot: first, last, id, e-mail; reset: code, new, confirmation.
        QTest::newRow("forgot: no last name") << forgot << QStringList{"Grace", "", "1", "a@b.cc"}
                                              << QStringLiteral("Please fill in all required fields");
        // "abc" against an empty confirmation reports missing fields, not a mismatch.
        QTest::newRow("reset: empty before equal") << reset << QStringList{"123456", "abc", ""}
                                                   << QStringLiteral("Please fill in all fields");
        // "abc" against "abd" reports the mismatch, even though both are also shorter than six
        // characters.
        QTest::newRow("reset: equal before length") << reset << QStringList{"123456", "abc", "abd"}
                                                    << QStringLiteral("Passwords do not match");
        // Five equal characters fail the length check, so six is the shortest password accepted.
        QTest::newRow("reset: too short") << reset << QStringList{"123456", "abcde", "abcde"}
                                          << QStringLiteral("Password must be at least 6 characters");
    }
    void formChecks()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        SignInFixture world;
        world.auth();
        const bool isForgot = dialog == QLatin1String("forgot");
        if (isForgot)
            ForgotPasswordDialog::open();
        else
            ResetPasswordDialog::open();
        QWidget *form = world.topDialog();
        const QStringList fields = isForgot ? QStringList{"forgotFirstNameField", "forgotLastNameField",
                                                          "forgotIdNumberField", "forgotEmailField"}
                                            : QStringList{"resetCodeField", "newPasswordField", "confirmPasswordField"};
        // values[i] goes to fields[i]. Every row must supply at least as many values as its dialog
        // has fields.
        for (qsizetype i = 0; i < fields.size(); ++i)
            QTest::keyClicks(edit(form, fields[i]), values[i]);
        QTest::mouseClick(named<AppButton>(form, isForgot ? QStringLiteral("sendResetCodeButton")
                                                          : QStringLiteral("resetPasswordButton")),
                          Qt::LeftButton);
        // Each failure comes back as an Error result and neither endpoint receives a request, so
        // validation stops the form before any network call.
        QTRY_VERIFY(world.topResult());
        QCOMPARE(world.topResult()->message(), message);
        QCOMPARE(world.topResult()->title(), QStringLiteral("Error"));
        QCOMPARE(world.requests(QStringLiteral("/api/auth/forgot-password")) + world.requests(QStringLiteral("/api/auth/reset-password")),
                 0);
    }

    void cancelAndBackClearWhatTheyShould()
    {
        SignInFixture world;
        AuthController *auth = world.auth();
        // The forgotten-password fields get a marker, so the reset dialog's back and cancel can be
        // seen leaving them alone.
        for (TextFieldController *f : {auth->forgotFirstNameController(), auth->forgotLastNameController(),
                                       auth->forgotEmailController(), auth->forgotIdNumberController()})
            f->setText(QStringLiteral("kept"));
        // Back closes the reset dialog: the code stays, the passwords never outlive it.
        ResetPasswordDialog::open();
        QWidget *reset = world.topDialog();
        QTest::keyClicks(edit(reset, QStringLiteral("resetCodeField")), QStringLiteral("111222"));
        QTest::keyClicks(edit(reset, QStringLiteral("newPasswordField")), QStringLiteral("secret99"));
        QTest::keyClicks(edit(reset, QStringLiteral("confirmPasswordField")), QStringLiteral("secret99"));
        // back() returns true here, unlike while a code is awaited, so the reset dialog may be
        // left this way.
        QVERIFY(DialogHost::back());
        QTRY_VERIFY(!world.topDialog());
        QCOMPARE(auth->resetCodeController()->text(), QStringLiteral("111222"));
        QVERIFY(auth->newPasswordController()->text().isEmpty());
        QVERIFY(auth->confirmPasswordController()->text().isEmpty());

        // Cancel of the reset dialog empties only its fields.
        ResetPasswordDialog::open();
        QTest::mouseClick(named<AppButton>(world.topDialog(), QStringLiteral("resetCancelButton")), Qt::LeftButton);
        QVERIFY(auth->resetCodeController()->text().isEmpty());
        QCOMPARE(auth->forgotEmailController()->text(), QStringLiteral("kept"));
        QTRY_VERIFY(!world.topDialog());

        // Cancel of the forgotten-password dialog empties its four.
        ForgotPasswordDialog::open();
        // The marker is still there, so nothing so far has cleared these fields. Cancel then
        // empties all four, the id number included.
        QCOMPARE(edit(world.topDialog(), QStringLiteral("forgotEmailField"))->text(), QStringLiteral("kept"));
        QTest::mouseClick(named<AppButton>(world.topDialog(), QStringLiteral("forgotCancelButton")), Qt::LeftButton);
        for (TextFieldController *f : {auth->forgotFirstNameController(), auth->forgotLastNameController(),
                                       auth->forgotEmailController(), auth->forgotIdNumberController()})
            QVERIFY(f->text().isEmpty());
    }
};

ZEMBORA_TEST_MAIN(TestAuthDialogs)
#include "test_auth_dialogs.moc"
