#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace zembora {

// One information line of a list card: a small rounded grey tile with the icon (16), then one wrapping
// text (14) of the label and ": " in a lighter grey and the value semi-bold (in `valueColor` when valid).
// An empty value gives no line (null), unless `keepEmpty`: then the line shows "Label: " alone.
// objectName "info" + label; the text is "infoText".
QWidget *infoRow(const QString &icon, const QString &label, const QString &value, QWidget *parent,
                 const QColor &valueColor = QColor(), bool keepEmpty = false);

} // namespace zembora
