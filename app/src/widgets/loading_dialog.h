#pragma once

#include "widgets/surface_card.h"

namespace zembora {

class TextLabel;

// The card inside the loading overlay: a card 300 wide at most with a fading-circle spinner over the
// message.
class CustomLoadingDialog : public SurfaceCard {
    Q_OBJECT
public:
    explicit CustomLoadingDialog(const QString &message, QWidget *parent = nullptr);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace zembora
