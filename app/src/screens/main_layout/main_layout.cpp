/*
 * Decides what the window shows from the app version and auth controllers, and re-runs that
 * decision on each of their change signals. The constructor registers a NavigationController,
 * connects those signals and calls refresh once. refresh offers any soft notice, picks the next
 * view, and stops when the view is unchanged. Otherwise it ends or begins the dialog host's
 * session, builds the new content, makes it current on the stacked layout, and retires the old
 * content with deleteLater.
 */
#include "screens/main_layout/main_layout.h"

#include <QStackedLayout>

#include "controllers/app_version_controller.h"
#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "screens/auth/app_version_block_screen.h"
#include "screens/auth/login_page.h"

namespace zembora {

MainLayout::MainLayout(QWidget *parent)
    : QWidget(parent), m_auth(Registry::instance().find<AuthController>()),
      m_version(Registry::instance().find<AppVersionController>()), m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("mainLayout"));
    // Registered before the first refresh, which may already build the signed-in shell.
    Registry::instance().put(std::make_unique<NavigationController>());
    m_stack->setContentsMargins(0, 0, 0, 0);
    if (AuthController *auth = m_auth)
        connect(auth, &AuthController::sessionChanged, this, &MainLayout::refresh);
    if (AppVersionController *version = m_version) {
        connect(version, &AppVersionController::hasBlockingUpdateChanged, this, &MainLayout::refresh);
        connect(version, &AppVersionController::hasSoftNoticeChanged, this, &MainLayout::refresh);
        connect(version, &AppVersionController::policyChanged, this, &MainLayout::refresh);
    }
    refresh();
}

void MainLayout::refresh()
{
    // The soft notice is offered on every refresh, before the view decision, even when the view
    // then stays the same.
    if (m_version && m_version->hasSoftNotice())
        m_version->maybeShowNotice(this);

    // A blocking update outranks a signed-in session. None and Login both lead to the login page.
    View next = View::Login;
    if (m_version && m_version->hasBlockingUpdate())
        next = View::Block;
    else if (m_auth && m_auth->isLoggedIn())
        next = View::SignedIn;
    if (next == m_view)
        return;

    // The layers opened over the shell belong to the signed-in user: they go with the shell, before it is
    // replaced, and run none of their actions.
    DialogHost *host = DialogHost::current();
    // next differs from m_view here, so at most one of these two calls runs on any transition.
    if (host && m_view == View::SignedIn)
        host->endSession();
    if (host && next == View::SignedIn)
        host->beginSession();

    QWidget *content = nullptr;
    switch (next) {
    case View::Block:
        content = new AppVersionBlockScreen(this);
        break;
    case View::SignedIn:
        content = buildSignedInView();
        break;
    case View::Login:
    case View::None:
        content = new LoginPage(this);
        break;
    }
    m_view = next;
    if (next != View::SignedIn)
        m_shell = nullptr;
    // The new content becomes current before the old one is removed, so the stack is never left
    // empty.
    m_stack->addWidget(content);
    m_stack->setCurrentWidget(content);
    // The old content may be on the stack of the call that led here (a button of its own).
    if (m_content) {
        m_stack->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
}

QWidget *MainLayout::buildSignedInView()
{
    m_shell = new ShellView(this);
    return m_shell;
}

} // namespace zembora
