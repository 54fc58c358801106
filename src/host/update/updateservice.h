// The update operations the user interface may call: check, download and install, restart.
#pragma once

#include "releasemanifest.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace corvane {

// Progress of one download, in order: Started (with the length when the server names it), any number of
// Progress (bytes since the previous event), Finished.
struct DownloadEvent {
    enum class Kind { Started, Progress, Finished };
    Kind kind = Kind::Started;
    std::optional<qint64> contentLength;
    qint64 chunkLength = 0;
};

class UpdateService {
public:
    virtual ~UpdateService() = default;
    // Nothing when no newer version exists for this system.
    virtual QCoro::Task<Result<std::optional<UpdateInfo>>> check() = 0;
    // Downloads, verifies and installs `update`; `onEvent` runs only while `context` lives.
    virtual QCoro::Task<Status> downloadAndInstall(UpdateInfo update, QObject* context,
                                                   std::function<void(const DownloadEvent&)> onEvent) = 0;
    virtual void restart() = 0;
};

} // namespace corvane
