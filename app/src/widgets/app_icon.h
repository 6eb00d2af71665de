#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace zembora {

// Icons of the outline set in the assets (assets/icons.txt lists them), drawn with QSvgRenderer and tinted
// at paint time.
struct AppIcon {
    // A tinted pixmap of `size` logical pixels for the given device pixel ratio; null for an unknown name.
    static QPixmap pixmap(const QString &name, int size, const QColor &color, qreal dpr = 1.0);
    // An icon that renders crisply at any size in one colour (disabled: the colour at 38 %).
    static QIcon icon(const QString &name, const QColor &color);
    // Path of an SVG file of the icon in one colour, for style sheets (written once into a cache folder).
    static QString tintedFile(const QString &name, const QColor &color);
    static QString sourcePath(const QString &name);
};

// A widget showing one tinted icon, centred.
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(const QString &name, int size, const QColor &color, QWidget *parent = nullptr);
    void setIcon(const QString &name);
    void setColor(const QColor &color);
    QString iconName() const { return m_name; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_name;
    int m_size;
    QColor m_color;
};

} // namespace zembora
