#include "responsive/responsive.h"

#include <QEvent>
#include <QList>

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

namespace detail {

// The one event filter the watchers put on a window; it hands the window's resizes to the watchers of that
// window. Qt walks a window's filters by position while it delivers an event and drops the slots of deleted
// filters only when the next filter is put on. Were every watcher a filter of its own, a layout swapped
// during a resize (its old watchers deleted, new ones put on) would shift that list under the walk after a
// closed dialog had left slots of its watchers behind, and watchers further down (the shell's) would miss
// the resize. The relay stays on the window for good and calls a copy of its own list.
class WindowResizeRelay : public QObject {
public:
    static WindowResizeRelay *of(QWidget *window, bool create)
    {
        for (QObject *child : window->children())
            if (auto *relay = dynamic_cast<WindowResizeRelay *>(child))
                return relay;
        return create ? new WindowResizeRelay(window) : nullptr;
    }

    void add(BreakpointWatcher *watcher)
    {
        // Newest first, the order in which the window called its own filters.
        m_watchers.removeAll(nullptr);
        m_watchers.removeAll(watcher);
        m_watchers.prepend(watcher);
    }
    void remove(BreakpointWatcher *watcher) { m_watchers.removeAll(watcher); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == parent()) {
            // Watchers deleted or moved to another window meanwhile are skipped; new ones start classed.
            const QList<QPointer<BreakpointWatcher>> watchers = m_watchers;
            for (const QPointer<BreakpointWatcher> &watcher : watchers)
                if (watcher && m_watchers.contains(watcher))
                    watcher->check();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit WindowResizeRelay(QWidget *window) : QObject(window) { window->installEventFilter(this); }

    QList<QPointer<BreakpointWatcher>> m_watchers;
};

} // namespace detail

using detail::WindowResizeRelay;

BreakpointWatcher::BreakpointWatcher(QWidget *widget, std::function<void(WidthClass)> onChange)
    : QObject(widget), m_widget(widget), m_onChange(std::move(onChange)), m_class(Responsive::classify(widget))
{
    widget->installEventFilter(this);
    watchWindow();
}

BreakpointWatcher::~BreakpointWatcher()
{
    if (m_window)
        if (WindowResizeRelay *relay = WindowResizeRelay::of(m_window, false))
            relay->remove(this);
}

void BreakpointWatcher::watchWindow()
{
    QWidget *window = m_widget ? m_widget->window() : nullptr;
    if (window == m_window)
        return;
    if (m_window)
        if (WindowResizeRelay *relay = WindowResizeRelay::of(m_window, false))
            relay->remove(this);
    m_window = window;
    if (m_window)
        WindowResizeRelay::of(m_window, true)->add(this);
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
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zembora
