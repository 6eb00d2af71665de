#pragma once

#include <QWidget>

#include <functional>


namespace zembora {

struct AppTheme;
class FrameAnimation;

// A whole number that counts from 0 to the number found in the value text, linearly over the duration,
// shown as prefix + "#,###" + suffix. Only the number is taken from the text: "1,234.6 L" counts to 1,235
// and the "L" is shown only if the suffix holds it; a text without digits counts to 0. Setting a value
// with the same prefix, suffix and target does not restart the count; any change restarts it from 0.
// When the final text is wider than the counter, the number shows in the compact form the chart axes use
// (prefix + compactNumber + suffix: "KSh -9e18") and the full text is the counter's tooltip; a text still
// too wide is drawn smaller, never cut.
class AnimatedCounter : public QWidget {
    Q_OBJECT
public:
    using ColorRole = std::function<QColor(const AppTheme &)>;

    explicit AnimatedCounter(const QString &value = QStringLiteral("0"), int durationMs = 2000,
                             const QString &prefix = {}, const QString &suffix = {}, QWidget *parent = nullptr);

    void setValue(const QString &value);
    void setPrefix(const QString &prefix);
    void setSuffix(const QString &suffix);
    void setTextStyle(int pixelSize, QFont::Weight weight);
    void setColorRole(ColorRole role);
    void setAlignment(Qt::Alignment alignment);

    qint64 target() const { return m_target; }
    qint64 shownNumber() const { return m_shown; }
    QString displayText() const;
    // Whether the compact form shows (the full text does not fit the width).
    bool isCompact() const { return m_compact; }
    bool isCounting() const;

    // The number the value text counts to (commas removed, first "-?\d+(\.\d+)?", halves away from zero).
    static qint64 parseTarget(const QString &valueText);
    // "#,###": comma thousands separators, no decimals ("0" for zero).
    static QString formatNumber(qint64 value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void restartIfChanged();
    QString key() const;
    QString fullText(qint64 number) const;
    // Chooses the full or the compact form for the width and the final text.
    void fitText();

    QString m_value;
    QString m_prefix;
    QString m_suffix;
    qint64 m_target = 0;
    qint64 m_shown = 0;
    QString m_runningKey;
    int m_pixelSize = 20;
    QFont::Weight m_weight = QFont::Bold;
    ColorRole m_role;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_compact = false;
    FrameAnimation *m_animation;
};

} // namespace zembora
