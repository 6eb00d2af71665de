#include "dev_data.h"

namespace devserver {

DevData::DevData() = default;

} // namespace devserver
