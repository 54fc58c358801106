/*
 * Builds the pop-ups that float over the topology screens and ties the life of each to its own
 * close(). The menu is a layer as large as the window, with a shadowed box of entries that
 * startRename() can swap for a text field. The two dialogs are plain objects, not widgets: they
 * fill a content widget, hand it to a ModalFrame and delete that frame in their destructor. On the
 * way out each close() hides first, then emits closed(), then posts the deletion, so the handler
 * that called it can still finish.
 */
#include "dialogs.h"

#include "ui/keyboard.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "panelparts.h"
#include "ui/controls.h"
#include "topology/workflowstore.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace corvane {

namespace {
const QColor kText = QColor::fromRgb(theme::color::onSurface);
const QColor kGrey = QColor::fromRgb(theme::color::outline);
const QColor kLight = QColor::fromRgb(theme::color::bodyText);
const QColor kRed = QColor::fromRgb(theme::color::error);

// The widget is larger than the card it draws: the rest is transparent room for the shadow, which
// a widget could not paint outside its own rectangle.
class MenuBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Insets of 12 at the sides, 4 above and 20 below, deeper at the bottom because the shadow
        // falls downwards. A box 204 wide shows a card of 180. The MenuLayer constructor uses the
        // same 12 and 4 to place the card, so change them together.
        const QRectF card = QRectF(rect()).adjusted(12, 4, -12, -20);
        theme::paintShadow(p, card, 12, 8, 24, 0.5);
        p.setPen(QPen(QColor::fromRgb(theme::color::buttonBorder), 1));
        p.setBrush(QColor::fromRgb(theme::color::card));
        // A 1 px pen is centred on its path; moving the path in by half a pixel puts the line on
        // whole pixels and keeps it sharp.
        p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// One row of the menu, painted by hand. Being a QAbstractButton it brings clicked(), focus and an
// accessible name without a native look.
class MenuItem final : public QAbstractButton {
public:
    MenuItem(const MenuEntry& e, QWidget* parent)
        : QAbstractButton(parent)
        , m_icon(e.icon)
        , m_danger(e.danger)
    {
        setText(e.text);
        setAccessibleName(e.text);
        // Makes Qt repaint the row when the pointer enters or leaves; the highlight in
        // paintEvent() depends on it.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(32);
        setMinimumWidth(156);
    }
    QSize sizeHint() const override
    {
        // Text width plus 50, of which 32 lie before the text when there is an icon. A text 90
        // wide asks for 140, and the minimum width of 156 then wins.
        return {int(QFontMetricsF(theme::sans(12)).horizontalAdvance(text())) + 50, 32};
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // The base class gets the key only when pressOnEnter() has not taken it, so one key press
        // is not handled twice.
        if (!pressOnEnter(*this, e))
            QAbstractButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Focus is drawn like hover, which shows keyboard users which row they are on.
        if (underMouse() || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_danger ? theme::withAlpha(theme::color::error, 20)
                                : theme::withAlpha(theme::color::primary, 15));
            p.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        const QColor c = m_danger ? kRed : kLight;
        // The 14 px icon at y = 9 is centred in the 32 px row: (32 - 14) / 2 = 9.
        if (!m_icon.isEmpty())
            p.drawPixmap(10, 9, icons::pixmap(m_icon, c, 14, devicePixelRatioF()));
        p.setFont(theme::sans(12));
        p.setPen(c);
        // Without an icon the text moves left to 10, the place the icon would have taken.
        p.drawText(QRectF(m_icon.isEmpty() ? 10 : 32, 0, width() - 36, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QString m_icon;
    bool m_danger;
};
} // namespace

// Covers the window, fills the box, measures it and only then places it, since the position
// depends on the final width and height. The layer shows itself, so constructing it is enough to
// open the menu.
MenuLayer::MenuLayer(QWidget* window, QPoint at, const QList<MenuEntry>& entries, bool alignRight)
    : QWidget(window)
{
    setGeometry(window->rect());
    setFocusPolicy(Qt::StrongFocus);
    m_box = new MenuBox(this);
    m_column = new QVBoxLayout(m_box);
    // Room for the shadow around the card.
    m_column->setContentsMargins(18, 10, 18, 26);
    m_column->setSpacing(0);
    for (const MenuEntry& e : entries) {
        // A separator uses none of the entry's other fields: it becomes a rule with 4 px on either
        // side and cannot be clicked.
        if (e.separator) {
            m_column->addSpacing(4);
            m_column->addWidget(panelRule(m_box, QColor::fromRgb(theme::color::buttonBorder)));
            m_column->addSpacing(4);
            continue;
        }
        auto* item = new MenuItem(e, m_box);
        // The action is copied because `entries` belongs to the caller and need not exist at click
        // time. close() only posts the deletion, so the copy is still alive when it is called on
        // the lines after it.
        connect(item, &QAbstractButton::clicked, this, [this, action = e.action] {
            close();
            if (action)
                action();
        });
        m_column->addWidget(item);
    }
    m_box->adjustSize();
    // 180 of visible card plus 12 of shadow room on each side. The box is sized again afterwards
    // so that the width read below already respects this minimum.
    m_box->setMinimumWidth(180 + 24);
    m_box->adjustSize();
    // Puts the corner of the card, not of the box, on `at`. Aligned right with x = 500 and a box
    // 204 wide, the box starts at 500 - 192 = 308 and the card ends at 308 + 204 - 12 = 500.
    QPoint topLeft = alignRight ? at - QPoint(m_box->width() - 12, 4) : at - QPoint(12, 4);
    // Keeps the whole box inside the window: with 800 of width and a box of 204, x = 700 becomes
    // 596. The inner max() matters when the box is larger than the window, as std::clamp needs its
    // upper bound not to be below the lower one; the box then starts at 0.
    topLeft.setX(std::clamp(topLeft.x(), 0, std::max(0, width() - m_box->width())));
    topLeft.setY(std::clamp(topLeft.y(), 0, std::max(0, height() - m_box->height())));
    m_box->move(topLeft);
    show();
    raise();
    // The layer itself takes the focus, so Escape works before any entry has been reached.
    setFocus(Qt::PopupFocusReason);
}

// Matches the exact text and returns the first hit, or null. Rows removed by startRename() are
// still found until the event loop deletes them.
QAbstractButton* MenuLayer::entry(const QString& text) const
{
    for (auto* b : m_box->findChildren<QAbstractButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void MenuLayer::startRename(const QString& current, std::function<void(const QString&)> done)
{
    m_closing = false;
    // The entry that asked is still handling its click: its widgets leave later.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        // Spacers have no widget. takeAt() gives up the layout item but not the widget in it,
        // which still belongs to the box, so the two are released separately.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_field = new QLineEdit(current, m_box);
    m_field->setAccessibleName(QStringLiteral("Nombre"));
    m_field->setMinimumWidth(180);
    m_column->addWidget(m_field);
    // `done` is captured by value since it has to outlive this call. The text is read before
    // close() and passed on as typed: trimming and refusing an empty name are up to the receiver.
    connect(m_field, &QLineEdit::returnPressed, this, [this, done] {
        const QString text = m_field->text();
        close();
        if (done)
            done(text);
    });
    m_field->show();
    m_box->adjustSize();
    show();
    m_field->setFocus();
    m_field->selectAll();
}

// An entry, Escape and a click outside all end here; m_closing makes a repeated call return, so
// closed() is not emitted twice.
void MenuLayer::close()
{
    if (m_closing)
        return;
    m_closing = true;
    hide();
    emit closed();
    deleteLater();
}

// The box's geometry includes the shadow room, so a click on the shadow does not close. Each press
// is accepted, whichever the button, which stops it from travelling on to the window below.
void MenuLayer::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && !m_box->geometry().contains(e->position().toPoint()))
        close();
    e->accept();
}

// Keeps Tab inside the box. Returning true tells Qt the move is done; otherwise it would look for
// the next widget in the window behind the menu.
bool MenuLayer::focusNextPrevChild(bool next)
{
    moveFocusWithin(m_box, next);
    return true;
}

// Also reached with the focus on a child, because a key that a child ignores goes up to its
// parent.
void MenuLayer::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

namespace {
// The modal frames of the topology screens: a darker card with its own width and radius.
void restyle(ModalFrame* frame, int width, qreal radius)
{
    // The cast is unchecked: it relies on every ModalFrame's panel() being a Panel.
    auto* panel = static_cast<Panel*>(frame->panel());
    panel->setLook(QColor::fromRgb(theme::color::card), QColor::fromRgb(theme::color::buttonBorder), radius);
    panel->setFixedWidth(width);
    // The new width leaves the panel off centre, so x is worked out again: a frame of 1000 and a
    // card of 400 give x = 300. The height is left as the frame set it.
    panel->move((frame->width() - width) / 2, panel->y());
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    return makeLabel(text, 12, QFont::Medium, kLight, parent);
}
} // namespace

// The fields are built first because ModalFrame takes the finished content; restyle() then needs
// the frame's panel to exist. Cancelling and the frame's own close request share close(), so both
// leave the store untouched.
CreateWorkflowDialog::CreateWorkflowDialog(QWidget* window, WorkflowStore& store)
    : QObject(window)
    , m_store(store)
{
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(fieldLabel(QStringLiteral("Nombre *"), content));
    m_name = new QLineEdit(content);
    m_name->setPlaceholderText(QStringLiteral("Mi workflow"));
    m_name->setAccessibleName(QStringLiteral("Nombre"));
    col->addWidget(m_name);
    col->addSpacing(6);
    col->addWidget(fieldLabel(QStringLiteral("Descripción"), content));
    m_description = new QPlainTextEdit(content);
    m_description->setPlaceholderText(QStringLiteral("Opcional"));
    m_description->setAccessibleName(QStringLiteral("Descripción"));
    // Tab moves on to the buttons instead of typing a tab into the description.
    m_description->setTabChangesFocus(true);
    theme::styleTextArea(m_description);
    // Three lines of text plus 16; with a line spacing of 18 that is 70.
    m_description->setFixedHeight(QFontMetrics(m_description->font()).lineSpacing() * 3 + 16);
    col->addWidget(m_description);
    col->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new Button(QStringLiteral("Cancelar"), buttonlook::secondary(), content);
    m_create = new Button(QStringLiteral("Crear"), panels::filledLook(), content);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);
    col->addLayout(buttons);

    m_frame = new ModalFrame(window, QStringLiteral("Nuevo workflow"), content);
    restyle(m_frame, 400, 16);
    connect(m_frame, &ModalFrame::closeRequested, this, &CreateWorkflowDialog::close);
    connect(m_cancel, &QPushButton::clicked, this, &CreateWorkflowDialog::close);
    connect(m_create, &QPushButton::clicked, this, &CreateWorkflowDialog::create);
    m_frame->setDefaultButton(m_create);
}

// A plain QObject cannot be the Qt parent of a widget, so the frame would stay on the window if it
// were not deleted here.
CreateWorkflowDialog::~CreateWorkflowDialog() { delete m_frame; }

void CreateWorkflowDialog::create()
{
    // A name made only of spaces counts as empty: nothing is created and the dialog stays open.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return;
    const QString description = m_description->toPlainText().trimmed();
    // Both texts are already copied, and the deletion is only posted, so m_store can still be used
    // after closing.
    close();
    // A blank description is passed as no value rather than as an empty string.
    m_store.createWorkflow(name, description.isEmpty() ? std::nullopt : std::optional<QString>(description));
}

void CreateWorkflowDialog::close()
{
    // A hidden frame means close() has already run; this keeps closed() to one emission.
    if (!m_frame->isVisible())
        return;
    m_frame->hide();
    emit closed();
    deleteLater();
}

namespace {

// Icon name, title and body of each guide section, shown in this order. Titles and bodies hold
// accents and dashes and are read as UTF-8, while the icon names must stay within Latin-1.
constexpr std::tuple<const char*, const char*, const char*> kGuideItems[] = {
    {"server", "Nodos (Servicios)",
     "Cada servicio — Vercel, Render, Koyeb, Resend, externos o GitHub — es un nodo en el canvas. Arrástralos desde el panel "
     "izquierdo o haz doble-click en el canvas para crear uno nuevo."},
    {"git-branch", "Conexiones entre servicios",
     "Arrastra desde el círculo derecho de un nodo al círculo izquierdo de otro para crear una conexión. Cada conexión tiene un "
     "tipo (HTTP, Email, Base de datos, etc.) que puedes cambiar desde el inspector de la derecha."},
    {"globe", "Panel izquierdo — Recursos",
     "Lista todos tus servicios disponibles agrupados por proveedor. Arrastra uno al canvas para agregarlo al workflow. Los "
     "recursos ya usados aparecen atenuados."},
    {"mouse-pointer", "Panel derecho — Inspector",
     "Haz click en un nodo para ver su estado, latencia, histórico y tags. Haz click en una conexión para configurar alertas, "
     "umbrales y cambiar el tipo de conexión."},
    {"activity", "Monitoreo de salud",
     "El sistema verifica automáticamente la latencia de cada nodo. Los estados se reflejan en colores: verde (healthy), "
     "amarillo (degraded) y rojo (unhealthy). La barra inferior muestra el resumen global."},
    {"bell", "Alertas",
     "Activa alertas por nodo o por conexión. Define umbrales de latencia y recibe notificaciones cuando algo falla. Las "
     "alertas globales se configuran en Ajustes del workflow."},
    {"grid-3x3", "Auto-layout",
     "Usa el botón Auto-layout en la esquina superior derecha del canvas para organizar automáticamente todos los nodos. "
     "Puedes elegir entre layout horizontal (izquierda a derecha) o vertical en los ajustes."},
};

void addGuideItem(QVBoxLayout* col, QWidget* content, const char* icon, const char* title, const char* text)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* tileBox = new Panel(content);
    tileBox->setLook(theme::withAlpha(theme::color::accent, 26), Qt::transparent, 8);
    tileBox->setFixedSize(32, 32);
    auto* tileLayout = new QHBoxLayout(tileBox);
    // Margins of 8 on each side of the 32 px tile leave exactly the 16 px of the icon.
    tileLayout->setContentsMargins(8, 8, 8, 8);
    tileLayout->addWidget(
        new IconWidget(QString::fromLatin1(icon), QColor::fromRgb(theme::color::accent), 16, tileBox));
    row->addWidget(tileBox, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(makeLabel(QString::fromUtf8(title), 13, QFont::DemiBold, kText, content));
    QLabel* body = makeLabel(QString::fromUtf8(text), 12, QFont::Normal, kGrey, content);
    body->setWordWrap(true);
    texts->addWidget(body);
    // The texts take all the width the tile leaves, which gives the wrapped body its line length.
    row->addLayout(texts, 1);
    col->addLayout(row);
}

QWidget* buildGuideTip(QWidget* content)
{
    auto* tip = new Panel(content);
    tip->setLook(theme::withAlpha(theme::color::accent, 20), Qt::transparent, 10);
    auto* tipRow = new QHBoxLayout(tip);
    tipRow->setContentsMargins(12, 10, 12, 10);
    auto* tipText = new QLabel(tip);
    // Set explicitly so that the <b> tags are read as markup without relying on Qt's detection.
    tipText->setTextFormat(Qt::RichText);
    tipText->setWordWrap(true);
    tipText->setFont(theme::sans(12));
    theme::styleText(tipText, QColor::fromRgb(theme::color::accent));
    tipText->setText(QStringLiteral("<b>No recuerdas todo?</b> No te preocupes — puedes volver a esta guía cuando quieras desde "
                                    "el botón <b>?</b> en la barra superior, al lado de Refresh."));
    tipRow->addWidget(tipText);
    return tip;
}

} // namespace

HelpDialog::HelpDialog(QWidget* window)
    : QObject(window)
{
    QWidget* content = buildContent();
    // Must come before the connections below: buildFooter() is what sets m_done.
    QWidget* footer = buildFooter(content);
    m_frame = new ModalFrame(window, QStringLiteral("Bienvenido a Workflow Topology"), content);
    // On a short window the guide scrolls and "Entendido" stays in view under it.
    m_frame->setFooter(footer);
    restyle(m_frame, 540, 20);
    connect(m_frame, &ModalFrame::closeRequested, this, &HelpDialog::close);
    connect(m_done, &QPushButton::clicked, this, &HelpDialog::close);
    m_frame->setDefaultButton(m_done);
}

QWidget* HelpDialog::buildContent()
{
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    QLabel* intro = makeLabel(QStringLiteral("Visualiza cómo se conectan tus servicios en un mapa interactivo. Arma pipelines, "
                                             "monitorea salud y configura alertas desde un solo lugar."),
                              13, QFont::Normal, kLight, content);
    intro->setWordWrap(true);
    col->addWidget(intro);
    for (const auto& [icon, title, text] : kGuideItems)
        addGuideItem(col, content, icon, title, text);
    col->addWidget(buildGuideTip(content));
    return content;
}

QWidget* HelpDialog::buildFooter(QWidget* content)
{
    // The footer starts as a child of the content but joins no layout there; setFooter() is what
    // gives it its place.
    auto* footer = new QWidget(content);
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    m_done = new Button(QStringLiteral("Entendido"), panels::filledLook(), footer);
    m_done->setIconName(QStringLiteral("arrow-right"));
    buttons->addWidget(m_done);
    return footer;
}

HelpDialog::~HelpDialog() { delete m_frame; }

void HelpDialog::close()
{
    // The same guard as in CreateWorkflowDialog: the second of two close requests finds the frame
    // hidden and returns.
    if (!m_frame->isVisible())
        return;
    m_frame->hide();
    emit closed();
    deleteLater();
}

} // namespace corvane
