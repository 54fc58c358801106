// The example workflow the demo and the look tool show; the providers' example answers are in their own folders.
#pragma once

#include <QString>

namespace corvane {
class WorkflowStore;
}

namespace corvane::demo {

// An example system (a web front, an API with a worker, a database, mail and a repository, in varied health) as a
// new workflow; `seed` 0 is the whole system, others a few of its nodes. `probed`: the nodes have health addresses
// the demo simulator answers.
QString addExampleWorkflow(WorkflowStore& store, const QString& name, int seed, bool probed = false);

} // namespace corvane::demo
