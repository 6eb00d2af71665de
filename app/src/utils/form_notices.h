#pragma once

namespace zembora {

// The "Action Required" snack bars of the collection forms' disabled dropdowns.
// "Please select a Route first."
void selectRouteFirstNotice();
// "Please select a Collection Center first."
void selectCentreFirstNotice();

} // namespace zembora
