#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QProgressBar;

namespace zembora {

class FormDropdown;
class ManagerInventoryController;

// The supplier choice of the inventory forms: every supplier of the controller's option list (read page
// after page at each opening; a thin progress bar stands in until the first arrive), each shown by name
// and standing for its id, with "None" first when `offerNone`. A choice is shown and kept as the selected
// id; a starting id that is not offered stays selected.
class SupplierChoice : public QWidget {
    Q_OBJECT
public:
    SupplierChoice(const QString &label, bool offerNone, ManagerInventoryController *controller,
                   std::optional<qint64> initial = std::nullopt, QWidget *parent = nullptr);

    FormDropdown *field() const { return m_field; }
    std::optional<qint64> supplierId() const { return m_id; }

private:
    void sync();

    QPointer<ManagerInventoryController> m_controller;
    bool m_offerNone = false;
    QProgressBar *m_progress = nullptr;
    FormDropdown *m_field = nullptr;
    std::optional<qint64> m_id;
};

} // namespace zembora
