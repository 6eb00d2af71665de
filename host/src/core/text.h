#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zembora::host {

// UTF-16 to UTF-8. An absent or empty text, and a text with an unpaired surrogate, give "".
std::string toUtf8(const char16_t *text);

// The text itself when it is well-formed UTF-8, else "".
std::string validUtf8OrEmpty(std::string_view text);

// The arguments after the program name as UTF-8, in order; one that cannot be converted is "" in its place.
// From the split UTF-16 command line (none when the split failed) ...
std::vector<std::string> engineArguments(int count, const char16_t *const *arguments);
// ... and from the byte arguments of a POSIX main.
std::vector<std::string> engineArguments(int argc, const char *const *argv);

} // namespace zembora::host
