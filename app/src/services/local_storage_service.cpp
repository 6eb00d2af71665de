#include "services/local_storage_service.h"

namespace zembora {

void LocalStorageService::init() {}

} // namespace zembora
