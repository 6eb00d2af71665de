#include "responsive/responsive.h"

#include <QEvent>

namespace zembora {

std::optional<double> Responsive::windowWidth(const QWidget *context)
{
    if (!context)
        return std::nullopt;
    const QWidget *window = context->window();
    if (!window)
        return std::nullopt;
    return double(window->width());
}

WidthClass Responsive::classify(std::optional<double> width)
{
    if (!width)
        return WidthClass::Desktop;
    if (*width < kTablet)
        return WidthClass::Mobile;
    if (*width < kDesktop)
        return WidthClass::Tablet;
    if (*width < kLargeDesktop)
        return WidthClass::Desktop;
    return WidthClass::LargeDesktop;
}

BreakpointWatcher::BreakpointWatcher(QWidget *widget, std::function<void(WidthClass)> onChange)
    : QObject(widget), m_widget(widget), m_onChange(std::move(onChange)), m_class(Responsive::classify(widget))
{
    widget->installEventFilter(this);
    watchWindow();
}

void BreakpointWatcher::watchWindow()
{
    QWidget *window = m_widget ? m_widget->window() : nullptr;
    if (window == m_window)
        return;
    if (m_window && m_window != m_widget)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window && m_window != m_widget)
        m_window->installEventFilter(this);
}

void BreakpointWatcher::check()
{
    const WidthClass now = Responsive::classify(m_widget.data());
    if (now == m_class)
        return;
    m_class = now;
    if (m_onChange)
        m_onChange(now);
}

bool BreakpointWatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        if (watched == m_widget) {
            watchWindow();
            check();
        }
        break;
    case QEvent::Resize:
        if (watched == m_window)
            check();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zembora
