#pragma once

#include <string>

namespace zembora::host {

// Why the file at path cannot be loaded as a shared library of this machine ("" when it can): missing,
// not a regular file, not a shared object of this machine's kind, or cut short, that is a segment, the
// program header table or the section header table reaching past the end of the file. The dynamic
// loader maps a cut-short library beyond its end and faults on the first page it touches there.
std::string libraryFileProblem(const std::string &path);

} // namespace zembora::host
