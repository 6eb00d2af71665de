#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zembora {

class AppButton;
class AppVersionController;
class AuthController;
class BreakpointWatcher;
class FrameAnimation;
class LanguageController;
class ModernWelcomeAnimation;
class TextLabel;
class ThemeController;

namespace login_page_detail {
class LogoBlock;
class OverlapBox;
} // namespace login_page_detail

// The sign-in screen. From 1025 wide a two-panel layout (brand panel, form panel) whose form is usable at
// once; below it a single column whose form appears at the end of a staged entry of 5.4 s (logo, welcome
// card, form) and takes no tap, key or focus before. The typed text, the password's visibility and the
// staged entry survive a change of layout. The checks run when the login button is pressed; Enter submits
// nothing. The page never navigates: the root page follows AuthController.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);
    ~LoginPage() override;

    bool isDesktopLayout() const { return m_desktop; }

    // The staged entry's flags.
    bool showLogo() const { return m_showLogo; }
    bool showWelcome() const { return m_showWelcome; }
    bool showLoginForm() const { return m_showLoginForm; }
    bool animationComplete() const { return m_animationComplete; }
    // Jumps to the end of the staged entry: every flag set, the form shown and usable.
    void finishStagedEntry();

    // Starts drawing the language switch's flags (colour emoji) on a helper thread, for both layouts at the
    // device pixel ratio `dpr`; start-up calls it before the page is built.
    static void prepareFlags(qreal dpr);

    // Tests: called at the start of each step of the staged entry (1 logo, 2 welcome card, 3 form fade,
    // 4 final); a step whose call throws fails.
    static void setStagedEntryProbe(std::function<void(int step)> probe);

signals:
    // The staged entry reached its final state (also by a jump).
    void stagedEntryFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    QWidget *buildDesktopLayout();
    QWidget *buildMobileLayout();
    QWidget *buildDesktopLoginForm();
    QWidget *buildLoginForm();
    QWidget *buildLanguageToggle(bool desktop);
    QWidget *buildVersionNotice();
    AppButton *buildLoginButton(bool desktop);
    QLineEdit *buildEmailField(bool compact);
    QLineEdit *buildPasswordField(bool compact);
    QLabel *buildErrorLabel(const QString &name);
    void keyed(std::function<void()> apply);
    // A label whose text is the translation of `key`, kept up to date.
    TextLabel *keyedLabel(const QString &key, const QString &name, QWidget *parent);
    // The form's title and subtitle, `gap` apart.
    void addFormHeading(QVBoxLayout *column, QWidget *card, int titleSize, int gap);
    // The "forgot password" text button that opens its dialog.
    AppButton *buildForgotLink(int textSize, QWidget *parent);
    void retranslate();

    void submit();
    void showValidation();
    void refreshButton();
    void refreshNotice();
    void refreshLanguage();
    void refreshPasswordVisibility();
    void refreshStagedEntry();
    void placeLanguageToggle();

    void startAnimationSequence();
    void runStep(int step, const char *failureLine, const std::function<void()> &body);
    void jumpToFinalState();

    QPointer<AuthController> m_auth;
    QPointer<AppVersionController> m_version;
    QPointer<ThemeController> m_theme;
    QPointer<LanguageController> m_language;

    // State that outlives a layout.
    QString m_emailText;
    QString m_passwordText;
    std::optional<QString> m_emailErrorKey;
    std::optional<QString> m_passwordErrorKey;
    bool m_passwordVisible = false;
    bool m_showLoginForm = false;
    bool m_showLogo = false;
    bool m_showWelcome = false;
    bool m_animationComplete = false;
    bool m_finishedSignalled = false;
    FrameAnimation *m_welcomeAnimation;
    FrameAnimation *m_logoAnimation;
    FrameAnimation *m_formAnimation;

    // The current layout and the parts of it the page updates.
    bool m_desktop = true;
    BreakpointWatcher *m_watcher = nullptr;
    QPointer<QWidget> m_layout;
    QPointer<QWidget> m_languageOverlay;
    QPointer<QLineEdit> m_email;
    QPointer<QLineEdit> m_password;
    QPointer<QAction> m_eye;
    QPointer<QLabel> m_emailError;
    QPointer<QLabel> m_passwordError;
    QPointer<AppButton> m_loginButton;
    QPointer<QWidget> m_loginGlow;
    QPointer<QWidget> m_notice;
    QPointer<QLabel> m_noticeText;
    QPointer<QWidget> m_formCard;
    QPointer<login_page_detail::OverlapBox> m_stack;
    QPointer<QWidget> m_welcomeSlot;
    QPointer<ModernWelcomeAnimation> m_welcome;
    QList<QPointer<login_page_detail::LogoBlock>> m_logos;
    QList<QPointer<AppButton>> m_languageButtons;
    QList<std::function<void()>> m_retranslators;
};

} // namespace zembora
