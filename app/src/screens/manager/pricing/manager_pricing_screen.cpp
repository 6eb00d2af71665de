/*
 * Hosts one of the two pricing layouts in a stacked layout and swaps it when the BreakpointWatcher
 * reports a new width class. The controller is registered lazily on first use, and whichever
 * layout is shown then finds it through the Registry. refresh is the static entry point both
 * layouts call.
 */
#include "screens/manager/pricing/manager_pricing_screen.h"

#include <QStackedLayout>

#include "controllers/manager/manager_pricing_controller.h"
#include "platform/registry.h"
#include "screens/manager/pricing/manager_pricing_desktop.h"
#include "screens/manager/pricing/manager_pricing_mobile.h"

namespace zembora {

ManagerPricingController *ManagerPricingScreen::controller() const
{
    return m_controller.data();
}

ManagerPricingScreen::ManagerPricingScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("managerPricingScreen"));
    Registry &registry = Registry::instance();
    // Registers only once, so a later screen reuses the existing controller and the data it has
    // loaded.
    if (!registry.isRegistered<ManagerPricingController>())
        registry.lazyPut<ManagerPricingController>([] { return std::make_unique<ManagerPricingController>(); });
    m_controller = registry.find<ManagerPricingController>();
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_watcher = new BreakpointWatcher(this, [this](WidthClass c) { show(c); });
    show(m_watcher->widthClass());
}

bool ManagerPricingScreen::isDesktopLayout() const
{
    return qobject_cast<ManagerPricingDesktop *>(m_view.data()) != nullptr;
}

void ManagerPricingScreen::refresh(ManagerPricingController *controller)
{
    if (!controller)
        return;
    controller->fetchCurrentPrice();
    controller->fetchHistory(true);
}

void ManagerPricingScreen::show(WidthClass widthClass)
{
    const bool desktop = widthClass == WidthClass::Desktop;
    // When the same kind of layout is already shown it is kept, so a width change within one class
    // rebuilds nothing.
    if (m_view && desktop == isDesktopLayout())
        return;
    QWidget *next = desktop ? static_cast<QWidget *>(new ManagerPricingDesktop(this))
                            : static_cast<QWidget *>(new ManagerPricingMobile(this));
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    // The old view is deleted only after the new one is current, and through deleteLater, so any
    // of its code still running can finish first.
    if (m_view)
        m_view->deleteLater();
    m_view = next;
}

} // namespace zembora
