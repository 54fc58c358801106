// What the process does for itself while tokens are in its memory, and how it ends when the session ends.
#pragma once

#include <QObject>

namespace corvane {

// No core file and no ptrace by other processes of the user: a crash must not write the tokens to disk.
// Returns false when the system refused.
bool disableCoreDumps();

// SIGTERM (logout, shutdown, `kill`), SIGINT and SIGHUP quit the event loop the ordinary way, so what waits to
// be saved (cache copy, workflows, event log) is written as at any quit. The handler only writes a byte to a
// pipe; the quit happens on the window's thread.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // Which signal arrived; the receiver quits (main connects it to QCoreApplication::quit).
    void received(int signal);

private:
    bool m_installed = false; // one at a time: a second one installs nothing
};

} // namespace corvane
