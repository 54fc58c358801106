// A topology view's world on virtual time: the workflow store, the polling, a fixed resource list and scripted
// answers for the prompts and save dialogs.
#pragma once

#include "topology/healthpolling.h"
#include "topology/library.h"
#include "topology/views/editorscreen.h"
#include "topology/views/topologycanvas.h"
#include "topology/views/topologycontext.h"
#include "topology/views/topologyview.h"
#include "topology/workflowstore.h"
#include "uifixture.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace corvane::test {

struct TopologyFixture : UiFixture {
    std::unique_ptr<WorkflowStore> workflows = std::make_unique<WorkflowStore>(storage, time, time);
    HealthPoller poller{*workflows, store, gateway, time, time};
    ListResourceSource resources;
    QStringList answers;          // the next answers of the text prompt (empty: cancelled)
    QStringList asked;            // questions asked
    QString savePath;             // what the save dialog answers
    QStringList suggestedNames;   // names the save dialog suggested
    QTemporaryDir dir;
    TopologyContext topology{*workflows, poller, resources, prompts()};

    TopologyFixture()
    {
        storage.setItem(EditorScreen::onboardingKey(), QStringLiteral("true"));
        resources.setRepositoryHost(RepositoryHost{QStringLiteral("github"), QStringLiteral("GitHub")});
        poller.setNetwork(&network);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    CanvasPrompts prompts()
    {
        return {[this](const QString& question) -> std::optional<QString> {
                    asked << question;
                    if (answers.isEmpty())
                        return std::nullopt;
                    return answers.takeFirst();
                },
                [this](const QString& suggested, const QString&) {
                    suggestedNames << suggested;
                    return savePath;
                }};
    }

    const Workflow& w(const QString& id) const { return *workflows->workflow(id); }

    QString addNode(const QString& workflowId, const QString& label, QPointF at, const QString& provider = QStringLiteral("render"))
    {
        ResourceEntry e{provider, provider + QStringLiteral("_service"), QStringLiteral("res-") + label, label, std::nullopt, std::nullopt};
        return workflows->addNode(workflowId, nodeFromResource(e, at));
    }
};

} // namespace corvane::test
