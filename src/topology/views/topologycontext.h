// What the topology screens need beyond the program's shared objects.
#pragma once

#include "topologycanvas.h"

namespace corvane {

class HealthPoller;
class ResourceSource;
class WorkflowStore;

struct TopologyContext {
    WorkflowStore& workflows;
    HealthPoller& poller;
    ResourceSource& resources;
    CanvasPrompts prompts = {}; // empty: the system's dialogs
};

// Writes a file the person chose through the save dialog; false when cancelled or refused.
bool saveThroughDialog(const CanvasPrompts& prompts, const QString& suggestedName, const QString& filter, const QByteArray& bytes);

} // namespace corvane
