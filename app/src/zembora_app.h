#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/registry.h"

class QStackedLayout;

namespace zembora {

// The root view: installs the router application once per run and shows the root page at "/".
class ZemboraApp : public QWidget {
    Q_OBJECT
public:
    explicit ZemboraApp(QWidget *parent = nullptr);
    ~ZemboraApp() override;

    QWidget *rootPage() const { return m_rootPage; }

private:
    void startRouterApplication();

    QStackedLayout *m_stack = nullptr;
    std::unique_ptr<RouteScope> m_rootScope;
    QPointer<QWidget> m_rootPage;
};

} // namespace zembora
