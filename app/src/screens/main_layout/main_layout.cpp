#include "screens/main_layout/main_layout.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "platform/registry.h"
#include "screens/main_layout/shell_view.h"

namespace zembora {

MainLayout::MainLayout(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainLayout"));
    Registry &registry = Registry::instance();
    registry.put(std::make_unique<NavigationController>());
    m_stack = new QStackedLayout(this);
    m_signedOut = new QWidget(this);
    m_signedOut->setObjectName(QStringLiteral("signedOutView"));
    auto *layout = new QVBoxLayout(m_signedOut);
    auto *label = new QLabel(QStringLiteral("Zembora"), m_signedOut);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    m_stack->addWidget(m_signedOut);
    if (registry.isRegistered<AuthController>())
        connect(registry.find<AuthController>(), &AuthController::sessionChanged, this, &MainLayout::refresh);
    refresh();
}

void MainLayout::refresh()
{
    Registry &registry = Registry::instance();
    const bool signedIn = registry.isRegistered<AuthController>() && registry.find<AuthController>()->isLoggedIn();
    if (signedIn && !m_shell) {
        m_shell = new ShellView(this);
        m_stack->addWidget(m_shell);
        m_stack->setCurrentWidget(m_shell);
    } else if (!signedIn && m_shell) {
        ShellView *old = m_shell;
        m_shell = nullptr;
        m_stack->setCurrentWidget(m_signedOut);
        m_stack->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
}

} // namespace zembora
