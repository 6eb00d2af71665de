/*
 * Builds the host's top-level window, which holds the root view as its central widget, and a
 * separate self-deleting window that shows a startup error with a Close button.
 */
#include "host_window.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

HostWindow::HostWindow()
{
    setWindowTitle(QStringLiteral("Zembora"));
    setGeometry(10, 10, 1280, 720);
    // Closing only hides this window and does not delete it, so whoever holds it keeps a valid
    // object.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void HostWindow::setView(QWidget *view)
{
    setCentralWidget(view);
}

void HostWindow::showWhenFirstFrameReady()
{
    // Posted: the view's pending polish and layout requests run first.
    QTimer::singleShot(0, this, [this] {
        // Finishes the layout first so the hidden render below sees the final sizes.
        if (layout())
            layout()->activate();
        grab(); // renders the first frame while the window is still hidden
        show();
    });
}

void showStartupError(const QString &message)
{
    auto *box = new QWidget();
    // The box owns its label, layout and button and deletes itself on close, so callers keep no
    // pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Zembora"));
    auto *layout = new QVBoxLayout(box);
    auto *label = new QLabel(message, box);
    label->setObjectName(QStringLiteral("startupError"));
    label->setWordWrap(true);
    auto *ok = new QPushButton(QStringLiteral("Close"), box);
    QObject::connect(ok, &QPushButton::clicked, box, &QWidget::close);
    layout->addWidget(label);
    layout->addWidget(ok, 0, Qt::AlignRight);
    box->resize(420, 140);
    box->show();
}
