/*
 * Provides the small controls and button looks that panels are put together from. Each stateful
 * widget separates showing from asking: setOn, setValues, set and display push a value in and
 * redraw, while a click, typed text or a choice goes out as a signal for the owner to store.
 * PanelSwitch does not move until the value comes back, whereas RuleField keeps its own copy of
 * the last accepted text to return to. The functions in panels return either new widgets under the
 * caller's parent or plain ButtonLook values.
 */
#include "panelparts.h"

#include "ui/icons.h"
#include "ui/theme.h"
#include "topology/canvasgeometry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace corvane {

PanelSwitch::PanelSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(32, 18);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A click leaves m_on alone and asks for its opposite: with m_on false it emits true. The knob
    // moves once the owner answers with setOn, so a request that is not carried out leaves the
    // switch as it was.
    connect(this, &QAbstractButton::clicked, this, [this] { emit toggleRequested(!m_on); });
}

void PanelSwitch::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void PanelSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(hasFocus() ? QPen(QColor::fromRgb(theme::color::accent), 1) : QPen(Qt::NoPen));
    p.setBrush(m_on ? QColor::fromRgb(theme::color::secondary) : QColor::fromRgb(theme::color::buttonBorder));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(theme::color::white));
    // The knob keeps a 2 px margin at either end: in the fixed width of 32 it spans 2 to 16 when
    // off and 16 to 30 when on.
    p.drawEllipse(QRectF(m_on ? width() - 16 : 2, 2, 14, 14));
}

SparklineWidget::SparklineWidget(QSize size, qreal lineWidth, QWidget* parent)
    : QWidget(parent)
    , m_lineWidth(lineWidth)
    , m_size(size)
{
    // Its width gives way to a panel's scroll bar rather than pushing the panel sideways.
    setFixedHeight(size.height());
    setMaximumWidth(size.width());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Lets the line shrink to half its nominal width, so a 60 px sparkline may go down to 30. The
// height does not give way.
QSize SparklineWidget::minimumSizeHint() const { return {m_size.width() / 2, m_size.height()}; }

void SparklineWidget::setValues(const QList<qint64>& values, const QColor& colour)
{
    if (values == m_values && colour == m_colour)
        return;
    m_values = values;
    m_colour = colour;
    update();
}

void SparklineWidget::paintEvent(QPaintEvent*)
{
    // The points are worked out from the present size at each paint instead of being kept, so the
    // line follows a resize without another setValues.
    const QList<QPointF> points = canvas::sparklinePoints(m_values, width(), height());
    if (points.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_colour, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF(points));
}

StatusPill::StatusPill(QWidget* parent)
    : QWidget(parent)
{
}

void StatusPill::set(const QString& text, const QColor& colour, const QColor& background)
{
    if (text == m_text && colour == m_colour && background == m_background)
        return;
    m_text = text;
    m_colour = colour;
    m_background = background;
    // The size hint depends on the text, so the layout has to ask for it again; update alone would
    // repaint within the old geometry.
    updateGeometry();
    update();
}

QSize StatusPill::sizeHint() const
{
    // The 28 px are the room round the text: 19 before it, where the dot sits, and 9 after it. A
    // text 40 px wide gives a pill of 68, with the text from 19 to 59. The font must stay the one
    // paintEvent draws with, or the measure no longer fits.
    return {int(QFontMetricsF(theme::sans(10, QFont::Bold)).horizontalAdvance(m_text)) + 28, 22};
}

void StatusPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    // Uses the hinted width, not the actual one, so the pill stays wrapped round its text when a
    // layout stretches the widget.
    const QRectF r(0, 0, sizeHint().width(), height());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setBrush(m_colour);
    p.drawEllipse(QPointF(11, r.center().y()), 3, 3);
    p.setPen(m_colour);
    p.setFont(theme::sans(10, QFont::Bold));
    p.drawText(r.adjusted(19, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

RuleField::RuleField(const QString& label, const QString& placeholder, std::function<QString(const QString&)> problem,
                     int fieldWidth, QWidget* parent)
    : QWidget(parent)
    , m_problem(std::move(problem))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* row = new QHBoxLayout;
    QLabel* name = makeLabel(label, 12, QFont::Normal, QColor::fromRgb(theme::color::bodyText), this);
    name->setWordWrap(true);
    row->addWidget(name, 1);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(placeholder);
    m_field->setAccessibleName(label);
    m_field->setFixedWidth(fieldWidth);
    row->addWidget(m_field);
    col->addLayout(row);
    m_error = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(theme::color::error), this);
    m_error->setWordWrap(true);
    m_error->hide();
    col->addWidget(m_error);
    // textEdited fires for the person's edits and not for setText, so neither display nor the
    // restoring below runs the check or emits accepted. The check runs on each edit: if it refuses
    // letters, typing 50x stores 5, then 50, and then shows the problem while 50 stays stored.
    // Without a check function any text is accepted.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString problem = m_problem ? m_problem(text) : QString();
        m_error->setText(problem);
        m_error->setVisible(!problem.isEmpty());
        if (problem.isEmpty()) {
            // Set before the signal goes out, so a slot that answers by calling display has the
            // last word on the stored text.
            m_stored = text;
            emit accepted(text);
        }
    });
    // Leaving a refused value puts back what is stored.
    connect(m_field, &QLineEdit::editingFinished, this, [this] {
        // A shown error is the mark of a refused text. isHidden reads the label's own flag, so it
        // also works while the whole panel is out of sight, where isVisible would be false.
        if (!m_error->isHidden()) {
            m_error->hide();
            m_field->setText(m_stored);
        }
    });
}

void RuleField::display(const QString& value)
{
    // Updated even while the field has focus, so that leaving a refused text returns to the newest
    // stored value and not to the one from when typing began.
    m_stored = value;
    if (!m_field->hasFocus())
        m_field->setText(value);
}

QString RuleField::problemText() const { return m_error->isHidden() ? QString() : m_error->text(); }

SilencePicker::SilencePicker(const QString& label, QWidget* parent)
    : QWidget(parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->addWidget(makeLabel(label, 12, QFont::Normal, QColor::fromRgb(theme::color::bodyText), this), 1);
    m_box = new QComboBox(this);
    m_box->setAccessibleName(label);
    // display selects entries by position, 0 to 3, while the signal carries the enum value kept as
    // item data. Reordering or inserting entries means changing the indexes in display too.
    m_box->addItem(QStringLiteral("No"), int(SilenceChoice::Off));
    m_box->addItem(QStringLiteral("1 h"), int(SilenceChoice::OneHour));
    m_box->addItem(QStringLiteral("Hasta mañana"), int(SilenceChoice::UntilTomorrow));
    m_box->addItem(QStringLiteral("Hasta que lo reactive"), int(SilenceChoice::UntilReactivated));
    row->addWidget(m_box);
    col->addLayout(row);
    m_state = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(theme::color::warning), this);
    m_state->hide();
    col->addWidget(m_state);
    // activated fires for a choice by the person and not for setCurrentIndex, so display can move
    // the box without sending the silence back as a new choice.
    connect(m_box, &QComboBox::activated, this, [this](int index) { emit chosen(SilenceChoice(m_box->itemData(index).toInt())); });
}

void SilencePicker::display(const Silence& silence, qint64 nowMs)
{
    const QString state = silenceText(silence, nowMs);
    m_state->setText(state);
    m_state->setVisible(!state.isEmpty());
    // No text means no silence, and a silence without an end time is the open-ended entry. One
    // with an end time leaves the box alone if it already shows 1 h or Hasta mañana, and otherwise
    // moves it to 1 h; the label below carries the actual state.
    if (state.isEmpty())
        m_box->setCurrentIndex(0);
    else if (!silence.until)
        m_box->setCurrentIndex(3);
    else if (m_box->currentIndex() == 0 || m_box->currentIndex() == 3)
        m_box->setCurrentIndex(1);
}

QString SilencePicker::stateText() const { return m_state->isHidden() ? QString() : m_state->text(); }

namespace panels {

Panel* tile(QWidget* parent)
{
    auto* t = new Panel(parent);
    t->setLook(QColor::fromRgb(theme::color::background), QColor::fromRgb(theme::color::line), 8);
    return t;
}

QWidget* sectionTitle(const QString& text, const QString& icon, qreal px, QWidget* parent, const QColor& colour)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The icon is 2 px larger than the lettering, so a 10 px title gets a 12 px icon. With an
    // empty name the row starts at the label.
    if (!icon.isEmpty())
        row->addWidget(new IconWidget(icon, colour, int(px) + 2, w));
    QLabel* label = makeLabel(text.toUpper(), px, QFont::DemiBold, colour, w);
    QFont f = label->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    label->setFont(f);
    row->addWidget(label);
    row->addStretch(1);
    return w;
}

// Writes the address of the still empty text label to text, which must not be null. The box owns
// that label, so the pointer is good only while the box lives.
Panel* alertBox(QWidget* parent, QLabel** text)
{
    auto* box = new Panel(parent);
    box->setLook(theme::withAlpha(theme::color::error, 20), theme::withAlpha(theme::color::error, 51), 8);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(
        new IconWidget(QStringLiteral("triangle-alert"), QColor::fromRgb(theme::color::error), 16, box), 0,
        Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(makeLabel(QStringLiteral("Alerta activa"), 12, QFont::DemiBold,
                             QColor::fromRgb(theme::color::error), box));
    *text = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(theme::color::bodyText), box);
    (*text)->setWordWrap(true);
    col->addWidget(*text);
    row->addLayout(col, 1);
    return box;
}

Button* removeButton(const QString& text, std::function<void()> remove, QWidget* parent)
{
    auto* button = new Button(text, dangerLook(), parent);
    button->setIconName(QStringLiteral("trash-2"));
    // The callback is moved into the connection and lives as long as the button does. An empty one
    // is tested for at the click, since calling an empty std::function throws.
    QObject::connect(button, &QPushButton::clicked, button, [remove = std::move(remove)] {
        if (remove)
            remove();
    });
    return button;
}

ButtonLook dangerLook()
{
    ButtonLook l;
    l.fill = theme::withAlpha(theme::color::error, 20);
    l.hoverFill = theme::withAlpha(theme::color::error, 36);
    l.text = QColor::fromRgb(theme::color::error);
    l.fontPx = 12;
    l.weight = QFont::DemiBold;
    l.iconPx = 14;
    return l;
}

ButtonLook filledLook()
{
    ButtonLook l;
    l.fill = QColor::fromRgb(theme::color::primary);
    l.hoverFill = QColor::fromRgb(theme::color::primaryHover);
    l.text = QColor::fromRgb(theme::color::background);
    l.fontPx = 12;
    l.weight = QFont::DemiBold;
    l.iconPx = 14;
    l.padX = 12;
    l.padY = 6;
    return l;
}

ButtonLook outlinedLook(QRgb colour)
{
    ButtonLook l;
    l.fill = Qt::transparent;
    l.hoverFill = theme::alpha(colour, 0.08);
    l.text = QColor::fromRgb(colour);
    l.border = QColor::fromRgb(colour);
    l.fontPx = 12;
    l.weight = QFont::DemiBold;
    l.iconPx = 14;
    return l;
}

ButtonLook iconLook()
{
    // The ghost look supplies the resting and hover colours; the assignments after it replace its
    // measures and hover fill, so they have to follow it.
    ButtonLook l =
        buttonlook::ghost(QColor::fromRgb(theme::color::outline), QColor::fromRgb(theme::color::onSurface));
    l.iconPx = 16;
    l.padX = 6;
    l.padY = 6;
    l.radius = 6;
    l.hoverFill = theme::withAlpha(theme::color::white, 10);
    return l;
}

} // namespace panels
} // namespace corvane
