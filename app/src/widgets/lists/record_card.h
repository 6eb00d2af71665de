#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

namespace zembora {

// A register card of the narrow lists: a rounded, lightly shadowed panel with a narrow accent bar (top to
// bottom gradient) down its left edge; a top row with a small rounded tile in the accent holding the
// white icon, the title (bold) over the subtitle (small, muted), each on one line cut with an ellipsis,
// and the given buttons; then, below a thin divider, the given lines (null entries are skipped; no divider when none is left).
struct RecordCardParts {
    QColor accentTop;
    QColor accentBottom;
    QString icon;
    QString title;
    QString subtitle;
    QList<QWidget *> buttons;
    QList<QWidget *> lines;
};

QWidget *recordCard(const RecordCardParts &parts);

} // namespace zembora
