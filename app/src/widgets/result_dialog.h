#pragma once

#include <QEasingCurve>
#include <QPointer>

class QScrollArea;

#include <functional>

#include "platform/dialog_host.h"
#include "widgets/surface_card.h"


namespace zembora {

class AppButton;
class TextLabel;
class ResultBadge;
class FrameAnimation;

// The frame shared by the two result dialogs: a card 400 wide at most with the animated badge, the title,
// the message and one full-width "OK" button. It never closes by itself.
class ResultDialog : public SurfaceCard {
    Q_OBJECT
public:
    enum class Kind { Error, Success };

    ResultDialog(Kind kind, const QString &title, const QString &message, std::function<void()> onPressed,
                 QWidget *parent = nullptr);

    // Barrier black at 54 % that closes the dialog, and the card's shadow.
    static DialogOptions dialogOptions();

    Kind kind() const { return m_kind; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    // Whether the opening animations (scale, then shake or check mark) have all run.
    bool animationsDone() const { return m_done; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void animationsFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void startAnimations();
    void pressOk();

    Kind m_kind;
    QString m_title;
    QString m_message;
    std::function<void()> m_onPressed;
    QWidget *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
    ResultBadge *m_badge = nullptr;
    FrameAnimation *m_scale = nullptr;
    FrameAnimation *m_second = nullptr; // shake (error) or check mark (success)
    QEasingCurve m_scaleCurve;
    QEasingCurve m_secondCurve;
    bool m_started = false;
    bool m_done = false;
};

} // namespace zembora
