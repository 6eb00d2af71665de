#include "widgets/width_switch.h"

#include <QVBoxLayout>

#include "responsive/responsive.h"

namespace zembora {

WidthSwitch::WidthSwitch(std::function<QWidget *(bool mobile)> build, QWidget *parent)
    : QWidget(parent), m_build(std::move(build))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_watcher = new BreakpointWatcher(this, [this](WidthClass c) { showLayout(c == WidthClass::Mobile); });
    showLayout(m_watcher->widthClass() == WidthClass::Mobile);
}

void WidthSwitch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showLayout(Responsive::isMobile(this));
}

void WidthSwitch::showLayout(bool mobile)
{
    if (m_mode == int(mobile))
        return;
    m_mode = int(mobile);
    delete m_current;
    m_current = m_build(mobile);
    layout()->addWidget(m_current);
}

} // namespace zembora
