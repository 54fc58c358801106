// The themed push button every view uses: flat fill with a hover fill, optional border, an outline icon or a
// turning spinner before the text, and a not-allowed cursor while disabled.
#pragma once

#include "animationdriver.h"
#include "core/views/theme.h"

#include <QPushButton>

namespace corvane {

struct ButtonLook {
    QColor fill = Qt::transparent;
    QColor hoverFill = Qt::transparent;
    QColor text = QColor::fromRgb(theme::color::onSurface);
    QColor hoverText; // invalid: same as text
    QColor border = Qt::transparent;
    qreal radius = 8;
    int padX = 16;
    int padY = 8;
    qreal fontPx = 13;
    QFont::Weight weight = QFont::Medium;
    int iconPx = 16;
    QColor glow = Qt::transparent; // drawn around the button while hovered
    qreal disabledOpacity = 0.5;
    int spinTurnMs = 1000; // one turn of the busy ring
    bool alignLeft = false; // icon and text from the left padding instead of centred
};

namespace buttonlook {
ButtonLook primary();             // indigo fill, white text
ButtonLook success();             // green fill, white text
ButtonLook secondary();           // outlined, light text
// A quiet button on a list's bar ("Refresh", "Cargar más", a menu): the outlined look on a faint fill, in
// `text` (invalid: the outlined look's own).
ButtonLook toolbar(QColor text = {});
// One pill of a row of filters: light text on a faint white fill when selected, muted on a faint grey
// otherwise; the size is the row's.
ButtonLook filterPill(bool selected);
ButtonLook ghost(QColor text, QColor hoverText);
// A colour on its own faint tint with a faint border ("Reintentar", "New Project"); the hover tint is a little
// stronger.
ButtonLook tinted(QRgb colour, qreal fillAlpha, qreal borderAlpha);
// A tab: light text on a faint fill when selected, muted text otherwise.
ButtonLook tab(bool selected, qreal fontPx, int padY);
// The small square close button with a cross.
ButtonLook closeIcon();
} // namespace buttonlook

class Button : public QPushButton {
    Q_OBJECT
public:
    Button(const QString& text, ButtonLook look, QWidget* parent = nullptr);

    void setLook(const ButtonLook& look);
    const ButtonLook& look() const { return m_look; }
    // An outline icon name; empty for none.
    void setIconName(const QString& name);
    QString iconName() const { return m_iconName; }
    // Replaces the icon by a turning spinner; needs the driver to turn.
    void setBusy(bool busy, AnimationDriver* driver);
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;
    // The size it would ask for showing `text` (empty: its icon alone).
    QSize sizeHintFor(const QString& text) const;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Enter and Return press the focused button, as Space does; arrow keys go to the view around it (slides,
    // lists) instead of moving the focus.
    void keyPressEvent(QKeyEvent* event) override;

private:
    ButtonLook m_look;
    QString m_iconName;
    bool m_busy = false;
    bool m_hovered = false;
    qint64 m_spinMs = 0;
    AnimationDriver::Subscription m_spin;
};

} // namespace corvane
