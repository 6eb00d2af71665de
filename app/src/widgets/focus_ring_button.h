#pragma once

#include <QAbstractButton>

namespace zembora {

// A base of self-painted buttons: repaints on hover and focus changes and tells whether to draw a focus
// ring, which shows only for focus that came from the keyboard.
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
