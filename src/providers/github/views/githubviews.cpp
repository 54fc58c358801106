#include "githubviews.h"

#include "githubview.h"

namespace corvane {

QWidget* GitHubViews::createView(UiContext& ui) { return new GitHubView(ui, m_module.client()); }

} // namespace corvane
