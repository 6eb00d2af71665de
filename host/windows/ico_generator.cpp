// Writes the program's icon group from one PNG: 256x256 at 32 bits per pixel (stored as PNG) and 48, 32
// and 16 pixels square each at 4, 8 and 32 bits per pixel (stored as DIBs with their AND masks).
//   ico_generator <input.png> <output.ico>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// One image of the icon group; the order of entries is also the order of the directory and of the
// image data.
struct Entry {
    int size;
    int bits;
};
constexpr Entry entries[] = {{256, 32}, {48, 4}, {48, 8}, {48, 32}, {32, 4}, {32, 8}, {32, 32}, {16, 4}, {16, 8}, {16, 32}};

// ICO and DIB fields are little-endian: low byte first.
void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The sixteen colours of the classic 4-bit palette.
QList<QRgb> palette16()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// Black first, then a 6x6x6 colour cube and a grey ramp: 256 entries.
QList<QRgb> palette256()
{
    QList<QRgb> table{qRgb(0, 0, 0)};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table << qRgb(r * 51, g * 51, b * 51);
    // 1 black entry plus the 216-entry cube make 217, so i runs from 1 to 39 and adds greys from 6
    // to 234 in steps of 6, giving 256 entries.
    for (int i = 1; table.size() < 256; ++i)
        table << qRgb(i * 6, i * 6, i * 6);
    return table;
}

QImage square(const QImage &source, int size)
{
    QImage canvas(size, size, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    // The aspect ratio is kept and the result is centred on a transparent square; for example, a
    // 200x100 source at size 48 becomes 48x24, drawn at (0, 12).
    const QImage scaled = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&canvas);
    p.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    p.end();
    return canvas;
}

bool transparentAt(const QImage &image, int x, int y)
{
    // Alpha below 128 counts as transparent in both the AND mask and the paletted colour data.
    return qAlpha(image.pixel(x, y)) < 128;
}

// A DIB as icons hold it: the header with twice the height, the palette, the colour rows bottom-up, then
// the AND mask (1 = transparent).
QByteArray dib(const QImage &image, int bits)
{
    const int size = image.width();
    QList<QRgb> table;
    QImage indexed;
    if (bits < 32) {
        table = bits == 4 ? palette16() : palette256();
        QImage opaque(size, size, QImage::Format_RGB32);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb c = image.pixel(x, y);
                // Transparent pixels become black because the AND mask hides them, and the alpha
                // is dropped before the colours are matched against the palette.
                opaque.setPixel(x, y, transparentAt(image, x, y) ? qRgb(0, 0, 0) : qRgb(qRed(c), qGreen(c), qBlue(c)));
            }
        indexed = opaque.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
    }
    // Rows are padded to four bytes. At 48 pixels, 4 bits gives 192 bits, or 24 bytes, and the
    // mask's 48 bits round up to 8 bytes; at 16 pixels, the mask row is 4 bytes.
    const int colourRow = ((size * bits + 31) / 32) * 4;
    const int maskRow = ((size + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(size));
    // The height covers the colour rows and the mask rows together.
    put32(out, quint32(size * 2));
    put16(out, 1);
    put16(out, quint32(bits));
    put32(out, 0);
    put32(out, quint32((colourRow + maskRow) * size));
    put32(out, 0);
    put32(out, 0);
    // The palette length: 16 or 256, or 0 at 32 bits, where no palette is written.
    put32(out, quint32(table.size()));
    put32(out, 0);
    for (QRgb c : table)
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        for (int x = 0; x < size; ++x) {
            if (bits == 32) {
                const QRgb c = image.pixel(x, y);
                row[x * 4] = char(qBlue(c));
                row[x * 4 + 1] = char(qGreen(c));
                row[x * 4 + 2] = char(qRed(c));
                row[x * 4 + 3] = char(qAlpha(c));
            } else if (bits == 8) {
                row[x] = char(indexed.pixelIndex(x, y));
            } else {
                // Two pixels per byte: the even x goes in the high nibble and the odd x in the low
                // one.
                row[x / 2] = char(row[x / 2] | (indexed.pixelIndex(x, y) << (x % 2 ? 0 : 4)));
            }
        }
        out += row;
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < size; ++x)
            if (transparentAt(image, x, y))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the tool run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: ico_generator <input.png> <output.ico>\n");
        return 2;
    }
    const QImage source = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (source.isNull()) {
        std::fprintf(stderr, "Cannot read %s\n", argv[1]);
        return 1;
    }
    QList<QByteArray> images;
    for (const Entry &e : entries) {
        const QImage image = square(source, e.size);
        // The 256-pixel image is stored whole as PNG data rather than as a DIB.
        if (e.size == 256) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            images << png;
        } else {
            images << dib(image, e.bits);
        }
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, quint32(images.size()));
    // The first image follows the 6-byte header and the 16-byte directory entries; with 10 images,
    // that is 166.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const Entry &e = entries[i];
        // A byte cannot hold 256, so 0 stands for it in the width and height bytes.
        out.append(char(e.size == 256 ? 0 : e.size)).append(char(e.size == 256 ? 0 : e.size));
        // The colour count is 16 for the 4-bit images and 0 for the rest, followed by a reserved
        // zero byte.
        out.append(char(e.bits == 4 ? 16 : 0)).append('\0');
        put16(out, 1);
        put16(out, quint32(e.bits));
        put32(out, quint32(images[i].size()));
        put32(out, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &image : images)
        out += image;
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "Cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
