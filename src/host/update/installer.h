// How a verified update replaces the running program on this system.
#pragma once

#include "host/result.h"

#include <QCoroTask>
#include <QString>

namespace corvane {

class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;
    // The file name ending of the installers this system takes ("deb", "exe", "msi").
    virtual QString packageSuffix() const = 0;
    // Installs the verified file at `path`; fails with a text the user can read. Nothing is installed on failure.
    virtual QCoro::Task<Status> install(QString path) = 0;
    // After a successful install: start the new version and end this process.
    virtual void restart() = 0;
    // True when the installer still reads the file after install() returns (it runs on after this process).
    virtual bool keepsFileAfterInstall() const { return false; }
};

} // namespace corvane
