#pragma once

#include <QPointer>
#include <QWidget>

#include "screens/main_layout/shell_view.h"

class QStackedLayout;

namespace zembora {

class AppVersionController;
class AuthController;

// The root page "/": the only place that decides what the window shows. The version block screen while
// the policy blocks, else the signed-in shell while a user is signed in, else the login page. It follows
// AuthController and AppVersionController and rebuilds only when what it shows changes. The dialog host's
// layers opened while the shell is shown belong to the signed-in user and are closed when it goes.
class MainLayout : public QWidget {
    Q_OBJECT
public:
    enum class View { None, Block, Login, SignedIn };

    explicit MainLayout(QWidget *parent = nullptr);

    View view() const { return m_view; }
    QWidget *content() const { return m_content; }
    ShellView *shell() const { return m_shell; }

private:
    // Decides what to show; the current content stays when the decision has not changed.
    void refresh();
    // What a signed-in user sees.
    QWidget *buildSignedInView();

    QPointer<AuthController> m_auth;
    QPointer<AppVersionController> m_version;
    QStackedLayout *m_stack;
    QPointer<QWidget> m_content;
    QPointer<ShellView> m_shell;
    View m_view = View::None;
};

} // namespace zembora
