#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QObject;

namespace zembora {

// One choice of a dashboard panel's range: the key sent to the server and the label shown.
struct RangeOption {
    QString key;
    QString label;
    bool operator==(const RangeOption &) const = default;
};

// One entry of a range menu: its data is the key, its text the label, its objectName "range_<key>". The
// range menu's style (RangePill) gives every entry 13-pixel text and a height of 48.
QAction *rangeMenuItem(const RangeOption &option, QObject *parent);

// Whether an option's key is the selected key (exact, case-sensitive).
std::function<bool(const RangeOption &)> rangeOptionMatches(const QString &selectedKey);

// The first option of a list; nothing for an empty list.
std::optional<RangeOption> firstRangeOption(const QList<RangeOption> &options);

// The label of the first option whose key is the selected key, else the first option's label, else empty.
QString labelForOption(const QString &selectedKey, const QList<RangeOption> &options);

// The period options the role dashboards share: the collections (or deliveries) trend, deductions
// against loans (no "last_year" or "last_5_years") and the recent activities.
const QList<RangeOption> &collectionRangeChoices();
const QList<RangeOption> &financeRangeChoices();
const QList<RangeOption> &activitiesRangeChoices();

} // namespace zembora
