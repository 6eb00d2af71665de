// The whole road: the client starts on the development backend, a user signs in with the account that
// asks for the e-mailed code, enters it and sees the signed-in view; after a restart the session is back.
#include <QLineEdit>
#include <QTest>

#include "screens/auth/login_page.h"
#include "screens/auth/mfa_verification_dialog.h"
#include "screens/main_layout/main_layout.h"
#include "sign_in_fixture.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"
#include "zembora_app.h"

using namespace zembora;
using namespace zembora::test;

class TestSignInEndToEnd : public QObject {
    Q_OBJECT

    // What the start-up code expects of a new run: nothing registered, no routes, the file read afresh.
    static void restart()
    {
        Registry::instance().clear();
        Router::instance().reset();
        PreferencesStore::instance().reloadForTesting();
    }

private slots:
    void signInWithTheCodeThenRestart()
    {
        DevBackend backend;
        ManualConnectivityChecker online(true);
        ConnectivityChecker::setInstance(&online);
        restart();

        auto view = std::make_unique<ZemboraApp>();
        view->resize(1280, 800);
        SignInFixture::showActive(view.get());
        auto *root = view->findChild<MainLayout *>(QStringLiteral("mainLayout"));
        QVERIFY(root);
        QTRY_VERIFY(view->findChild<LoginPage *>(QStringLiteral("loginPage")));
        LoginPage *page = view->findChild<LoginPage *>(QStringLiteral("loginPage"));
        QVERIFY(page->isDesktopLayout());

        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("emailField")), QStringLiteral("admin@zembora.dev"));
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("passwordField")), QStringLiteral("admin123"));
        QTest::mouseClick(page->findChild<AppButton *>(QStringLiteral("loginButton")), Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(view->findChild<MfaVerificationDialog *>(), 20000);
        auto *dialog = view->findChild<MfaVerificationDialog *>();
        QCOMPARE(root->view(), MainLayout::View::Login);
        const QString code = backend->data().pendingCodeFor(QStringLiteral("admin@zembora.dev"));
        QTest::keyClicks(dialog->codeField(), code);

        QTRY_VERIFY_WITH_TIMEOUT(root->view() == MainLayout::View::SignedIn, 20000);
        QTRY_VERIFY(view->findChild<QWidget *>(QStringLiteral("signedInView")));
        auto *name = view->findChild<TextLabel *>(QStringLiteral("signedInUserName"));
        QCOMPARE(name->plainText(), QStringLiteral("Alice Admin"));
        QTRY_VERIFY(!view->findChild<MfaVerificationDialog *>());
        // Everything is on disk before the "restart".
        ZEMBORA_FINISH(PreferencesStore::instance().flush(), 20);

        view.reset();
        restart();
        auto again = std::make_unique<ZemboraApp>();
        again->resize(1280, 800);
        SignInFixture::showActive(again.get());
        auto *restoredRoot = again->findChild<MainLayout *>(QStringLiteral("mainLayout"));
        QTRY_VERIFY_WITH_TIMEOUT(restoredRoot->view() == MainLayout::View::SignedIn, 20000);
        QTRY_COMPARE(again->findChild<TextLabel *>(QStringLiteral("signedInUserName"))->plainText(), QStringLiteral("Alice Admin"));
        AuthController *auth = Registry::instance().find<AuthController>();
        QCOMPARE(auth->homeRoute(), QStringLiteral("/admin/dashboard"));
        // The restored token is one the backend accepts.
        devserver::Request probe;
        probe.headers.insert("authorization", "Bearer " + auth->accessToken().toUtf8());
        QCOMPARE(backend->bearerClaims(probe).value(QStringLiteral("sub")).toInteger(), 6);
        // Only one sign-in and one code went to the backend in all this.
        QCOMPARE(backend->requests(QStringLiteral("POST"), QStringLiteral("/api/auth/login")).size(), 1);
        QCOMPARE(backend->requests(QStringLiteral("POST"), QStringLiteral("/api/auth/verify-mfa")).size(), 1);

        again.reset();
        restart();
        ConnectivityChecker::setInstance(nullptr);
    }
};

ZEMBORA_TEST_MAIN(TestSignInEndToEnd)
#include "test_sign_in_e2e.moc"
