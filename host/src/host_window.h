#pragma once

#include <QMainWindow>

// The top-level window: hidden until the root view's first frame is ready.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow();
    void setView(QWidget *view);
    // Lays out and renders the view off-screen, then shows the window.
    void showWhenFirstFrameReady();
};

// A small window that tells why the program could not start.
void showStartupError(const QString &message);
