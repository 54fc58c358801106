// Example provider answers, in the shapes the providers publish: what the demo account holds before it moves. The
// demo simulator builds on them, and so every page can be shown without accounts or network. Keyed by API host.
#pragma once

#include "host/net/http.h"

#include <QByteArray>

#include <optional>

namespace corvane {
class WorkflowStore;
}

namespace corvane::demo {

// An example system (a web front, an API with a worker, a database, mail and a repository, in varied health) as a
// new workflow; `seed` 0 is the whole system, others a few of its nodes. `probed`: the nodes have health addresses
// the demo simulator answers.
QString addExampleWorkflow(WorkflowStore& store, const QString& name, int seed, bool probed = false);

// The body of the answer to a read, or none (the request then fails).
std::optional<QByteArray> readAnswer(const HttpRequest& request, qint64 now);

// The `n`th line a live runtime log adds as the deployment serves requests (one JSON object and its newline).
QByteArray liveRuntimeLine(qint64 now, int n);

} // namespace corvane::demo
