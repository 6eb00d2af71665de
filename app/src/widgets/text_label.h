#pragma once

#include <QLabel>

#include <array>
#include <functional>

namespace zembora {

struct AppTheme;

// A label in the theme's typeface whose colour follows the theme in force (it re-reads its colour role
// when the application's palette changes). With a line height other than 1 the text is laid out as a
// paragraph with that line spacing; plainText() keeps what was set. With an elide mode the text stays on
// one line and is cut with an ellipsis when it does not fit the label's width. With a line limit the text
// wraps (inside a long word too) onto at most that many lines, the last cut with an ellipsis, and the
// label asks for no more width than an ellipsis.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    using ColorRole = std::function<QColor(const AppTheme &)>;

    explicit TextLabel(const QString &text = {}, QWidget *parent = nullptr);

    TextLabel *setTextStyle(int pixelSize, QFont::Weight weight = QFont::Normal);
    TextLabel *setColorRole(ColorRole role);
    TextLabel *setLineHeight(qreal factor);
    TextLabel *setCentered(bool centered);
    TextLabel *setElideMode(Qt::TextElideMode mode);
    // At most `lines` lines (0: no limit); the last line is cut at its end, or in its middle so that the
    // text's end stays.
    TextLabel *setMaximumLines(int lines, Qt::TextElideMode mode = Qt::ElideRight);

    void setPlainText(const QString &text);
    QString plainText() const { return m_plain; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // QLabel lays the text out afresh for every question; a layout asks for the same widths many times.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();
    void render();

    QString m_plain;
    int m_pixelSize = 14;
    QFont::Weight m_weight = QFont::Normal;
    ColorRole m_role;
    qreal m_lineHeight = 1.0;
    bool m_centered = false;
    Qt::TextElideMode m_elide = Qt::ElideNone;
    int m_maxLines = 0;
    Qt::TextElideMode m_linesElide = Qt::ElideRight;
    // The lines shown within `width`, the limit applied.
    QStringList clampedLines(int width) const;

    // What a height depends on besides the width.
    struct Shown {
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = 0;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::PlainText;
        Qt::Alignment alignment;
        bool operator==(const Shown &) const = default;
    };
    // The last heights given, for what the label showed then.
    struct Heights {
        Shown shown;
        std::array<QPair<int, int>, 4> known{}; // width, height
        int count = 0;
        int next = 0;
    };
    mutable Heights m_heights;
};

} // namespace zembora
