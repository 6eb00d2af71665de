#pragma once

#include <QPointer>
#include <QWidget>

#include "screens/main_layout/shell_view.h"

class QStackedLayout;

namespace zembora {

// The root page "/": decides what the window shows: the signed-in shell, or the signed-out view.
class MainLayout : public QWidget {
    Q_OBJECT
public:
    explicit MainLayout(QWidget *parent = nullptr);

    ShellView *shell() const { return m_shell; }

private:
    void refresh();

    QStackedLayout *m_stack = nullptr;
    QWidget *m_signedOut = nullptr;
    QPointer<ShellView> m_shell;
};

} // namespace zembora
