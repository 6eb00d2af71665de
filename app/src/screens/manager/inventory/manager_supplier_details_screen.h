#pragma once

#include "screens/manager/inventory/inventory_details_page.h"

namespace zembora {

// One supplier of the agro-vet store: its "Supplier Details" card (24 around it from 1025 wide, else 16).
class ManagerSupplierDetailsScreen : public InventoryDetailsPage {
    Q_OBJECT
public:
    explicit ManagerSupplierDetailsScreen(QString idText, QWidget *parent = nullptr);

protected:
    bool isLoading() const override;
    std::optional<QJsonObject> record() const override;
    void fetch(qint64 id) override;
    void clear() override;
    QWidget *buildCards(const QJsonObject &supplier, bool wide) override;
    DialogRoute *openEdit(const QJsonObject &supplier) override;
    QCoro::Task<bool> remove(qint64 id) override;
};

} // namespace zembora
