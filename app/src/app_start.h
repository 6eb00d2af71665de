#pragma once

#include <QFuture>
#include <QString>

#include <functional>

#include <zembora/app_entry.h>

namespace zembora {

// What keeps this installation from running, or empty: a module missing or damaged (read from its headers,
// not loaded), or font files missing from the assets.
QString installationProblem();

// The answer of the installation check once it has ended: its problem, or why the check itself failed
// ("The installation could not be checked: " and the reason). Never throws, whatever the checking thread
// threw.
QString installationAnswer(QFuture<QString> &check);

// The start behind the entry point: opens the boxes, reads the saved session and builds the root view
// into `out`, or fills `out` with the failure. `installationCheck` runs on a helper thread meanwhile (the
// entry point gives installationProblem); whatever it throws ends the start as a failure with its answer.
void startApplication(const ZemboraChannels *channels, ZemboraStart *out, std::function<QString()> installationCheck);

} // namespace zembora
