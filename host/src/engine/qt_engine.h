#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include <zembora/app_entry.h>

#include "engine/engine.h"

namespace zembora::host {

// The engine over Qt Widgets: loads the application library and runs its entry point, which returns the
// root view; frames are the view's paints.
class QtEngineLibrary final : public EngineLibrary {
public:
    QtEngineLibrary();
    ~QtEngineLibrary() override;

    std::unique_ptr<ViewController> createViewController(int width, int height, const ProjectSettings &project,
                                                         NativeWindow parent) override;
    void resyncOutputStreams() override;

    // Why the application did not start ("" when it did); also written to standard error.
    const QString &startFailure() const { return m_startFailure; }

    struct Channel {
        std::string name;
        ChannelHandler handler;
    };
    // The channels in the order their plug-ins registered; emptied when the engine is released.
    std::vector<std::unique_ptr<Channel>> channels;

private:
    // Handed to the application, valid for the whole run.
    ZemboraChannels m_table{};
    QString m_startFailure;
};

} // namespace zembora::host
