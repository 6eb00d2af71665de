#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QRect>
#include <QString>

namespace zembora::test {

// What a button that turns busy must keep: where it and the button beside it sit in the window, and the
// colour of its fill (read beside its text, where a spinner would not be). `spinnerPixels` counts the
// white pixels at its middle, where a busy button's spinner turns.
struct ButtonShape {
    QRect button;
    QRect neighbour;
    QColor fill;
    int spinnerPixels = 0;
};

inline ButtonShape shapeOf(QAbstractButton *button, QWidget *neighbour)
{
    QWidget *window = button->window();
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = image.devicePixelRatio();
    ButtonShape shape;
    shape.button = QRect(button->mapTo(window, QPoint(0, 0)), button->size());
    shape.neighbour = QRect(neighbour->mapTo(window, QPoint(0, 0)), neighbour->size());
    shape.fill = image.pixelColor(int(10 * ratio), image.height() / 2);
    const QPoint middle(image.width() / 2, image.height() / 2);
    const int reach = int(12 * ratio);
    for (int y = middle.y() - reach; y <= middle.y() + reach; ++y)
        for (int x = middle.x() - reach; x <= middle.x() + reach; ++x)
            if (image.rect().contains(x, y) && image.pixelColor(x, y).lightness() > 235)
                ++shape.spinnerPixels;
    return shape;
}

// What a busy button changed of its idle shape, empty when it kept it: its place, its neighbour's place,
// its fill; and whether its spinner shows.
inline QString shapeChange(const ButtonShape &idle, const ButtonShape &busy)
{
    const auto rect = [](const QRect &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    if (busy.button != idle.button)
        return QStringLiteral("the button moved from %1 to %2").arg(rect(idle.button), rect(busy.button));
    if (busy.neighbour != idle.neighbour)
        return QStringLiteral("the button beside it moved from %1 to %2").arg(rect(idle.neighbour), rect(busy.neighbour));
    if (busy.fill != idle.fill)
        return QStringLiteral("the fill changed from %1 to %2").arg(idle.fill.name(), busy.fill.name());
    if (busy.spinnerPixels <= 10)
        return QStringLiteral("no spinner shows (%1 white pixels)").arg(busy.spinnerPixels);
    return {};
}

} // namespace zembora::test
