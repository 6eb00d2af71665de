#pragma once

#include <QString>

#include <optional>

#include "widgets/lists/status_chip.h"

namespace zembora::supplierformat {

// The part of a stored date before the first "T" (the whole text without one).
QString datePart(const QString &stored);
// An expected delivery or due date: "Not set" without a value, else its date part (an empty text stays
// empty).
QString optionalDate(const std::optional<QString> &stored);
// "PO-" + the id padded with zeros to at least 4 digits (PO-0007, PO-12345).
QString orderNumber(qint64 id);
// The invoice's number, or "INV-" + the padded id when it is empty.
QString invoiceNumber(const QString &number, qint64 id);
// Chip tones, lower-cased: orders "completed"/"delivered" green, invoices "fulfilled"/"paid" green; both
// "pending" orange, "cancelled" red, anything else blue.
StatusChip::Tone orderTone(const QString &status);
StatusChip::Tone invoiceTone(const QString &status);
// The invoices chip's text: the first character upper-cased, the rest lower-cased ("PAID" gives "Paid").
QString invoiceStatusText(const QString &status);

} // namespace zembora::supplierformat
