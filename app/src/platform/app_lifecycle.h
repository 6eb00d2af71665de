#pragma once

#include <QObject>

namespace zembora {

// The application's life cycle (active, inactive, hidden, suspended) for code that uses QtCore only.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    static AppLifecycle &instance();
    Qt::ApplicationState state() const;

signals:
    void stateChanged(Qt::ApplicationState state);

private:
    AppLifecycle();
};

} // namespace zembora
