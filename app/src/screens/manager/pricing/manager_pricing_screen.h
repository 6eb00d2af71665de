#pragma once

#include <QPointer>
#include <QWidget>

#include "responsive/responsive.h"

class QStackedLayout;

namespace zembora {

class BreakpointWatcher;
class ManagerPricingController;

// The milk price page: ManagerPricingDesktop (a table with a pager) for desktop widths from 1025 to below
// 1920, ManagerPricingMobile (cards loading further pages as they scroll) for every other width. A change
// of width class switches the layout without reloading; both layouts share the one controller.
class ManagerPricingScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerPricingScreen(QWidget *parent = nullptr);

    ManagerPricingController *controller() const;
    QWidget *layoutView() const { return m_view; }
    bool isDesktopLayout() const;

    // Starts the current price and the history from page 1, waiting for neither.
    static void refresh(ManagerPricingController *controller);

private:
    void show(WidthClass widthClass);

    QPointer<ManagerPricingController> m_controller;
    QStackedLayout *m_stack = nullptr;
    QPointer<QWidget> m_view;
    BreakpointWatcher *m_watcher = nullptr;
};

} // namespace zembora
