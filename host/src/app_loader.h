#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

// Loads the application library from the "data" folder beside the program and runs its entry point.
struct AppStart {
    QWidget *view = nullptr;
    bool locked = false; // another copy holds the local boxes
    QString error;       // set when view is null
};

AppStart startApplication(const QString &programDir, const QStringList &arguments);
