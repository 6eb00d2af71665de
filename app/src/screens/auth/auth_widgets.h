#pragma once

#include <QColor>
#include <QString>
#include <QValidator>
#include <QWidget>

#include <functional>

#include "platform/dialog_host.h"
#include "widgets/surface_card.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace zembora {

class AppButton;
class CustomTextField;

// Pieces shared by the sign-in screens and dialogs.
namespace auth_ui {

// A circle with an icon in its middle: filled with a diagonal gradient of `colour` (white icon), or
// tinted with `colour` at 10 % (icon in `colour`).
class IconBadge : public QWidget {
    Q_OBJECT
public:
    enum class Fill { Gradient, Tint };
    IconBadge(const QString &icon, const QColor &colour, int diameter, int iconSize, Fill fill, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_icon;
    QColor m_colour;
    int m_iconSize;
    Fill m_fill;
};

// Keeps digits only, at most `maximum` of them: typed, pasted or set text alike ("12a4567890" gives
// "124567" for six).
class DigitsValidator : public QValidator {
    Q_OBJECT
public:
    explicit DigitsValidator(int maximum, QObject *parent = nullptr) : QValidator(parent), m_maximum(maximum) {}
    State validate(QString &input, int &pos) const override;

private:
    int m_maximum;
};

// Holds one child centred horizontally, as wide as the box but at most `maxWidth`; its height follows
// the child's height for that width (a layout alignment would size the child for the full width).
class MaxWidthBox : public QWidget {
    Q_OBJECT
public:
    MaxWidthBox(QWidget *child, int maxWidth, QWidget *parent = nullptr);
    void setMaxContentWidth(int maxWidth);
    QWidget *child() const { return m_child; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    bool event(QEvent *e) override;

private:
    int childWidth(int width) const;
    QWidget *m_child;
    int m_maxWidth;
};

// A full-width button in the theme's primary colour that Enter does not press.
AppButton *primaryButton(const QString &text, int height, QWidget *parent);
// A grey text button (Cancel).
AppButton *greyTextButton(const QString &text, QWidget *parent);
// A labelled field with a leading icon, as the password dialogs use; `hint` shows while it has the focus.
CustomTextField *labelledField(const QString &label, const QString &icon, QWidget *parent, bool number = false,
                               const QString &hint = {}, bool hidden = false);

// The card of the forgotten-password and reset dialogs: curved corners, 500 wide from a window width of
// 1025, otherwise as wide as the window less the dialog margins; its column scrolls when the window is
// too low. Escape is a back request.
class AuthDialogCard : public SurfaceCard {
    Q_OBJECT
public:
    explicit AuthDialogCard(QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }
    static DialogOptions dialogOptions(const QString &layerName);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_column;
};

} // namespace auth_ui
} // namespace zembora
