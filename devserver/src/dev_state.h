#pragma once

#include <QString>

namespace devserver {

class DevServer;

// Keeps what a restart of the development backend must not forget in `folder`: the token signing key (so
// sessions stay valid) and a journal of the collections booked, with their "uuid"s (so a record replayed
// after the restart is still booked once). Restores both, then journals every new booking. Returns the
// number of bookings restored, or -1 when the journal cannot be written.
int keepState(DevServer &server, const QString &folder);

} // namespace devserver
