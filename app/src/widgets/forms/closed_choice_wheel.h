#pragma once

class QComboBox;

namespace zembora {

// A closed drop-down ignores the wheel: the turn goes on to what holds the box (the form's scroll area
// scrolls) and the value changes only by an explicit choice (a click, or the keyboard while focused). The
// wheel does not focus the box either. The open list still scrolls with the wheel.
void passWheelWhileClosed(QComboBox *combo);

} // namespace zembora
