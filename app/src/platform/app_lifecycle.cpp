/*
 * Provides a single QObject that reports the application's state and forwards its changes. Without
 * a GUI application it reports active and never signals.
 */
#include "platform/app_lifecycle.h"

#include <QGuiApplication>

namespace zembora {

AppLifecycle &AppLifecycle::instance()
{
    static AppLifecycle lifecycle;
    return lifecycle;
}

AppLifecycle::AppLifecycle()
{
    // The signal is connected once, in the constructor, so the GUI application must exist before
    // instance() is first called.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::stateChanged);
}

Qt::ApplicationState AppLifecycle::state() const
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return app->applicationState();
    // With no GUI application, or none at all, the application counts as active.
    return Qt::ApplicationActive;
}

} // namespace zembora
