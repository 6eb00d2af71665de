#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/dialog_host.h"
#include "responsive/responsive.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace zembora {

class AppButton;
class AuthController;
class BreakpointWatcher;
class SurfaceCard;
namespace auth_ui {
class MaxWidthBox;
}
class TextLabel;

// Asks for the six-digit code the server e-mailed after a correct password. A view over the registered
// AuthController: the code field is its mfaCodeController, the buttons follow its flags.
//
// Below 600 wide a full page with a title bar; from 600 to 1024 a full-window dialog with square corners;
// from 1025 a 450-wide dialog with round corners. The code field keeps digits only (six at most, also on
// paste) and submits at the sixth digit; Enter submits nothing. Back requests (Escape) are refused while a
// code is awaited; Cancel always closes it.
class MfaVerificationDialog : public QWidget {
    Q_OBJECT
public:
    explicit MfaVerificationDialog(QWidget *parent = nullptr);

    // Tap outside does nothing; laid out for the current window width.
    static DialogOptions dialogOptions();

    WidthClass widthClass() const { return m_class; }
    QLineEdit *codeField() const { return m_code; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyWidthClass(WidthClass c);
    void refresh();
    void cancel();

    QPointer<AuthController> m_auth;
    WidthClass m_class;
    QWidget *m_titleBar;
    QScrollArea *m_scroll;
    QWidget *m_body;
    SurfaceCard *m_card;
    auth_ui::MaxWidthBox *m_cardBox;
    QVBoxLayout *m_cardColumn;
    TextLabel *m_title;
    TextLabel *m_explanation;
    QLineEdit *m_code;
    AppButton *m_verify;
    TextLabel *m_countdown;
    AppButton *m_resend;
    AppButton *m_cancel;
    BreakpointWatcher *m_watcher;
    QString m_lastCode; // the code field's text at its last change
};

} // namespace zembora
