/*
 * Builds one of two child layouts through the supplied callback and swaps them only when the
 * narrow-or-wide answer changes. The breakpoint watcher's callback and each show event both feed
 * showLayout, and m_mode drops repeats.
 */
#include "widgets/width_switch.h"

#include <QVBoxLayout>

#include "responsive/responsive.h"

namespace zembora {

WidthSwitch::WidthSwitch(std::function<QWidget *(bool mobile)> build, QWidget *parent, bool wideOnDesktopOnly)
    : QWidget(parent), m_build(std::move(build)), m_wideOnDesktopOnly(wideOnDesktopOnly)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_watcher = new BreakpointWatcher(this, [this](WidthClass c) { showLayout(narrowFor(c)); });
    showLayout(narrowFor(m_watcher->widthClass()));
}

bool WidthSwitch::narrowFor(WidthClass widthClass) const
{
    return m_wideOnDesktopOnly ? widthClass != WidthClass::Desktop : widthClass == WidthClass::Mobile;
}

void WidthSwitch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showLayout(narrowFor(Responsive::classify(this)));
}

void WidthSwitch::showLayout(bool mobile)
{
    // m_mode starts at -1, so the first call always builds; a later call with the same answer
    // keeps the current child.
    if (m_mode == int(mobile))
        return;
    m_mode = int(mobile);
    delete m_current;
    m_current = m_build(mobile);
    layout()->addWidget(m_current);
}

} // namespace zembora
