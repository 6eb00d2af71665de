#pragma once

class QLineEdit;

namespace zembora {

class TextFieldController;

// Keeps a line edit and a text field controller in step both ways for as long as both live: the edit
// starts with the controller's text.
void bindText(QLineEdit *edit, TextFieldController *controller);

} // namespace zembora
