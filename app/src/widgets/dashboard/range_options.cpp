/*
 * Builds range menu entries, finds the option for a selected key, and holds the fixed period lists
 * the dashboards share. labelForOption pairs rangeOptionMatches with firstRangeOption, so a key
 * that matches nothing still gets a label.
 */
#include "widgets/dashboard/range_options.h"

#include <QAction>

#include <algorithm>

namespace zembora {

QAction *rangeMenuItem(const RangeOption &option, QObject *parent)
{
    // The parent (the menu in RangePill::openMenu) owns the action and deletes it with itself.
    auto *action = new QAction(option.label, parent);
    // RangePill reads this key back from the triggered action, so the key, not the label, is what
    // reaches the callback.
    action->setData(option.key);
    action->setObjectName(QStringLiteral("range_") + option.key);
    return action;
}

std::function<bool(const RangeOption &)> rangeOptionMatches(const QString &selectedKey)
{
    return [selectedKey](const RangeOption &option) { return option.key == selectedKey; };
}

std::optional<RangeOption> firstRangeOption(const QList<RangeOption> &options)
{
    if (options.isEmpty())
        return std::nullopt;
    return options.first();
}

QString labelForOption(const QString &selectedKey, const QList<RangeOption> &options)
{
    // Example: "last_year" searched in financeRangeChoices finds nothing and falls back to "Last 7
    // Days".
    const auto it = std::find_if(options.cbegin(), options.cend(), rangeOptionMatches(selectedKey));
    if (it != options.cend())
        return it->label;
    const std::optional<RangeOption> first = firstRangeOption(options);
    // An empty list gives an empty QString.
    return first ? first->label : QString();
}

const QList<RangeOption> &collectionRangeChoices()
{
    // Function-local static, built once on the first call, so the returned reference stays valid
    // for the program's life.
    static const QList<RangeOption> options{
        {QStringLiteral("weekly"), QStringLiteral("Last 7 Days")},   {QStringLiteral("this_month"), QStringLiteral("This Month")},
        {QStringLiteral("last_month"), QStringLiteral("Last Month")}, {QStringLiteral("this_year"), QStringLiteral("This Year")},
        {QStringLiteral("last_year"), QStringLiteral("Last Year")},   {QStringLiteral("last_5_years"), QStringLiteral("Last 5 Years")}};
    return options;
}

const QList<RangeOption> &financeRangeChoices()
{
    static const QList<RangeOption> options{
        {QStringLiteral("weekly"), QStringLiteral("Last 7 Days")},   {QStringLiteral("this_month"), QStringLiteral("This Month")},
        {QStringLiteral("last_month"), QStringLiteral("Last Month")}, {QStringLiteral("this_year"), QStringLiteral("This Year")}};
    return options;
}

const QList<RangeOption> &activitiesRangeChoices()
{
    static const QList<RangeOption> options{{QStringLiteral("today"), QStringLiteral("Today")},
                                            {QStringLiteral("7d"), QStringLiteral("Last 7 Days")},
                                            {QStringLiteral("30d"), QStringLiteral("Last 30 Days")}};
    return options;
}

} // namespace zembora
