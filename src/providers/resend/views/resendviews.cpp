#include "resendviews.h"

#include "resendview.h"

namespace corvane {

QWidget* ResendViews::createView(UiContext& ui) { return new ResendView(ui, m_module.client()); }

} // namespace corvane
