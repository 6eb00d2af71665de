/*
 * Caches text drawn into images, keyed by text, font key, height and device pixel ratio, in one
 * mutex-guarded hash of futures. prepare queues the drawing on a private single-thread pool.
 * picture returns a stored future's result, blocking until it is done, or draws on the calling
 * thread and stores a ready future. finish waits for the pool before the application ends. Entries
 * are never removed.
 */
#include "widgets/glyph_pictures.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace zembora::glyph_pictures {

namespace {

QString keyOf(const QString &text, const QFont &font, int height, qreal dpr)
{
    // For text "x", height 20 and dpr 2 the key is "x|<font key>|20@2".
    return QStringLiteral("%1|%2|%3@%4").arg(text, font.key()).arg(height).arg(dpr);
}

Picture make(const QString &text, const QFont &font, int height, qreal dpr)
{
    Picture out;
    out.advance = QFontMetricsF(font).horizontalAdvance(text);
    const QSizeF size(out.advance + 2, height);
    // The image size is rounded up in device pixels: an advance of 17.3 at dpr 1.5 gives (17.3 +
    // 2) × 1.5 = 28.95, so 29 pixels wide.
    QImage image(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.end();
    out.image = image;
    return out;
}

struct Store {
    QMutex mutex;
    QHash<QString, QFuture<Picture>> pictures;
};

Store &store()
{
    static Store s;
    return s;
}

// One helper thread of its own (the global pool may be busy with the first frame's other work), owned by
// the application: it ends, and its font caches with it, while the application still stands.
QPointer<QThreadPool> &poolPointer()
{
    static QPointer<QThreadPool> p;
    return p;
}

QThreadPool &pool()
{
    QPointer<QThreadPool> &p = poolPointer();
    if (!p) {
        // Parented to the application, so it is deleted with it; the QPointer then reads null, and
        // a later call makes a new pool.
        p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        // Its one thread ends after 2 seconds idle and is started again for later work.
        p->setExpiryTimeout(2000);
    }
    return *p;
}

} // namespace

void prepare(const QStringList &texts, const QFont &font, int height, qreal dpr)
{
    Store &s = store();
    for (const QString &text : texts) {
        const QString key = keyOf(text, font, height, dpr);
        // The lock is taken for each text so the check and the insert form one step; a text
        // already queued or made is skipped, and so are duplicates within `texts`.
        QMutexLocker lock(&s.mutex);
        if (s.pictures.contains(key))
            continue;
        s.pictures.insert(key, QtConcurrent::run(&pool(), make, text, font, height, dpr));
    }
}

void finish()
{
    // There is nothing to wait for when prepare never ran or the pool is already gone.
    if (QThreadPool *p = poolPointer())
        p->waitForDone();
}

Picture picture(const QString &text, const QFont &font, int height, qreal dpr)
{
    const QString key = keyOf(text, font, height, dpr);
    Store &s = store();
    QFuture<Picture> found;
    {
        QMutexLocker lock(&s.mutex);
        found = s.pictures.value(key);
    }
    // A default QFuture is invalid, which tells a missing key from a stored one; result() blocks
    // until the helper thread has finished that picture.
    if (found.isValid())
        return found.result();
    // Drawn outside the lock, so two threads missing the same key may both draw it; the later
    // insert replaces the earlier one with equal content.
    Picture made = make(text, font, height, dpr);
    QMutexLocker lock(&s.mutex);
    s.pictures.insert(key, QtFuture::makeReadyFuture(made));
    return made;
}

} // namespace zembora::glyph_pictures
