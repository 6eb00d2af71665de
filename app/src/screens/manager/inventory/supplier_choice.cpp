/*
 * Wraps a FormDropdown of suppliers, fed by the controller's supplier options, and keeps the
 * chosen supplier id in m_id. The constructor builds a busy bar and the dropdown, subscribes to
 * option changes, starts the load and syncs. sync() then rebuilds the items and reselects m_id
 * after every options change or user choice, so m_id, not the dropdown, decides what is selected.
 */
#include "screens/manager/inventory/supplier_choice.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "screens/manager/inventory/inventory_page.h"
#include "widgets/form_dropdown.h"

namespace zembora {

namespace {

// The value that stands for "None" (no supplier).
const QString kNone = QStringLiteral("");

} // namespace

SupplierChoice::SupplierChoice(const QString &label, bool offerNone, ManagerInventoryController *controller,
                               std::optional<qint64> initial, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_offerNone(offerNone), m_id(initial)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("supplierProgress"));
    // A 0 to 0 range makes the bar an indeterminate busy indicator.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    column->addWidget(m_progress);
    m_field = new FormDropdown(label, QStringLiteral("truck"), this);
    m_field->setObjectName(QStringLiteral("supplierField"));
    column->addWidget(m_field);
    connect(m_field, &FormDropdown::chosen, this, [this](std::optional<QString> value) {
        // A missing or empty value clears the id. Any other text is read as a number, which gives
        // 0 when the text is not one.
        m_id = value && !value->isEmpty() ? std::optional<qint64>(value->toLongLong()) : std::nullopt;
        sync();
    });
    if (m_controller) {
        // Connected before loadSupplierOptions, so every options change the load causes reaches
        // sync.
        connect(m_controller, &ManagerInventoryController::supplierOptionsChanged, this, &SupplierChoice::sync);
        m_controller->loadSupplierOptions();
    }
    sync();
}

void SupplierChoice::sync()
{
    // The bar shows only while nothing has arrived. Once the first options are in, the field shows
    // while later pages keep loading. With no controller at all, the bar stays shown.
    const bool waiting = !m_controller || (m_controller->isLoadingSupplierOptions() && m_controller->supplierOptions().isEmpty());
    m_progress->setVisible(waiting);
    m_field->setVisible(!waiting);
    QList<FormDropdown::Item> items;
    if (m_offerNone)
        items.append({QStringLiteral("None"), kNone});
    if (m_controller)
        for (const QJsonObject &s : m_controller->supplierOptions())
            if (const std::optional<qint64> id = inventory::idOf(s))
                items.append({inventory::valueOr(s, "name", QString()), QString::number(*id)});
    m_field->setItems(items);
    // m_id is reapplied after every rebuild, even when no item carries it, so a starting id
    // survives option lists that do not include it.
    if (m_id)
        m_field->setValue(QString::number(*m_id));
    else
        m_field->setValue(m_offerNone ? std::optional<QString>(kNone) : std::nullopt);
}

} // namespace zembora
