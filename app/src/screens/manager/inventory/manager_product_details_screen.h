#pragma once

#include "screens/manager/inventory/inventory_details_page.h"

namespace zembora {

// One product of the agro-vet store: "Product Details" and "Supplier Info", side by side from 1025 wide.
class ManagerProductDetailsScreen : public InventoryDetailsPage {
    Q_OBJECT
public:
    explicit ManagerProductDetailsScreen(QString idText, QWidget *parent = nullptr);

protected:
    bool isLoading() const override;
    std::optional<QJsonObject> record() const override;
    void fetch(qint64 id) override;
    void clear() override;
    QWidget *buildCards(const QJsonObject &product, bool wide) override;
    DialogRoute *openEdit(const QJsonObject &product) override;
    QCoro::Task<bool> remove(qint64 id) override;
};

} // namespace zembora
