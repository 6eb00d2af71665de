#pragma once

#include <QString>
#include <QWidget>

namespace zembora {

// The operations section until its collection lists land: the placeholder card of its sub-page and a
// "Record Collection" button that opens the record-collection dialog. The page owns the operations
// controller (looked up when the page is built), so its lookups are loaded when the dialog opens.
class OperationsPlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    explicit OperationsPlaceholderScreen(const QString &title, QWidget *parent = nullptr);
};

} // namespace zembora
