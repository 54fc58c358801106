/*
 * Draws the welcome: five slides, from the greeting to the entry into local mode, with one slide
 * alive at a time. goTo fades the current slide out, deletes it, and enter builds the slide of
 * m_target and fades it in from the side the user is heading to. m_index is the slide the chrome
 * shows, m_target the one wanted; they differ while a slide leaves. The slides are built anew on
 * each visit by buildSlide, from the small widgets and helpers at the top. Leaving the welcome is
 * left to the store and the onboarding flag, which skip and enterLocalMode write.
 */
#include "shell/welcome.h"

#include "ui/button.h"
#include "core/startup.h"
#include "host/localstorage.h"
#include "host/settings.h"
#include "ui/icons.h"
#include "ui/providerlogo.h"
#include "ui/theme.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

// Sets the footprint line alone; the framework names the slides read come from the defaults of
// WelcomeFacts.
WelcomeFacts welcomeFacts()
{
    WelcomeFacts f;
    // Release binary size and resident memory with the shell shown, as bench/startup.sh measures them.
    f.footprint = QStringLiteral("~2MB, ~46MB RAM en idle (vs ~150MB de una app con navegador embebido)");
    return f;
}

namespace {

// Three breathing rings behind the greeting, 200, 320 and 440 px across, started 0.5 s apart.
class Rings final : public QWidget {
public:
    // Covers its parent, behind the parent's other children, and follows its size.
    Rings(AnimationDriver& driver, QWidget* parent) : QWidget(parent), m_driver(driver)
    {
        // The rings cover the whole slide, so the mouse must pass through them to whatever lies
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        parent->installEventFilter(this);
        lower();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The rings sit in no layout, so the parent's resize is what gives them their size.
        if (watched == parentWidget() && e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The event is watched, not consumed: the parent still handles its own resize.
        return false;
    }
    void showEvent(QShowEvent*) override
    {
        // The clock starts when the rings appear, and the subscription lives from show to hide, so
        // a hidden slide causes no repaints. Each show starts the breathing from the beginning.
        m_start = m_driver.now();
        m_tick = m_driver.subscribe([this](qint64 now) {
            m_ms = now - m_start;
            update();
        });
    }
    void hideEvent(QHideEvent*) override { m_tick.reset(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withAlpha(color::accent, 13), 1));
        p.setBrush(Qt::NoBrush);
        const QPointF c = QRectF(rect()).center();
        const int sizes[] = {200, 320, 440};
        for (int i = 0; i < 3; ++i) {
            // A ring holds its smallest size until its turn comes, as the time is kept from going
            // below zero. At 6500 ms the middle ring has run 6000 ms: phase 1.5, k 0.5, eased 0.5,
            // so its radius is 160 * 1.02 = 163.2 px. The growth never exceeds 4 %.
            const qint64 t = std::max<qint64>(0, m_ms - i * 500);
            const qreal phase = qreal(t % 8000) / 4000; // 0..2: grow for 4 s, shrink for 4 s
            const qreal k = phase < 1 ? phase : 2 - phase;
            const qreal eased = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(k);
            const qreal r = sizes[i] / 2.0 * (1 + 0.04 * eased);
            p.drawEllipse(c, r, r);
        }
    }

private:
    AnimationDriver& m_driver;
    AnimationDriver::Subscription m_tick;
    qint64 m_start = 0;
    qint64 m_ms = 0;
};

// "Corvane" in the display face with a light-to-indigo gradient.
class GradientTitle final : public QWidget {
public:
    GradientTitle(const QString& text, qreal px, QWidget* parent) : QWidget(parent), m_text(text), m_font(display(px))
    {
        // The size adds 4 px on either side and 2 px above and below the text; paintEvent starts
        // the path at the same offsets, so the two must change together.
        const QFontMetrics fm(m_font);
        setFixedSize(fm.horizontalAdvance(text) + 8, fm.height() + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The letters become a path so that one gradient can run across the whole word. addText
        // takes the baseline, hence the ascent in its y.
        QPainterPath path;
        const QFontMetrics fm(m_font);
        path.addText(4, fm.ascent() + 2, m_font, m_text);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor::fromRgb(color::onSurface));
        g.setColorAt(1, QColor::fromRgb(color::accent));
        p.fillPath(path, g);
    }

private:
    QString m_text;
    QFont m_font;
};

// The product mark in its glowing 72 px tile.
class ProductTile final : public QWidget {
public:
    // The widget is 12 px larger than the tile on each side to leave room for the glow; a parent's
    // layout sees 96 px, not 72.
    explicit ProductTile(QWidget* parent) : QWidget(parent) { setFixedSize(72 + 24, 72 + 24); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(12, 12, 72, 72);
        // The radius of 48 px is half the widget, so the glow has faded to nothing where the
        // widget's sides are nearest. It keeps its full strength up to 0.6 of that, about 29 px,
        // which lies under the tile.
        QRadialGradient glow(tile.center(), 48);
        glow.setColorAt(0.6, withAlpha(color::accent, 40));
        glow.setColorAt(1, withAlpha(color::accent, 0));
        p.fillRect(rect(), glow);
        paintPanel(p, tile, withAlpha(color::accent, 26), withAlpha(color::accent, 64), 18);
        QSvgRenderer mark(QStringLiteral(":/icons/corvane.svg"));
        // An inset of 14 px on each side leaves the mark 44 px of the 72 px tile.
        mark.render(&p, tile.adjusted(14, 14, -14, -14));
    }
};

// A sketch of the program's window: traffic lights, title, a narrow sidebar and four cards with dots.
class WindowSketch final : public QWidget {
public:
    explicit WindowSketch(QWidget* parent) : QWidget(parent) { setFixedSize(320, 220); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side puts a 1 px border on whole pixels, so it stays sharp under
        // antialiasing.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        paintPanel(p, frame, QColor::fromRgb(color::card), QColor::fromRgb(color::buttonBorder), 12);
        const QRgb lights[] = {color::windowClose, color::windowMinimise, color::windowZoom};
        for (int i = 0; i < 3; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgb(lights[i]));
            p.drawEllipse(QPointF(16 + i * 14, 16), 4.5, 4.5);
        }
        p.setPen(QColor::fromRgb(color::outline));
        p.setFont(sans(11, QFont::Medium));
        p.drawText(QRectF(0, 6, width(), 20), Qt::AlignCenter, QStringLiteral("Corvane"));
        p.fillRect(QRectF(1, 32, width() - 2, 1), QColor::fromRgb(color::line));
        p.fillRect(QRectF(1, 33, 64, height() - 34), QColor::fromRgb(color::surface0));
        // The first bar is longer and in the accent colour, like the active entry of a sidebar.
        for (int i = 0; i < 5; ++i) {
            p.setBrush(QColor::fromRgb(i == 0 ? color::accent : color::surface2));
            p.drawRoundedRect(QRectF(10, 46 + i * 18, i == 0 ? 44 : 36, 7), 3, 3);
        }
        const QRgb dots[] = {color::vercel, color::renderMint, color::accentLight, color::koyebMint};
        for (int i = 0; i < 4; ++i) {
            // Column from i % 2, row from i / 2. The last card, i = 3, starts at x = 78 + 118 =
            // 196 and y = 46 + 84 = 130 and ends at 306 by 204, inside the 320 by 220 sketch. A
            // larger card or step has to be checked against that edge.
            const QRectF card(78 + (i % 2) * 118, 46 + (i / 2) * 84, 110, 74);
            paintPanel(p, card, QColor::fromRgb(color::background), QColor::fromRgb(color::line), 8);
            paintGlowDot(p, card.topLeft() + QPointF(14, 14), 7, QColor::fromRgb(dots[i]), 4);
            p.setBrush(QColor::fromRgb(color::surface2));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(card.left() + 10, card.top() + 32, 70, 6), 3, 3);
            p.drawRoundedRect(QRectF(card.left() + 10, card.top() + 46, 48, 6), 3, 3);
        }
    }
};

// One integration card of slide 2: the border takes the provider's colour while hovered.
class IntegrationCard final : public QWidget {
public:
    IntegrationCard(QRgb colour, QWidget* parent) : QWidget(parent), m_colour(colour) { setAttribute(Qt::WA_Hover); }

protected:
    void enterEvent(QEnterEvent*) override
    {
        m_hover = true;
        update();
    }
    void leaveEvent(QEvent*) override
    {
        m_hover = false;
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The shadow goes down first so that the panel is painted over it. The panel's fill is 204
        // of 255, that is 80 % opaque.
        if (m_hover)
            paintShadow(p, QRectF(rect()).adjusted(4, 4, -4, -4), 14, 0, 12, 0.25);
        paintPanel(p, rect(), withAlpha(color::card, 204),
                   m_hover ? QColor::fromRgb(m_colour) : QColor::fromRgb(color::line), 14);
    }

private:
    QRgb m_colour;
    bool m_hover = false;
};

// A dashed joint between the steps of slide 3.
class DashedJoint final : public QWidget {
public:
    // As tall as a step's number badge, with the line at half that height: both are aligned to the
    // top of the row, so the dashes meet the middle of the circles.
    explicit DashedJoint(QWidget* parent) : QWidget(parent) { setFixedSize(48, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor::fromRgb(color::buttonBorder), 1, Qt::DashLine));
        p.drawLine(QPointF(0, 20), QPointF(width(), 20));
    }
};

QLabel* kicker(const QString& text, QRgb colour, QWidget* parent)
{
    return makeLabel(text.toUpper(), 11, QFont::DemiBold, QColor::fromRgb(colour), parent);
}

// Despite its name, maxWidth is the exact width the label gets. The height is measured once, for
// the text given here, so a longer text set later would need it measured again.
QLabel* wrapped(const QString& text, qreal px, QRgb colour, QWidget* parent, int maxWidth)
{
    auto* l = makeLabel(text, px, QFont::Normal, QColor::fromRgb(colour), parent);
    l->setWordWrap(true);
    l->setFixedWidth(maxWidth);
    // A label placed with an alignment gets its plain size hint, not its wrapped height: give it that height.
    l->setMinimumHeight(l->heightForWidth(maxWidth));
    return l;
}

// Half the side as the corner radius turns the panel into a circle, and the icon takes half the
// side too: 28 px gives a 14 px icon.
QWidget* iconCircle(const QString& icon, QRgb colour, int side, QWidget* parent)
{
    auto* circle = new Panel(parent);
    circle->setLook(alpha(colour, 0.12), alpha(colour, 0.25), side / 2.0);
    circle->setFixedSize(side, side);
    auto* l = new QHBoxLayout(circle);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new IconWidget(icon, QColor::fromRgb(colour), side / 2, circle), 0, Qt::AlignCenter);
    return circle;
}

// The first slide's features, each hidden behind an opacity effect until they fade in.
QList<QGraphicsOpacityEffect*> addFeatures(QVBoxLayout* column, QWidget* slide, const WelcomeFacts& facts)
{
    // The icon is a plain Latin-1 name, while the texts are strings because the last line is
    // filled in from the facts at run time.
    struct Feature {
        const char* icon;
        QString title;
        QString line;
    };
    const Feature features[] = {
        {"activity", QStringLiteral("Monitoreo en tiempo real"), QStringLiteral("Auto-refresh cada 60 segundos")},
        {"shield", QStringLiteral("Tokens 100% seguros"), QStringLiteral("Guardados en el keychain del OS")},
        {"bell", QStringLiteral("Alertas nativas"), QStringLiteral("Notificaciones del sistema operativo")},
        {"zap", QStringLiteral("Liviano y rápido"), facts.footprint},
    };
    QList<QGraphicsOpacityEffect*> effects;
    for (const Feature& f : features) {
        auto* item = new QWidget(slide);
        auto* r = new QHBoxLayout(item);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(12);
        r->addWidget(iconCircle(QString::fromLatin1(f.icon), color::secondary, 28, item), 0, Qt::AlignTop);
        auto* t = new QVBoxLayout;
        t->setSpacing(2);
        t->addWidget(makeLabel(f.title, 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), item));
        // The icon's 28 px, the 12 px gap and 400 px of text add up to 440, the width of the
        // paragraph above the features.
        t->addWidget(wrapped(f.line, 12, color::outline, item, 400));
        r->addLayout(t);
        r->addStretch(1);
        // The effect starts at zero opacity so that a feature does not flash before the first tick
        // of the fade. The item owns its effect, so the returned list holds plain pointers that
        // end with the slide.
        auto* effect = new QGraphicsOpacityEffect(item);
        effect->setOpacity(0);
        item->setGraphicsEffect(effect);
        effects.append(effect);
        column->addWidget(item);
    }
    return effects;
}

// One of the third slide's steps: its number, icon, title and text in a column.
QWidget* stepColumn(int number, const char* icon, const QString& titleText, const QString& body, QWidget* parent)
{
    // The width is fixed so that the three columns stay equal whatever their text. With two joints
    // of 48 px and four gaps of 8 px, the row takes 600 + 96 + 32 = 728 px.
    auto* step = new QWidget(parent);
    step->setFixedWidth(200);
    auto* s = new QVBoxLayout(step);
    s->setContentsMargins(0, 0, 0, 0);
    s->setSpacing(10);
    auto* badge = makeLabel(QString::number(number), 14, QFont::Bold, QColor::fromRgb(color::accent), step);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    // A radius of 20 on a 40 px badge makes it round.
    styleChip(badge, chip::tinted(QColor::fromRgb(color::accent), 0.1, 0.3, 20, 0, 0));
    s->addWidget(badge, 0, Qt::AlignHCenter);
    s->addWidget(new IconWidget(QString::fromLatin1(icon), QColor::fromRgb(color::accentLight), 20, step), 0,
                 Qt::AlignHCenter);
    auto* title = makeLabel(titleText, 14, QFont::DemiBold, QColor::fromRgb(color::onSurface), step);
    title->setAlignment(Qt::AlignCenter);
    s->addWidget(title);
    auto* text = wrapped(body, 12, color::outline, step, 200);
    text->setAlignment(Qt::AlignCenter);
    s->addWidget(text);
    return step;
}

QWidget* tokenSafetyNote(QWidget* parent)
{
    auto* note = new Panel(parent);
    note->setLook(alpha(color::secondary, 0.06), alpha(color::secondary, 0.2), 10);
    // The widths add up exactly: margins of 16 on both sides, the 18 px icon, a gap of 10 and 620
    // px of text make 680. Changing one of them means changing the others.
    note->setMaximumWidth(680);
    auto* n = new QHBoxLayout(note);
    n->setContentsMargins(16, 12, 16, 12);
    n->setSpacing(10);
    n->addWidget(new IconWidget(QStringLiteral("shield-check"), QColor::fromRgb(color::secondary), 18, note), 0, Qt::AlignTop);
    n->addWidget(wrapped(QStringLiteral("Tus tokens API nunca salen de tu máquina. Corvane los almacena en el Credential "
                                        "Manager (Windows), Keychain (macOS) o libsecret (Linux) usando la API nativa de ") +
                             welcomeFacts().desktopFramework + QStringLiteral("."),
                         12, color::onSurfaceVariant, note, 620),
                 1);
    return note;
}

// Margins, icon, gap and text take 16 + 18 + 12 + 360 + 16 = 422 px, which fits the 440 px column
// of the last slide.
QWidget* localOnlyBox(QWidget* parent)
{
    auto* box = new Panel(parent);
    box->setLook(alpha(color::card, 0.8), QColor::fromRgb(color::line), 10);
    auto* b = new QHBoxLayout(box);
    b->setContentsMargins(16, 14, 16, 14);
    b->setSpacing(12);
    b->addWidget(new IconWidget(QStringLiteral("shield-check"), QColor::fromRgb(color::secondary), 18, box), 0, Qt::AlignTop);
    auto* bt = new QVBoxLayout;
    bt->setSpacing(4);
    bt->addWidget(makeLabel(QStringLiteral("100% local, 0% nube"), 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), box));
    bt->addWidget(wrapped(QStringLiteral("Todo queda en tu máquina. Sin cuentas, sin sincronización, sin servidores "
                                         "externos. Tus datos no salen de este equipo."),
                          12, color::outline, box, 360));
    b->addLayout(bt, 1);
    return box;
}

QLabel* legalLine(QWidget* parent)
{
    auto* legal = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::buttonBorder), parent);
    legal->setTextFormat(Qt::RichText);
    // The format is set to rich text beforehand rather than left to Qt's guess. Both phrases take
    // the same colour, as arg replaces each occurrence of %1.
    legal->setText(
        QStringLiteral("Al continuar, aceptas nuestros <span style=\"color:%1\">Términos de uso</span> y "
                       "<span style=\"color:%1\">Política de privacidad</span>")
            .arg(cssHex(color::outlineVariant)));
    legal->setAlignment(Qt::AlignCenter);
    return legal;
}

} // namespace

WelcomeView::WelcomeView(UiContext& ui, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("welcome"));
    setFocusPolicy(Qt::StrongFocus);
    // Two tweens, because the features of the second slide fade in while the slide itself is still
    // moving into place.
    m_tween = new Tween(ui.animations, this);
    m_features = new Tween(ui.animations, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 20, 28, 24);
    outer->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(makeLabel(QStringLiteral("</>"), 16, QFont::Bold, QColor::fromRgb(color::accent), this, true));
    top->addWidget(makeLabel(QStringLiteral("Corvane"), 14, QFont::DemiBold, QColor::fromRgb(color::onSurface), this));
    top->addStretch();
    m_skip = new Button(QStringLiteral("Saltar"), buttonlook::ghost(QColor::fromRgb(color::outlineVariant), QColor::fromRgb(color::outline)), this);
    connect(m_skip, &QPushButton::clicked, this, &WelcomeView::skip);
    top->addWidget(m_skip);
    outer->addLayout(top);

    // The stage has no layout: place sets the slide's geometry by hand, which is what lets it
    // glide sideways.
    m_stage = new QWidget(this);
    outer->addWidget(m_stage, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(16);
    ButtonLook arrow = buttonlook::secondary();
    arrow.padX = 0;
    arrow.padY = 0;
    m_prev = new Button(QStringLiteral("←"), arrow, this);
    m_next = new Button(QStringLiteral("→"), arrow, this);
    m_prev->setFixedSize(36, 36);
    m_next->setFixedSize(36, 36);
    m_prev->setAccessibleName(QStringLiteral("Anterior"));
    m_next->setAccessibleName(QStringLiteral("Siguiente"));
    connect(m_prev, &QPushButton::clicked, this, &WelcomeView::previous);
    connect(m_next, &QPushButton::clicked, this, &WelcomeView::next);
    bottom->addStretch();
    bottom->addWidget(m_prev);
    auto* dots = new QHBoxLayout;
    dots->setSpacing(6);
    for (int i = 0; i < kSlideCount; ++i) {
        auto* d = new Button(QString(), ButtonLook{}, this);
        d->setFixedHeight(6);
        // A click on a dot leaves the focus where it is, so the arrow keys go on working.
        d->setFocusPolicy(Qt::NoFocus);
        d->setAccessibleName(QStringLiteral("Diapositiva %1").arg(i + 1));
        connect(d, &QPushButton::clicked, this, [this, i] { goTo(i); });
        dots->addWidget(d, 0, Qt::AlignVCenter);
        m_dots.append(d);
    }
    bottom->addLayout(dots);
    bottom->addWidget(m_next);
    bottom->addStretch();
    auto* bottomBox = new QWidget(this);
    // The fixed height keeps this row's room when the arrows are hidden on the first and last
    // slides.
    bottomBox->setFixedHeight(40);
    bottomBox->setLayout(bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bottomBox);

    // The first slide goes through the same path as the others, then its entrance is finished at
    // once, so the welcome opens at rest. The buttons and dots must exist by now, since enter
    // calls syncChrome.
    m_target = 0;
    enter();
    m_tween->finish();
}

// These ask whether the buttons were hidden on purpose, not whether they are on screen, so they
// answer before the window is shown too.
bool WelcomeView::skipShown() const { return !m_skip->isHidden(); }
bool WelcomeView::arrowsShown() const { return !m_prev->isHidden() && !m_next->isHidden(); }

// Brings the buttons and dots in line with m_index. enter calls it as each slide comes in, so
// during a leave they still describe the slide that is going.
void WelcomeView::syncChrome()
{
    m_skip->setVisible(m_index <= 3);
    // The first slide has its own start button and the last its entry button; the arrows serve the
    // slides between.
    const bool arrows = m_index >= 1 && m_index <= 3;
    // Keep the bar's layout steady: the arrows give up their look, not their room.
    m_prev->setVisible(true);
    m_next->setVisible(true);
    for (Button* b : {m_prev, m_next}) {
        b->setEnabled(arrows);
        b->setProperty("placeholder", !arrows);
        b->setVisible(arrows);
    }
    for (int i = 0; i < m_dots.size(); ++i) {
        // The cast holds because the constructor puts nothing but Buttons into m_dots.
        auto* d = static_cast<Button*>(m_dots[i]);
        ButtonLook look;
        look.fill = QColor::fromRgb(i == m_index ? color::accent : color::line);
        look.hoverFill = QColor::fromRgb(i == m_index ? color::accent : color::buttonBorder);
        look.radius = 3;
        look.padX = 0;
        look.padY = 0;
        d->setLook(look);
        d->setFixedWidth(i == m_index ? 20 : 6);
    }
}

// Starts a move to a slide, or redirects one under way. An index outside the range is ignored, so
// callers need not check the ends.
void WelcomeView::goTo(int index)
{
    if (index < 0 || index >= kSlideCount)
        return;
    // Nothing to do when that slide is already shown or on its way, so repeated clicks on one dot
    // do not restart the animation.
    if (index == m_target && (m_leaving || m_tween->running() || index == m_index))
        return;
    m_direction = index > m_index ? 1 : -1;
    m_target = index;
    // The leave under way reads m_target when it ends, so a new target is enough. Going from slide
    // 1 to 2 and asking for 3 during the leave brings in 3 directly, and slide 2 is never built.
    if (m_leaving)
        return;
    m_leaving = true;
    auto left = [this] {
        // The slide going may hold the focus (its button was pressed): the keys stay with the welcome.
        const bool hadFocus = m_slide && m_slide->isAncestorOf(QApplication::focusWidget());
        delete m_slide.data();
        m_leaving = false;
        enter();
        // The focus is taken over when the old slide held it or when nobody has it; a focus
        // elsewhere, such as on an arrow, is left alone.
        if (hadFocus || !QApplication::focusWidget())
            setFocus(Qt::OtherFocusReason);
    };
    // With no slide to fade out, the switch happens at once.
    if (!m_slide) {
        left();
        return;
    }
    // The direction is copied, so a redirection during the leave does not make the slide jump to
    // the other side. Going forward it drifts from 0 to -60 px and the next one enters from +60.
    const int dir = m_direction;
    fadeWidget(*m_tween, m_slide, 0, kLeaveMs, [this, dir](qreal t) { place(-60 * dir * t); }, left);
}

// Jumps to a slide without any animation, dropping a move in progress. Unlike goTo, it pulls an
// index out of range to the nearest end and builds the slide again even if it is the one shown.
void WelcomeView::showSlideNow(int index)
{
    m_tween->stop();
    // The feature fade works on effects owned by the slide, so it has to end before the slide is
    // deleted.
    m_features->finish();
    m_leaving = false;
    delete m_slide.data();
    m_direction = 1;
    m_target = std::clamp(index, 0, kSlideCount - 1);
    enter();
    m_tween->finish();
    // Building the second slide starts the feature fade again; this brings it to its end as well.
    m_features->finish();
}

// Makes the wanted slide the current one and starts its entrance. The previous slide must be gone
// already, since m_slide is simply overwritten here.
void WelcomeView::enter()
{
    m_index = m_target;
    syncChrome();
    QWidget* slide = buildSlide(m_index);
    // The stage becomes the owner. A widget given a new parent is hidden, which is why show comes
    // at the end, once the slide stands at its starting offset.
    slide->setParent(m_stage);
    m_slide = slide;
    place(60 * m_direction);
    const int dir = m_direction;
    // The offset shrinks as the fade goes on: forward, from 60 px through 30 at the halfway point
    // to 0. The closing place(0) leaves the slide exactly on the stage.
    fadeWidget(*m_tween, slide, 1, kEnterMs, [this, dir](qreal t) { place(60 * dir * (1 - t)); }, [this] { place(0); });
    slide->show();
}

// The slide gets the stage's full size, shifted sideways by dx rounded to whole pixels.
void WelcomeView::place(qreal dx)
{
    if (m_slide)
        m_slide->setGeometry(m_stage->rect().translated(qRound(dx), 0));
}

void WelcomeView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // This gives the first slide its real size, as it was built before the window had one. A
    // resize during a transition puts the slide at rest until the next tick moves it again.
    place(0);
}

void WelcomeView::keyPressEvent(QKeyEvent* e)
{
    // At the first and last slides the key that leads nowhere goes to the base class, like the
    // keys not handled here, so a parent may still use it.
    if (e->key() == Qt::Key_Right && m_index < kSlideCount - 1)
        next();
    else if (e->key() == Qt::Key_Left && m_index > 0)
        previous();
    else
        QWidget::keyPressEvent(e);
}

void WelcomeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(color::background));
    // The glow reaches half the longer side: 600 px in a window of 1200 by 800.
    QRadialGradient glow(QRectF(rect()).center(), std::max(width(), height()) * 0.5);
    glow.setColorAt(0, withAlpha(color::accent, 18));
    glow.setColorAt(1, withAlpha(color::accent, 0));
    p.fillRect(rect(), glow);
}

// The flag is written before the move, so it is stored even if the user closes the program on the
// last slide without entering.
void WelcomeView::skip()
{
    m_ui.app.storage.setItem(onboardingFlagKey(), QStringLiteral("true"));
    goTo(4);
}

// Shows the button as busy, then sets the local user and stores the same flag as skip. The look is
// not restored here.
void WelcomeView::enterLocalMode()
{
    // The button belongs to the last slide, so there may be none to change.
    if (m_enter) {
        m_enter->setEnabled(false);
        m_enter->setText(QStringLiteral("Iniciando..."));
        ButtonLook busy = m_enter->look();
        busy.fill = QColor::fromRgb(color::secondaryBusy);
        busy.hoverFill = busy.fill;
        busy.text = QColor::fromRgb(color::onSecondaryBusy);
        busy.glow = Qt::transparent;
        // A disabled button would be drawn faded; full opacity keeps the busy colours as chosen.
        busy.disabledOpacity = 1;
        m_enter->setLook(busy);
        m_enter->setBusy(true, &m_ui.animations);
    }
    m_ui.app.store.setUser(LocalUser{});
    m_ui.app.storage.setItem(onboardingFlagKey(), QStringLiteral("true"));
}

// The last slide is the default case. Both ways in keep the index within range: goTo refuses
// others and showSlideNow clamps them.
QWidget* WelcomeView::buildSlide(int index)
{
    switch (index) {
    case 0: return slide0();
    case 1: return slide1();
    case 2: return slide2();
    case 3: return slide3();
    default: return slide4();
    }
}

// The rings are left out of the column's layout, since they follow the slide's size through their
// own event filter.
QWidget* WelcomeView::slide0()
{
    auto* slide = new QWidget;
    auto* rings = new Rings(m_ui.animations, slide);
    auto* col = new QVBoxLayout(slide);
    col->setSpacing(14);
    col->addStretch();
    col->addWidget(new ProductTile(slide), 0, Qt::AlignHCenter);
    col->addWidget(makeLabel(QStringLiteral("Bienvenido a"), 16, QFont::Normal, QColor::fromRgb(color::outline), slide), 0,
                   Qt::AlignHCenter);
    col->addWidget(new GradientTitle(QStringLiteral("Corvane"), 52, slide), 0, Qt::AlignHCenter);
    auto* tagline = wrapped(QStringLiteral("Tu centro de control para todos tus servicios de despliegue"), 15,
                            color::outline, slide, 380);
    tagline->setAlignment(Qt::AlignCenter);
    col->addWidget(tagline, 0, Qt::AlignHCenter);
    auto* pill = new Panel(slide);
    // A radius far beyond half the height asks for fully rounded ends whatever the text's size.
    pill->setLook(alpha(color::accent, 0.08), alpha(color::accent, 0.2), 9999);
    auto* pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(12, 4, 12, 4);
    pillRow->addWidget(makeLabel(QStringLiteral("v") + m_ui.app.settings.version + QStringLiteral(" · ") + welcomeFacts().frameworks, 11, QFont::Normal,
                                 QColor::fromRgb(color::accent), pill, true));
    col->addWidget(pill, 0, Qt::AlignHCenter);
    col->addSpacing(10);
    ButtonLook look = buttonlook::primary();
    look.glow = withAlpha(color::accent, 90);
    look.fontPx = 14;
    look.weight = QFont::DemiBold;
    m_start = new Button(QStringLiteral("Comenzar →"), look, slide);
    m_start->setFixedSize(240, 48);
    connect(m_start, &QPushButton::clicked, this, [this] { goTo(1); });
    col->addWidget(m_start, 0, Qt::AlignHCenter);
    col->addStretch();
    rings->lower(); // behind the column added after it
    return slide;
}

QWidget* WelcomeView::slide1()
{
    auto* slide = new QWidget;
    auto* row = new QHBoxLayout(slide);
    row->setContentsMargins(40, 0, 40, 0);
    row->setSpacing(48);
    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    left->addStretch();
    left->addWidget(kicker(QStringLiteral("¿Qué es Corvane?"), color::accent, slide));
    left->addWidget(makeLabel(QStringLiteral("Todos tus servicios,"), 30, QFont::DemiBold, QColor::fromRgb(color::onSurface), slide));
    left->addWidget(makeLabel(QStringLiteral("un solo lugar."), 30, QFont::DemiBold, QColor::fromRgb(color::accent), slide));
    const WelcomeFacts facts = welcomeFacts();
    left->addWidget(wrapped(QStringLiteral("Corvane es una aplicación desktop liviana construida con ") +
                                facts.desktopFramework +
                                QStringLiteral(" que consolida el estado de todos tus servicios de despliegue en una sola "
                                               "ventana. Sin pestañas, sin contexto perdido, sin distracciones."),
                            14, color::outline, slide, 440));
    left->addSpacing(8);
    const QList<QGraphicsOpacityEffect*> effects = addFeatures(left, slide, facts);
    left->addStretch();
    row->addLayout(left, 1);
    row->addWidget(new WindowSketch(slide), 0, Qt::AlignVCenter);
    // Starts the fade as part of building the slide, so it runs again each time the user comes
    // back to it.
    fadeInFeatures(effects);
    return slide;
}

// The features appear one after another: each fades in over 0.3 s, starting 0.08 s after the previous.
void WelcomeView::fadeInFeatures(const QList<QGraphicsOpacityEffect*>& effects)
{
    // Four features take 300 + 80 * 3 = 540 ms. The tween runs linearly because t is turned back
    // into milliseconds: at half time, 270 ms, their opacities are 0.9, 0.63, 0.37 and 0.1. The
    // clamp keeps those not yet started at 0 and those done at 1.
    const int total = 300 + 80 * (int(effects.size()) - 1);
    m_features->start(total, QEasingCurve::Linear, [effects, total](qreal t) {
        const qreal ms = t * total;
        for (int i = 0; i < effects.size(); ++i)
            effects[i]->setOpacity(std::clamp((ms - 80 * i) / 300.0, 0.0, 1.0));
    }, [effects] {
        // A disabled effect draws its widget directly, at full opacity and without the detour
        // through an offscreen image.
        for (auto* e : effects)
            e->setEnabled(false);
    });
}

QWidget* WelcomeView::slide2()
{
    auto* slide = new QWidget;
    auto* col = new QVBoxLayout(slide);
    col->setContentsMargins(60, 0, 60, 0);
    col->setSpacing(10);
    col->addStretch();
    col->addWidget(kicker(QStringLiteral("Integraciones"), color::accent, slide), 0, Qt::AlignHCenter);
    col->addWidget(makeLabel(QStringLiteral("Conecta los servicios que ya usas"), 28, QFont::DemiBold,
                             QColor::fromRgb(color::onSurface), slide),
                   0, Qt::AlignHCenter);
    auto* text = wrapped(QStringLiteral("Corvane se conecta con las APIs gratuitas de cada plataforma. No necesitas instalar "
                                        "agentes ni cambiar tu infraestructura."),
                         14, color::outline, slide, 560);
    text->setAlignment(Qt::AlignCenter);
    col->addWidget(text, 0, Qt::AlignHCenter);
    col->addSpacing(14);
    auto* grid = new QGridLayout;
    grid->setSpacing(14);
    // Counts the cards placed, not the providers seen, so a provider without a welcome entry
    // leaves no hole in the grid. The third card, i = 2, goes to row 1, column 0.
    int i = 0;
    for (const ProviderInfo& info : m_ui.app.store.providers()) {
        if (!info.welcome)
            continue;
        const WelcomeEntry& e = *info.welcome;
        auto* card = new IntegrationCard(e.colour, slide);
        // Less its margins of 18 on each side, the card has 304 px inside, enough for the 300 px
        // of the description.
        card->setFixedWidth(340);
        auto* c = new QVBoxLayout(card);
        c->setContentsMargins(18, 16, 18, 16);
        c->setSpacing(8);
        auto* head = new QHBoxLayout;
        head->setSpacing(12);
        head->addWidget(new ProviderLogo(m_ui.markOf(info.key), LogoSize::Welcome, card));
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        names->addWidget(makeLabel(info.name, 14, QFont::DemiBold, QColor::fromRgb(color::onSurface), card));
        names->addWidget(makeLabel(e.role.toUpper(), 10, QFont::Medium, QColor::fromRgb(e.colour), card));
        head->addLayout(names, 1);
        auto* badge = new BadgeWidget(card);
        badge->set(Tone::Ok, QStringLiteral("API gratuita"));
        head->addWidget(badge, 0, Qt::AlignTop);
        c->addLayout(head);
        c->addWidget(wrapped(e.description, 12, color::outline, card, 300));
        grid->addWidget(card, i / 2, i % 2);
        ++i;
    }
    // The stretches on both sides keep the grid centred however many cards it holds.
    auto* gridBox = new QHBoxLayout;
    gridBox->addStretch();
    gridBox->addLayout(grid);
    gridBox->addStretch();
    col->addLayout(gridBox);
    col->addStretch();
    return slide;
}

QWidget* WelcomeView::slide3()
{
    auto* slide = new QWidget;
    auto* col = new QVBoxLayout(slide);
    col->setContentsMargins(60, 0, 60, 0);
    col->setSpacing(10);
    col->addStretch();
    col->addWidget(kicker(QStringLiteral("¿Cómo funciona?"), color::accent, slide), 0, Qt::AlignHCenter);
    col->addWidget(makeLabel(QStringLiteral("Listo en 3 pasos"), 28, QFont::DemiBold, QColor::fromRgb(color::onSurface), slide),
                   0, Qt::AlignHCenter);
    col->addSpacing(24);
    struct Step {
        const char* icon;
        QString title, text;
    };
    const Step steps[] = {
        {"key", QStringLiteral("Configura tus tokens"),
         QStringLiteral("Ingresa los API tokens de cada servicio. Se guardan en el keychain del OS.")},
        {"zap", QStringLiteral("Conecta las APIs"),
         QStringLiteral("Corvane consulta las APIs gratuitas de Vercel, Render, Resend y Koyeb.")},
        {"bell", QStringLiteral("Monitorea en tiempo real"),
         QStringLiteral("Recibe alertas nativas cuando algo cambia de estado.")},
    };
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();
    // Joints go between steps, so the first has none before it: three steps, two joints. The top
    // alignment keeps badges and dashes on one line even when the texts differ in height.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            row->addWidget(new DashedJoint(slide), 0, Qt::AlignTop);
        row->addWidget(stepColumn(i + 1, steps[i].icon, steps[i].title, steps[i].text, slide), 0, Qt::AlignTop);
    }
    row->addStretch();
    col->addLayout(row);
    col->addSpacing(28);
    col->addWidget(tokenSafetyNote(slide), 0, Qt::AlignHCenter);
    col->addStretch();
    return slide;
}

QWidget* WelcomeView::slide4()
{
    auto* slide = new QWidget;
    auto* outer = new QHBoxLayout(slide);
    auto* colBox = new QWidget(slide);
    // The box fixes the width of the whole column, and the stretches beside it in the outer row
    // centre it. The texts wrap to the same 440 px.
    colBox->setFixedWidth(440);
    auto* col = new QVBoxLayout(colBox);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addStretch();
    col->addWidget(kicker(QStringLiteral("Tu privacidad primero"), color::secondary, colBox));
    col->addWidget(makeLabel(QStringLiteral("Modo local"), 30, QFont::DemiBold, QColor::fromRgb(color::onSurface), colBox));
    col->addWidget(wrapped(QStringLiteral("Todo en tu PC, nada sale de aquí. Tus tokens y configuración se almacenan "
                                          "localmente sin depender de cuentas externas."),
                           14, color::outline, colBox, 440));
    col->addSpacing(12);
    buildLocalEntry(col, colBox);
    col->addSpacing(4);
    col->addWidget(localOnlyBox(colBox));
    col->addSpacing(8);
    col->addWidget(legalLine(colBox));
    col->addStretch();
    outer->addStretch();
    outer->addWidget(colBox);
    outer->addStretch();
    return slide;
}

// The way in: local mode, and the demo where the program offers one.
void WelcomeView::buildLocalEntry(QVBoxLayout* col, QWidget* colBox)
{
    ButtonLook look;
    look.fill = QColor::fromRgb(color::secondary);
    look.hoverFill = QColor::fromRgb(color::secondaryHover);
    look.text = QColor::fromRgb(color::background);
    look.glow = withAlpha(color::secondary, 90);
    look.fontPx = 14;
    look.weight = QFont::DemiBold;
    // Each visit to the last slide makes a new button, so m_enter is set again here for
    // enterLocalMode to find.
    m_enter = new Button(QStringLiteral("Entrar en modo local"), look, colBox);
    m_enter->setIconName(QStringLiteral("shield"));
    m_enter->setFixedHeight(48);
    connect(m_enter, &QPushButton::clicked, this, &WelcomeView::enterLocalMode);
    col->addWidget(m_enter);
    // An empty callback means that no demo is offered, and the button is not made. The connection
    // holds its own copy of the callback, so a click does not read m_ui again.
    if (m_ui.tryDemo) {
        auto* demo = new Button(QStringLiteral("Probar con datos de ejemplo"), buttonlook::secondary(), colBox);
        demo->setIconName(QStringLiteral("play"));
        demo->setFixedHeight(40);
        connect(demo, &QPushButton::clicked, this, [tryDemo = m_ui.tryDemo] { tryDemo(); });
        col->addWidget(demo);
    }
}

} // namespace corvane
