/*
 * Turns stored supplier order and invoice fields into display text and chip tones. Dates are cut
 * at "T", ids become zero-padded numbers with a prefix, and status words map to colors.
 */
#include "screens/supplier/supplier_formats.h"

namespace zembora::supplierformat {

namespace {

QString padded(qint64 id)
{
    // The sign is taken off before padding and put back after, so -7 gives "-0007" rather than
    // "00-7". Ids longer than 4 digits are not cut.
    const QString digits = QString::number(id < 0 ? -id : id).rightJustified(4, QLatin1Char('0'));
    return id < 0 ? QStringLiteral("-") + digits : digits;
}

StatusChip::Tone tone(const QString &status, std::initializer_list<const char *> green)
{
    // Matching ignores case because the status is lower-cased. The green words are checked before
    // "pending" and "cancelled".
    const QString s = status.toLower();
    for (const char *word : green)
        if (s == QLatin1String(word))
            return StatusChip::Tone::Green;
    if (s == QLatin1String("pending"))
        return StatusChip::Tone::Orange;
    if (s == QLatin1String("cancelled"))
        return StatusChip::Tone::Red;
    return StatusChip::Tone::Blue;
}

} // namespace

QString datePart(const QString &stored)
{
    const qsizetype t = stored.indexOf(QLatin1Char('T'));
    return t < 0 ? stored : stored.left(t);
}

QString optionalDate(const std::optional<QString> &stored)
{
    return stored ? datePart(*stored) : QStringLiteral("Not set");
}

QString orderNumber(qint64 id)
{
    return QStringLiteral("PO-") + padded(id);
}

QString invoiceNumber(const QString &number, qint64 id)
{
    return number.isEmpty() ? QStringLiteral("INV-") + padded(id) : number;
}

StatusChip::Tone orderTone(const QString &status)
{
    return tone(status, {"completed", "delivered"});
}

StatusChip::Tone invoiceTone(const QString &status)
{
    return tone(status, {"fulfilled", "paid"});
}

QString invoiceStatusText(const QString &status)
{
    // An empty status is returned unchanged.
    if (status.isEmpty())
        return status;
    return status.left(1).toUpper() + status.mid(1).toLower();
}

} // namespace zembora::supplierformat
