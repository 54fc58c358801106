#include "renderviews.h"

#include "renderview.h"

namespace corvane {

QWidget* RenderViews::createView(UiContext& ui) { return new RenderView(ui, m_module.client()); }

} // namespace corvane
