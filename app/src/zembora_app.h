#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/registry.h"

class QStackedLayout;

namespace zembora {

class DialogHost;
class LanguageController;
class ThemeController;

// The root view: registers the theme and language controllers first, applies the theme in force (and
// again when the mode changes), hosts the dialog layers over itself, installs the router application once
// per run and shows the root page at "/".
class ZemboraApp : public QWidget {
    Q_OBJECT
public:
    // `initialSize`, when valid, is the size the view will be shown at: its first page is built for it.
    explicit ZemboraApp(QWidget *parent = nullptr, QSize initialSize = QSize());
    ~ZemboraApp() override;

    QWidget *rootPage() const { return m_rootPage; }
    ThemeController *themeController() const { return m_themeController; }
    LanguageController *languageController() const { return m_languageController; }
    DialogHost *dialogHost() const { return m_dialogHost; }

private:
    void startRouterApplication();

    QStackedLayout *m_stack = nullptr;
    ThemeController *m_themeController = nullptr;
    LanguageController *m_languageController = nullptr;
    DialogHost *m_dialogHost = nullptr;
    std::unique_ptr<RouteScope> m_rootScope;
    QPointer<QWidget> m_rootPage;
};

} // namespace zembora
