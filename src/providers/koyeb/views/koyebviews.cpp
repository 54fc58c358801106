#include "koyebviews.h"

#include "koyebview.h"

namespace corvane {

QWidget* KoyebViews::createView(UiContext& ui) { return new KoyebView(ui, m_module.client()); }

} // namespace corvane
