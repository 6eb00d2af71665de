#pragma once

// A clean world for the sign-in tests: the development backend in-process, a shown window with its dialog
// host, a controllable connectivity checker, an empty registry and router, and no stored session.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>

#include "controllers/app_version_controller.h"
#include "controllers/auth_controller.h"
#include "controllers/language_controller.h"
#include "dev_data.h"
#include "dev_server.h"
#include "lang/app_translations.h"
#include "platform/connectivity_checker.h"
#include "platform/dialog_host.h"
#include "platform/preferences_store.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "services/auth_storage_service.h"
#include "task_outcome.h"
#include "test_support.h"
#include "theme/theme_controller.h"
#include "utils/auth_session.h"
#include "widgets/result_dialog.h"

namespace zembora::test {

// Runs a task to its end inside a test function (QTRY, never a nested wait on a task that may throw).
#define ZEMBORA_FINISH(task, seconds)                                                                 \
    [&] {                                                                                             \
        auto outcome_ = ::zembora::test::start(task);                                                 \
        [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome_->done, (seconds) * 1000); }();                        \
        return outcome_;                                                                              \
    }()

// Forgets every stored value of the preferences store (a fresh installation).
inline void clearPreferences()
{
    PreferencesStore &store = PreferencesStore::instance();
    for (const char *key : {"access_token", "refresh_token", "token_expiry", "user_data", "is_logged_in",
                            "last_activity", "selected_language"})
        start(store.remove(QString::fromLatin1(key)));
    auto flushed = start(store.flush());
    QTRY_VERIFY_WITH_TIMEOUT(flushed->done, 20000);
}

class SignInFixture {
public:
    explicit SignInFixture(int width = 1280, int height = 800)
    {
        ConnectivityChecker::setInstance(&m_checker);
        Registry::instance().clear();
        Router::instance().reset();
        AuthSession::install(nullptr);
        Translator::instance().setLocale(QStringLiteral("en_US"));
        clearPreferences();
        PreferencesStore::instance().reloadForTesting();
        m_window = std::make_unique<QWidget>();
        m_window->resize(width, height);
        m_host = new DialogHost(m_window.get());
        showActive(m_window.get());
    }

    // Shows a window and makes it the active one, as the user's window is while they type.
    static void showActive(QWidget *window)
    {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("The test window did not become active");
    }

    ~SignInFixture()
    {
        m_window.reset();
        Registry::instance().clear();
        Router::instance().reset();
        AuthSession::install(nullptr);
        ConnectivityChecker::setInstance(nullptr);
        Translator::instance().setLocale(QStringLiteral("en_US"));
    }

    devserver::DevServer &server() { return m_backend.server(); }
    QWidget *window() const { return m_window.get(); }
    DialogHost *host() const { return m_host; }

    // The registered controllers (registered and started at the first call, as at start-up).
    AuthController *auth()
    {
        Registry &r = Registry::instance();
        if (!r.isRegistered<AuthController>())
            r.put(std::make_unique<AuthController>());
        return r.find<AuthController>();
    }
    AppVersionController *version()
    {
        Registry &r = Registry::instance();
        if (!r.isRegistered<AppVersionController>())
            r.put(std::make_unique<AppVersionController>());
        return r.find<AppVersionController>();
    }
    // What the login page needs besides the two above.
    void registerPageControllers()
    {
        Registry &r = Registry::instance();
        r.put(std::make_unique<ThemeController>());
        r.put(std::make_unique<LanguageController>());
        version();
        auth();
    }

    // The content of the topmost dialog, if any.
    QWidget *topDialog() const
    {
        DialogRoute *top = m_host->topmost();
        return top && top->isOpen() ? top->content() : nullptr;
    }
    QString topDialogName() const
    {
        QWidget *top = topDialog();
        return top ? top->objectName() : QString();
    }
    // The open result dialog on top, if it is one.
    ResultDialog *topResult() const { return qobject_cast<ResultDialog *>(topDialog()); }
    // Closes the result dialog on top with its OK button.
    void pressOk()
    {
        if (ResultDialog *result = topResult())
            if (auto *ok = result->findChild<QPushButton *>(QStringLiteral("resultOkButton")))
                ok->click();
    }

    qsizetype requests(const QString &path, const QString &method = QStringLiteral("POST"))
    {
        return server().requests(method, path).size();
    }

    // Signs in through the controller with a sample account that needs no code.
    bool signIn(const QString &email = QStringLiteral("manager@zembora.dev"),
                const QString &password = QStringLiteral("manager123"))
    {
        AuthController *a = auth();
        a->setEmail(email);
        a->setPassword(password);
        auto done = start(a->login());
        (void)QTest::qWaitFor([&] { return done->done; }, 20000);
        return a->isLoggedIn();
    }

private:
    DevBackend m_backend;
    ManualConnectivityChecker m_checker{true};
    std::unique_ptr<QWidget> m_window;
    DialogHost *m_host = nullptr;
};

} // namespace zembora::test
