#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;
namespace devserver {
class DevServer;
}

// The signed-in shell of every role at 1280 and 400 wide (with the drawer open), the collapsed side bar
// and the profile menu.
QCoro::Task<> shootShells(QWidget *view, devserver::DevServer *server, std::function<void(QWidget *, QString)> save);
