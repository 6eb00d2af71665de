#pragma once

#include <QWidget>

namespace zembora {

// The root page "/": decides what the window shows.
class MainLayout : public QWidget {
    Q_OBJECT
public:
    explicit MainLayout(QWidget *parent = nullptr);
};

} // namespace zembora
