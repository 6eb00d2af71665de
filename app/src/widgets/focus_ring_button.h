#pragma once

#include <QAbstractButton>

namespace zembora {

// Whether a focus change of this reason was the user's Tab or Backtab. Qt gives the tab reasons also to
// the focus it moves on by itself when the focused widget goes (a page replaced by navigation).
bool focusCameFromTab(Qt::FocusReason reason);

// A base of self-painted buttons: repaints on hover and focus changes and tells whether to draw a focus
// ring, which shows only for focus that the user moved with Tab or Backtab.
class FocusRingButton : public QAbstractButton {
public:
    explicit FocusRingButton(QWidget *parent = nullptr);

protected:
    bool showsFocusRing() const { return m_keyboardFocus && hasFocus(); }
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_keyboardFocus = false;
};

} // namespace zembora
