#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTableWidget;
class QWidget;

namespace zembora {

struct StaffModel;

// The pieces the staff and riders lists share: the table's columns and cells, the cards, the count line.
namespace staffrows {

inline constexpr int kActionsColumn = 6;

// "Full Name", "Email", "Phone", "Role", "Status", "Joined", "Actions".
QStringList columnHeaders();
// The headings of the columns that give way when the table is narrow: the name.
QStringList freeTextHeaders();
// Cells 0 to 5 of a row: the full name (medium), the e-mail, the phone or "-", the role name, the wide
// status chip, and the creation time up to its first "T".
void fillRow(QTableWidget *table, int row, const StaffModel &employee);
// `loadingText` while the first load runs with nothing shown, else the total, `noun`, "s" unless the
// total is 1, and " found".
QString countLine(bool loading, int totalItems, bool empty, const QString &loadingText, const QString &noun);
// The creation time up to its first "T" (the whole text without one).
QString joinedText(const QString &createdAt);
// A card: the icon tile, the full name over the role name, the narrow status chip then `buttons`; below a
// divider "Email", "Phone" and "Joined" (each left out when empty); then `footer` under a divider when
// given.
QWidget *card(const StaffModel &employee, const QString &icon, QList<QWidget *> buttons, QWidget *footer);
// Runs `action` on a click of the card that no control inside it took.
void onCardTap(QWidget *card, std::function<void()> action);

} // namespace staffrows

} // namespace zembora
