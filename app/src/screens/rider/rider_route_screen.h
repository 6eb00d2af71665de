#pragma once

#include "widgets/coming_soon_card.h"

namespace zembora {

// "/rider/route": the placeholder card "RIDER ROUTE"; it loads nothing.
class RiderRouteScreen : public ComingSoonCard {
    Q_OBJECT
public:
    explicit RiderRouteScreen(QWidget *parent = nullptr);
};

} // namespace zembora
