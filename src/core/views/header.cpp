/*
 * Builds the page header for one view and paints a dimmed search overlay above the window. The
 * header's navigation buttons only set the store's active view, while the bell's dot follows the
 * store's unread count through a watch. The overlay sizes and places itself, takes the focus, and
 * deletes itself on Escape or on a press outside its card.
 */
#include "header.h"

#include "button.h"
#include "core/appstore.h"
#include "icons.h"
#include "shell.h"
#include "theme.h"
#include "widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

// With 8 px of padding a 16 px icon asks for a width of 32 px, the same as the avatar.
static ButtonLook iconButtonLook()
{
    ButtonLook l = buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface));
    l.padX = 8;
    l.padY = 8;
    l.hoverFill = QColor(255, 255, 255, 12);
    return l;
}

PageHeader::PageHeader(UiContext& ui, const QString& viewId, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("page-header"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(8);

    ButtonLook crumb = buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface));
    crumb.weight = QFont::Medium;
    auto* home = new Button(QStringLiteral("Corvane"), crumb, this);
    // The lambda holds the context by reference, so the context must outlive this header; passing
    // `this` ends the connection when the header is destroyed.
    connect(home, &QPushButton::clicked, this, [&ui] { ui.app.store.setActiveView(QStringLiteral("dashboard")); });
    row->addWidget(home);
    row->addWidget(new IconWidget(QStringLiteral("chevron-right"), alpha(color::outline, 0.4), 14, this));
    row->addWidget(makeLabel(breadcrumbTitle(viewId), 13, QFont::DemiBold, QColor::fromRgb(color::primary), this));
    // This stretch and the one after the trigger share the spare width equally, which puts the
    // trigger midway between breadcrumb and icons, not at the header's exact centre.
    row->addStretch(1);

    ButtonLook search = buttonlook::secondary();
    search.fill = QColor::fromRgb(color::inputBackground);
    search.hoverFill = QColor::fromRgb(color::card);
    search.text = QColor::fromRgb(color::outline);
    search.border = alpha(color::outlineVariant, 0.6);
    m_trigger = new Button(QStringLiteral("Buscar...                    ⌘K"), search, this);
    m_trigger->setIconName(QStringLiteral("search"));
    m_trigger->setFixedWidth(220);
    m_trigger->setToolTip(QStringLiteral("Buscar (Ctrl+K)"));
    connect(m_trigger, &QPushButton::clicked, this, &PageHeader::paletteRequested);
    // A QShortcut applies to the whole window by default, so the keys work wherever the focus is
    // within it.
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+K")), this);
    connect(shortcut, &QShortcut::activated, this, &PageHeader::paletteRequested);
    row->addWidget(m_trigger);
    row->addStretch(1);

    auto* bell = new Button(QString(), iconButtonLook(), this);
    bell->setIconName(QStringLiteral("bell"));
    // The button has no text, so assistive tools need a name for it.
    bell->setAccessibleName(QStringLiteral("Alertas"));
    connect(bell, &QPushButton::clicked, this, [&ui] { ui.app.store.setActiveView(QStringLiteral("notifications")); });
    m_bellDot = new DotWidget(8, bell);
    m_bellDot->setColour(QColor::fromRgb(color::error), false);
    // The layout has not sized the bell yet, hence the size hint, which counts the icon only once
    // its name is set. For a 32 px hint and an 8 px dot, x is 26.
    m_bellDot->move(bell->sizeHint().width() - m_bellDot->width() + 2, -2);
    row->addWidget(bell);
    for (const char* name : {"terminal", "circle-help"}) {
        auto* inert = new Button(QString(), iconButtonLook(), this);
        inert->setIconName(QString::fromLatin1(name));
        // No click handler is attached to these two, so Tab passes over them.
        inert->setFocusPolicy(Qt::NoFocus);
        row->addWidget(inert);
    }
    auto* avatar = new QLabel(QStringLiteral("C"), this);
    avatar->setFixedSize(32, 32);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFont(sans(13, QFont::DemiBold));
    avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 16px;")
                              .arg(css(alpha(color::accent, 0.15)), css(QColor::fromRgb(color::accentLight)),
                                   css(alpha(color::accent, 0.3))));
    row->addSpacing(4);
    row->addWidget(avatar);

    auto syncDot = [this](int unread) { m_bellDot->setVisible(unread > 0); };
    ui.app.store.watch(this, [](const AppState& s) { return s.unreadCount(); }, syncDot);
    // Sets the dot for the first frame, without relying on the watch to report the current count.
    syncDot(ui.app.store.state().unreadCount());
}

// isVisible() would also be false while a parent is hidden; isHidden() reflects the dot's own
// state.
bool PageHeader::bellDotShown() const { return !m_bellDot->isHidden(); }

void PageHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), alpha(color::background, 0.8));
    // The separator takes the header's own last pixel row, y = 63 of 64.
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(69, 70, 77, 51));
}

PalettePanel::PalettePanel(QWidget* window)
    : QWidget(window)
{
    setGeometry(window->rect());
    setFocusPolicy(Qt::StrongFocus);
    m_card = new Panel(this);
    static_cast<Panel*>(m_card)->setLook(QColor::fromRgb(color::surfaceContainerLow), QColor::fromRgb(color::buttonBorder), 12);
    m_card->setFixedWidth(560);
    auto* layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* field = new QLineEdit(m_card);
    field->setPlaceholderText(QStringLiteral("Buscar..."));
    layout->addWidget(field);
    auto* empty = makeLabel(QStringLiteral("Sin resultados"), 12, QFont::Normal, QColor::fromRgb(color::outline), m_card);
    empty->setContentsMargins(4, 8, 0, 4);
    layout->addWidget(empty);
    // No layout manages the card, so it must get its final size before being centred: in a 1200 px
    // window its x is (1200 - 560) / 2 = 320.
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, 96);
    // A child added to a window already on screen stays hidden until shown; raising it puts it
    // above its siblings.
    show();
    raise();
    field->setFocus();
}

void PalettePanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

void PalettePanel::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Deletion waits for the event loop because this object's handler is still running.
        deleteLater();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PalettePanel::mousePressEvent(QMouseEvent* e)
{
    // The card is a direct child, so its geometry and the event position share coordinates. A
    // press the card leaves unhandled also arrives here, and this test keeps it from closing the
    // overlay.
    if (!m_card->geometry().contains(e->position().toPoint()))
        deleteLater();
}

} // namespace corvane
