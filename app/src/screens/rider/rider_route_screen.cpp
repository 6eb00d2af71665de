/*
 * Shows the placeholder card titled "RIDER ROUTE" under the object name RiderRouteScreen.
 */
#include "screens/rider/rider_route_screen.h"

namespace zembora {

RiderRouteScreen::RiderRouteScreen(QWidget *parent) : ComingSoonCard(QStringLiteral("RIDER ROUTE"), parent)
{
    setObjectName(QStringLiteral("RiderRouteScreen"));
}

} // namespace zembora
