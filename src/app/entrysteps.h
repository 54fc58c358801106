// What the window program and the headless service set up alike before their runtime.
#pragma once

#include <QString>

#include <optional>

namespace corvane {

struct AppSettings;
class QtTransport;

// The network stack with the settings' trusted certificates and proxy, over the system's proxy configuration.
void setUpNetwork(std::optional<QtTransport>& transport, const AppSettings& settings);

// The profile's event log file; empty in the demo, which keeps its events in memory.
QString profileEventLog(bool demo);

} // namespace corvane
