// Pictures of text made on the helper thread ahead of use.
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include <cmath>

#include "theme/app_theme.h"
#include "widgets/glyph_pictures.h"

using namespace zembora;

namespace {

// Both the pictures and the reference drawings use this font. Of the two families listed, the
// first is tried before the second, and a pixel size keeps the glyph size independent of the
// screen's dots per inch.
QFont flagFont(int pixelSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("Noto Color Emoji"), QStringLiteral("Poppins")});
    f.setPixelSize(pixelSize);
    return f;
}

// What the UI thread draws for the text in a rect (advance + 2) × height.
QImage drawnHere(const QString &text, const QFont &font, int height)
{
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    // The width rounds the padded advance up: an advance of 40.3 gives ceil(42.3) = 43 pixels. A
    // picture made ahead must round the same way to compare equal.
    QImage image(int(std::ceil(advance + 2)), height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the background is cleared to make untouched pixels
    // comparable one for one.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, advance + 2, height), Qt::AlignVCenter | Qt::AlignLeft, text);
    return image;
}

} // namespace

class TestGlyphPictures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppTheme::loadFonts(); }

    // For each text, the picture is asked for with the same font, height and ratio that were
    // prepared. Its advance and pixels are then checked against what this thread draws. The image
    // is converted because drawnHere always returns the premultiplied format.
    void aPictureMadeAheadIsWhatTheUiThreadDraws()
    {
        const QString kenya = QString::fromUtf8("\xF0\x9F\x87\xB0\xF0\x9F\x87\xAA");
        for (const QString &text : {kenya, QStringLiteral("Swahili")}) {
            const QFont font = flagFont(18);
            glyph_pictures::prepare({text}, font, 38, 1.0);
            const glyph_pictures::Picture made = glyph_pictures::picture(text, font, 38, 1.0);
            QCOMPARE(made.advance, QFontMetricsF(font).horizontalAdvance(text));
            QCOMPARE(made.image.convertToFormat(QImage::Format_ARGB32_Premultiplied), drawnHere(text, font, 38));
        }
    }

    // Another height, size or ratio is another picture, made on the spot when nobody prepared it.
    void theKeyKeepsPicturesApart()
    {
        const QString britain = QString::fromUtf8("\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7");
        glyph_pictures::prepare({britain}, flagFont(18), 38, 1.0);
        // At ratio 1 this picture gives the advance from which the ratio-2 size is predicted.
        const glyph_pictures::Picture wide = glyph_pictures::picture(britain, flagFont(18), 38, 1.0);
        const glyph_pictures::Picture sharp = glyph_pictures::picture(britain, flagFont(18), 38, 2.0);
        QCOMPARE(sharp.image.devicePixelRatio(), 2.0);
        // At ratio 2 both pixel sizes double: width ceil((advance + 2) × 2) and height 38 × 2 =
        // 76. For example, an advance of 20.25 gives ceil(44.5) = 45 pixels.
        QCOMPARE(sharp.image.size(), QSize(int(std::ceil((wide.advance + 2) * 2)), 76));
        QCOMPARE(glyph_pictures::picture(britain, flagFont(18), 32, 1.0).image.height(), 32);
        const glyph_pictures::Picture narrow = glyph_pictures::picture(britain, flagFont(16), 32, 1.0);
        QCOMPARE(narrow.advance, QFontMetricsF(flagFont(16)).horizontalAdvance(britain));
        // Unlike the first test there is no conversion, so a picture made on the spot at 16 pixels
        // must already be in drawnHere's format.
        QCOMPARE(narrow.image, drawnHere(britain, flagFont(16), 32));
    }
};

QTEST_MAIN(TestGlyphPictures)
#include "test_glyph_pictures.moc"
