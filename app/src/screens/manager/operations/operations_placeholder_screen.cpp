/*
 * Builds the operations placeholder page: a padded column with a right-aligned "Record Collection"
 * button above a placeholder card titled with the sub-page's name. Before laying anything out it
 * asks the registry for the operations controller without keeping the result, and a failed lookup
 * is only logged, so the page still builds.
 */
#include "screens/manager/operations/operations_placeholder_screen.h"

#include <QVBoxLayout>
#include <QtDebug>

#include "controllers/manager/manager_operations_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/registry.h"
#include "screens/manager/operations/add_collection_dialog.h"
#include "widgets/app_button.h"
#include "widgets/coming_soon_card.h"
#include "widgets/page_writes.h"

namespace zembora {

OperationsPlaceholderScreen::OperationsPlaceholderScreen(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("operationsPlaceholderScreen"));
    try {
        Registry::instance().find<ManagerOperationsController>();
    } catch (const RegistryError &e) {
        qWarning().noquote() << "❌ The operations page has no controller:" << e.what();
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto *record = new AppButton(QStringLiteral("Record Collection"), AppButton::Variant::Filled, this);
    record->setObjectName(QStringLiteral("recordCollectionButton"));
    record->setIconName(QStringLiteral("plus-lg"), 18);
    record->setColors(QColor(0x21, 0x96, 0xF3), Qt::white);
    connect(record, &QPushButton::clicked, this, [] { AddCollectionDialog::open(); });
    // Marks the button as a create action of the collection write kind.
    PageWrites::markCreate(record, writekind::kCollection);
    column->addWidget(record, 0, Qt::AlignRight);
    // Stretch 1 gives the card all spare height, so the button stays at its natural size at the
    // top.
    column->addWidget(new ComingSoonCard(title, this), 1);
}

} // namespace zembora
