#pragma once

#include <QColor>
#include <QPushButton>

namespace zembora {

class FrameAnimation;

// A themed push button that paints itself: filled, outlined or text, in the theme's colours or in colours
// given by the caller, with hover, press, focus and disabled states.
class AppButton : public QPushButton {
    Q_OBJECT
public:
    enum class Variant { Filled, Outlined, Text };

    explicit AppButton(const QString &text, Variant variant = Variant::Filled, QWidget *parent = nullptr);

    // Colours of the caller (invalid: the theme's).
    void setColors(const QColor &background, const QColor &foreground, const QColor &border = QColor());
    void setRadius(qreal radius);
    void setPadding(const QMargins &padding);
    void setTextStyle(int pixelSize, QFont::Weight weight);
    // The icon, tinted in the foreground colour (also when disabled) and painted before the text. This is
    // the button's only icon: QAbstractButton's own icon would not be painted, so it is not offered.
    void setIconName(const QString &name, int size = 18);
    void setIcon(const QIcon &) = delete;
    // A height the button keeps (0: from its text and padding).
    void setFixedButtonHeight(int height);
    // A left-to-right gradient fill instead of the background colour (invalid colours: none).
    void setGradient(const QColor &start, const QColor &end);
    // Busy: a small spinning circle in the foreground colour takes the place of the text and icon. A busy
    // button keeps its colours while it is disabled.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Whether Return and Enter press the button while it has the focus (on by default).
    void setPressedByEnter(bool on) { setAutoDefault(on); }

    Variant variant() const { return m_variant; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;

private:
    QColor background() const;
    QColor foreground() const;
    QColor border() const;

    Variant m_variant;
    QColor m_gradientStart;
    QColor m_gradientEnd;
    bool m_busy = false;
    FrameAnimation *m_spin = nullptr;
    QColor m_background;
    QColor m_foreground;
    QColor m_border;
    qreal m_radius = -1;
    QMargins m_padding{16, 10, 16, 10};
    int m_fontSize = 14;
    QFont::Weight m_weight = QFont::DemiBold;
    QString m_iconName;
    int m_iconSize = 18;
    int m_height = 0;
    bool m_hovered = false;
    bool m_keyboardFocus = false; // the focus ring shows only for focus that came from the keyboard
};

} // namespace zembora
