/*
 * Turns named SVG icons from the assets into tinted images in three forms: cached pixmaps, QIcons
 * backed by a custom engine, and recoloured SVG files on disk. rendererFor() keeps parsed
 * renderers in a cache of 128. render() draws the SVG into a transparent image, then recolours
 * every painted pixel while keeping its coverage. AppIcon::pixmap() caches those results by name,
 * size, colour and pixel ratio, and both TintedIconEngine and IconView paint through it.
 * tintedFile() instead rewrites the SVG text and writes it to a file once per name and colour.
 */
#include "widgets/app_icon.h"

#include <QCache>
#include <QDir>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>

#include "platform/package_info.h"

namespace zembora {

namespace {

QCache<QString, QSvgRenderer> &renderers()
{
    static QCache<QString, QSvgRenderer> cache(128);
    return cache;
}

QSvgRenderer *rendererFor(const QString &name)
{
    if (QSvgRenderer *hit = renderers().object(name))
        return hit;
    auto *renderer = new QSvgRenderer(AppIcon::sourcePath(name));
    // An unreadable or unknown icon is not cached, so it is tried again on every call and yields
    // null.
    if (!renderer->isValid()) {
        delete renderer;
        return nullptr;
    }
    // The cache takes ownership and may delete the renderer when later insertions evict it.
    renderers().insert(name, renderer);
    return renderer;
}

QImage render(const QString &name, QSize pixels, const QColor &color)
{
    QSvgRenderer *renderer = rendererFor(name);
    if (!renderer || pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // SourceIn keeps the SVG's alpha and replaces its colour, so antialiased edges stay soft and
    // the tint's own alpha scales the whole icon.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
    return image;
}

class TintedIconEngine : public QIconEngine {
public:
    TintedIconEngine(QString name, QColor color) : m_name(std::move(name)), m_color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QColor c = m_color;
        // Disabled icons keep their tint at 38 % of its alpha.
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * 0.38);
        // Square requests go through the pixmap cache; other shapes are rendered fresh, stretched
        // to the rectangle at device resolution.
        if (rect.width() == rect.height()) {
            // The same picture as below, kept: icons in item views are painted again with every repaint.
            painter->drawPixmap(rect, AppIcon::pixmap(m_name, rect.width(), c, dpr));
            return;
        }
        const QImage image = render(m_name, (QSizeF(rect.size()) * dpr).toSize(), c);
        painter->drawImage(QRectF(rect), image);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        QColor c = m_color;
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * 0.38);
        // Only the width is used, so a non-square request gets a square pixmap.
        return AppIcon::pixmap(m_name, size.width(), c, scale);
    }

    QIconEngine *clone() const override { return new TintedIconEngine(m_name, m_color); }
    QString key() const override { return QStringLiteral("zembora-tinted"); }

private:
    QString m_name;
    QColor m_color;
};

} // namespace

QString AppIcon::sourcePath(const QString &name)
{
    return PackageInfo::assetPath(QStringLiteral("icons/%1.svg").arg(name));
}

QPixmap AppIcon::pixmap(const QString &name, int size, const QColor &color, qreal dpr)
{
    static QCache<QString, QPixmap> cache(256);
    // Colour and pixel ratio are part of the key, so one icon in two colours or on two screens
    // takes two entries of the 256.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(name).arg(size).arg(color.rgba()).arg(dpr);
    if (QPixmap *hit = cache.object(key))
        return *hit;
    // Example: size 18 at ratio 1.5 renders 27×27 device pixels, and the pixmap's ratio of 1.5
    // makes it draw as 18 logical pixels.
    const QImage image = render(name, QSize(size, size) * dpr, color);
    // Failed renders are not cached.
    if (image.isNull())
        return {};
    QPixmap pm = QPixmap::fromImage(image);
    pm.setDevicePixelRatio(dpr);
    cache.insert(key, new QPixmap(pm));
    return pm;
}

QIcon AppIcon::icon(const QString &name, const QColor &color)
{
    return QIcon(new TintedIconEngine(name, color));
}

QString AppIcon::tintedFile(const QString &name, const QColor &color)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/zembora-icons");
    dir += QStringLiteral("/icons");
    // The file name holds the colour as ARGB hex without the '#'. An existing file is returned
    // without reading the source again, so a changed asset is not picked up for that name and
    // colour.
    const QString path = QStringLiteral("%1/%2-%3.svg").arg(dir, name, color.name(QColor::HexArgb).mid(1));
    if (QFile::exists(path))
        return path;
    QFile source(sourcePath(name));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = source.readAll();
    // currentColor gets the opaque RGB, and any alpha goes onto the root element as an opacity
    // attribute, which needs the source to contain "<svg " with a space.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    if (color.alpha() < 255)
        svg.replace("<svg ", QStringLiteral("<svg opacity=\"%1\" ").arg(color.alphaF()).toLatin1());
    QDir().mkpath(dir);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(svg);
    return path;
}

IconView::IconView(const QString &name, int size, const QColor &color, QWidget *parent)
    : QWidget(parent), m_name(name), m_size(size), m_color(color)
{
    setFixedSize(size, size);
    // Mouse events pass through to the widget below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setIcon(const QString &name)
{
    m_name = name;
    update();
}

void IconView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void IconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    const QPixmap pm = AppIcon::pixmap(m_name, m_size, m_color, dpr);
    // An unknown icon name paints nothing.
    if (pm.isNull())
        return;
    p.drawPixmap(QPointF((width() - m_size) / 2.0, (height() - m_size) / 2.0), pm);
}

} // namespace zembora
