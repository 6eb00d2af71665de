#pragma once

#include <QWidget>

namespace zembora {

class ValueTween;

// A drawer over its parent: a dimming scrim and a panel sliding in from the leading or the trailing edge;
// a tap on the scrim or Escape closes it. Covers the parent after fit().
class SideDrawer : public QWidget {
    Q_OBJECT
public:
    enum class Side { Leading, Trailing };
    static constexpr int kSlideMs = 250;

    SideDrawer(QWidget *parent, Side side, int panelWidth);

    // Puts `content` in the panel (once) and shows it.
    void setContent(QWidget *content);
    QWidget *panel() const { return m_panel; }
    Side side() const { return m_side; }
    bool isOpen() const { return m_open; }
    void open();
    void close();
    void closeNow();
    // Covers the parent again (after it was resized).
    void fit();

signals:
    void openChanged(bool open);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void apply(double progress);
    void setOpen(bool open);

    Side m_side;
    QWidget *m_panel;
    ValueTween *m_tween;
    bool m_open = false;
};

} // namespace zembora
