#include "vercelviews.h"

#include "vercelview.h"

namespace corvane {

QWidget* VercelViews::createView(UiContext& ui) { return new VercelView(ui, m_module.client(), nullptr, m_module.githubRepos()); }

} // namespace corvane
