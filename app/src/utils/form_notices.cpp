/*
 * Raises the two fixed "Action Required" snack bars through DialogUtils, one asking for a route
 * and one for a collection center.
 */
#include "utils/form_notices.h"

#include "utils/dialog_utils.h"

namespace zembora {

void selectRouteFirstNotice()
{
    DialogUtils::showActionRequiredSnackBar(MessageText(QStringLiteral("Please select a Route first.")));
}

void selectCentreFirstNotice()
{
    DialogUtils::showActionRequiredSnackBar(MessageText(QStringLiteral("Please select a Collection Center first.")));
}

} // namespace zembora
