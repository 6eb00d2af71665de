#pragma once

#include <QObject>

#include <utility>

#include "platform/connectivity_checker.h"

namespace zembora {

// After a failed load: the connectivity checker's next report that the backend is reachable starts the load
// again, once. A load that succeeds disarms it. Held by the controller that owns the load (the context of
// the connection, so nothing is called once it is gone).
class ReloadWhenConnected {
public:
    ReloadWhenConnected() = default;
    ReloadWhenConnected(const ReloadWhenConnected &) = delete;
    ReloadWhenConnected &operator=(const ReloadWhenConnected &) = delete;
    ~ReloadWhenConnected() { disarm(); }

    template <class Reload>
    void arm(QObject *context, Reload reload)
    {
        if (m_connection)
            return;
        m_connection = QObject::connect(&ConnectivityChecker::instance(), &ConnectivityChecker::statusChanged, context,
                                        [this, reload = std::move(reload)](bool online) {
                                            if (!online)
                                                return;
                                            disarm();
                                            reload();
                                        });
    }

    void disarm()
    {
        QObject::disconnect(m_connection);
        m_connection = {};
    }

private:
    QMetaObject::Connection m_connection;
};

} // namespace zembora
