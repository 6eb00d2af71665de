#include "screens/main_layout/main_layout.h"

#include <QStackedLayout>
#include <QVBoxLayout>

#include "controllers/app_version_controller.h"
#include "controllers/auth_controller.h"
#include "platform/registry.h"
#include "screens/auth/app_version_block_screen.h"
#include "screens/auth/login_page.h"
#include "widgets/text_label.h"

namespace zembora {

MainLayout::MainLayout(QWidget *parent)
    : QWidget(parent), m_auth(Registry::instance().find<AuthController>()),
      m_version(Registry::instance().find<AppVersionController>()), m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("mainLayout"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    if (AuthController *auth = m_auth) {
        connect(auth, &AuthController::sessionChanged, this, &MainLayout::refresh);
    }
    if (AppVersionController *version = m_version) {
        connect(version, &AppVersionController::hasBlockingUpdateChanged, this, &MainLayout::refresh);
        connect(version, &AppVersionController::hasSoftNoticeChanged, this, &MainLayout::refresh);
        connect(version, &AppVersionController::policyChanged, this, &MainLayout::refresh);
    }
    refresh();
}

void MainLayout::refresh()
{
    if (m_version && m_version->hasSoftNotice())
        m_version->maybeShowNotice(this);

    View next = View::Login;
    if (m_version && m_version->hasBlockingUpdate())
        next = View::Block;
    else if (m_auth && m_auth->isLoggedIn())
        next = View::SignedIn;
    if (next == m_view)
        return;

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
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("signedInView"));
    auto *column = new QVBoxLayout(view);
    column->addStretch(1);
    auto *label = new TextLabel(QString(), view);
    label->setObjectName(QStringLiteral("signedInUserName"));
    label->setTextStyle(24, QFont::Bold)->setCentered(true);
    column->addWidget(label);
    auto showName = [this, label] {
        label->setPlainText(m_auth && m_auth->user() ? m_auth->user()->name.value_or(QString()) : QString());
    };
    showName();
    if (m_auth)
        connect(m_auth, &AuthController::userChanged, label, showName);
    column->addStretch(1);
    return view;
}

} // namespace zembora
