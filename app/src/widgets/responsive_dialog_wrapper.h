#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "platform/dialog_host.h"

class QScrollArea;
class QVBoxLayout;

namespace zembora {

class AppButton;
class BreakpointWatcher;
class TextLabel;

// The frame of every add and edit form: title, form, actions, and a close icon and "Cancel" that both run
// `onCancel`. Below 600 wide it is a full-screen page that shows only the last action beside "Cancel";
// from 600 up a dialog of the given width (at most the window's width less the inset) and at most 800
// high. Either way the form scrolls between the header and a footer of buttons that keep their size,
// however tall the form grows. It switches when the window crosses 600.
// Escape runs `onCancel`; a tap beside the dialog does nothing, so typed input is never lost by accident.
// The two buttons of the narrow footer share one height. A rebuild keeps the focus where it was (or gives it
// to the form's first field), so typing and Escape go on at once. Wherever the focus goes, at any size, the
// dialog host keeps the focused field in view between the header and the footer.
class ResponsiveDialogWrapper : public QWidget {
    Q_OBJECT
public:
    ResponsiveDialogWrapper(const QString &title, QWidget *form, QList<QWidget *> actions, std::function<void()> onCancel,
                            int width = 500, QWidget *parent = nullptr);

    // Opens the frame as the topmost dialog, laid out for the window's current width.
    DialogRoute *open();
    // The layer settings for a mobile or a wider window.
    static DialogOptions dialogOptions(bool mobile);

    bool isFullScreen() const { return m_mobile; }
    QWidget *form() const { return m_form; }
    QString title() const { return m_title; }
    int dialogWidth() const { return m_width; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build(bool mobile);
    void cancel();
    // Where the focus goes after a rebuild when the widget that had it has gone: the form's first field,
    // else the first button of the footer.
    void focusFirst();

    QString m_title;
    QPointer<QWidget> m_form;
    QList<QPointer<QWidget>> m_actions;
    QList<QSizePolicy> m_actionPolicies; // as the caller gave them; the narrow footer changes them
    std::function<void()> m_onCancel;
    int m_width;
    bool m_mobile = false;
    QWidget *m_frame = nullptr; // rebuilt when the width class changes
    QWidget *m_formHolder = nullptr;
    BreakpointWatcher *m_watcher = nullptr;
};

} // namespace zembora
