#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

// Text drawn once into an image, with its advance, for a few texts that are costly to shape and draw on
// the UI thread: colour emoji, whose font's first load and bitmap glyphs take milliseconds. Pictures can
// be made on a helper thread ahead of their first use; a picture is found by text, font, height and device
// pixel ratio.
namespace zembora::glyph_pictures {

struct Picture {
    qreal advance = 0;
    // What drawText draws in a rect (advance + 2) × height, aligned left and centred vertically.
    QImage image;
};

// Starts making the pictures of `texts` on a helper thread.
void prepare(const QStringList &texts, const QFont &font, int height, qreal dpr);

// Waits for the pictures being made (before the application goes while some may still be made).
void finish();

// The picture: a prepared one (waiting for it when it is still being made), else made now and kept.
Picture picture(const QString &text, const QFont &font, int height, qreal dpr);

} // namespace zembora::glyph_pictures
