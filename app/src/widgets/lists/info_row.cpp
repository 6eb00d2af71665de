/*
 * Builds one information line of a card: a 28-pixel tinted tile holding a 16-pixel icon, then a
 * word-wrapping rich-text label reading "label: value", both aligned to the top of a horizontal
 * row.
 */
#include "widgets/lists/info_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_icon.h"

namespace zembora {

QWidget *infoRow(const QString &icon, const QString &label, const QString &value, QWidget *parent, const QColor &valueColor,
                 bool keepEmpty)
{
    // With keepEmpty false an empty value gives a null pointer, so callers must check before
    // adding the line to a layout.
    if (value.isEmpty() && !keepEmpty)
        return nullptr;
    const AppTheme &t = theme();
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("info") + label);
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 4);
    h->setSpacing(10);
    auto *tile = new IconView(icon, 16, valueColor.isValid() ? valueColor : QColor(0x64, 0x74, 0x8B), line);
    tile->setFixedSize(28, 28);
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setStyleSheet(QStringLiteral("background:%1;border-radius:7px;")
                            .arg(t.dark ? QStringLiteral("#2C2C2E") : QStringLiteral("#F1F5F9")));
    h->addWidget(tile, 0, Qt::AlignTop);
    // Label and value are HTML-escaped before going into the rich text, so a value holding "<" or
    // "&" shows as typed.
    auto *text = new QLabel(QStringLiteral("<span style='color:%1;font-weight:400'>%2: </span><span style='color:%3;font-weight:600'>%4</span>")
                                .arg(t.secondaryText.name(), label.toHtmlEscaped(),
                                     valueColor.isValid() ? valueColor.name() : t.text.name(), value.toHtmlEscaped()),
                            line);
    text->setObjectName(QStringLiteral("infoText"));
    text->setFont(t.font(14));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setContentsMargins(0, 4, 0, 0); // the first line sits level with the icon
    h->addWidget(text, 1, Qt::AlignTop);
    return line;
}

} // namespace zembora
