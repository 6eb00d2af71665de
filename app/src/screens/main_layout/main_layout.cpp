#include "screens/main_layout/main_layout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zembora {

MainLayout::MainLayout(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainLayout"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Zembora"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

} // namespace zembora
