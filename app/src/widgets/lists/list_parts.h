#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QToolButton;
class QVBoxLayout;
class QWidget;

namespace zembora {

class TextLabel;

// Small pieces the list pages share.
namespace listparts {

// A text of the given size and weight, muted (secondary text colour) when asked.
TextLabel *label(const QString &text, const QString &name, int size, int weight, bool muted = false);
// The round refresh button of the list headers (no tooltip when `tooltip` is empty): outlined, or on a
// light blue fill.
QToolButton *refreshButton(const QString &name, int size, const QString &tooltip, bool outlined = true);
// A compact icon button of a row or card (edit, delete).
QToolButton *iconButton(const QString &icon, const QColor &color, const QString &name, const QString &tooltip, int size = 32);
// The floating round add button of the narrow lists; the caller places it.
QToolButton *floatingAddButton(const QString &name, const QString &tooltip, QWidget *parent);

// The count line of a list: `loadingText` while the first page loads with nothing shown, else the total,
// the noun (with a leading blank), "s" unless the total is 1, and " found" ("23 orders found").
QString countLine(bool loading, int totalItems, bool empty, const QString &loadingText, const QString &noun);

// The wide pages' header: the title (24, bold) over the subtitle (muted), then at the right the given
// buttons, or under the titles when the page is too narrow for the title and the buttons side by side.
QWidget *pageHeader(const QString &title, const QString &subtitle, QList<QWidget *> buttons);
// The narrow pages' header: the title (22, bold) and at the right the given button.
QWidget *narrowHeader(const QString &title, QWidget *button);

// The wide pages' frame: a vertical scroll filling `owner`, with the header at the top; returns the
// column to add the page's content to (lined up with the panels' visible edges).
QVBoxLayout *widePage(QWidget *owner, QWidget *header);
// The buttons of a table row's actions cell, side by side.
QWidget *actionCell(const QList<QToolButton *> &buttons);

} // namespace listparts

} // namespace zembora
