// Small themed building blocks shared by every view: text labels in the theme's fonts, icons, badges, dots,
// panels and the page background.
#pragma once

#include "ui/animationdriver.h"
#include "ui/theme.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QWidget>

namespace corvane {

// A plain-text label in the sans font (or mono when asked) with a fixed colour.
QLabel* makeLabel(const QString& text, qreal px, QFont::Weight weight, const QColor& colour, QWidget* parent = nullptr,
                  bool monospace = false);
void setLabelColour(QLabel* label, const QColor& colour);

// A one-line label cut to the width its layout gives it, with an ellipsis, and the whole text in a tooltip while
// cut. It asks for no width of its own, so a long name never widens its row or pushes its neighbours.
class ElidedLabel final : public QLabel {
public:
    using QLabel::QLabel;
    bool isCut() const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
};
ElidedLabel* makeElidedLabel(const QString& text, qreal px, QFont::Weight weight, const QColor& colour,
                             QWidget* parent = nullptr, bool monospace = false);

// Lets whatever is behind a scroll area show through its viewport.
void makeTransparent(QAbstractScrollArea* area);

// An outline icon at a fixed size.
class IconWidget final : public QWidget {
    Q_OBJECT
public:
    IconWidget(const QString& name, const QColor& colour, int px, QWidget* parent = nullptr);
    void setIcon(const QString& name, const QColor& colour);
    QString iconName() const { return m_name; }
    QSize sizeHint() const override { return {m_px, m_px}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_name;
    QColor m_colour;
    int m_px;
};

// A pill with text and border in a tone ("badge-ok" ...), an optional icon or a turning spinner, optionally
// with a dashed outline.
class BadgeWidget final : public QWidget {
    Q_OBJECT
public:
    explicit BadgeWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    void set(theme::Tone tone, const QString& text, const QString& iconName = {});
    void setBusy(bool busy, AnimationDriver* driver);
    void setDashed(bool dashed);
    QString text() const { return m_text; }
    theme::Tone tone() const { return m_tone; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    theme::Tone m_tone = theme::Tone::Neutral;
    QString m_text;
    QString m_icon;
    bool m_dashed = false;
    bool m_busy = false;
    qint64 m_ms = 0;
    AnimationDriver::Subscription m_spin;
};

// A status dot with its glow, or a pulsing one while loading.
class DotWidget final : public QWidget {
    Q_OBJECT
public:
    DotWidget(qreal diameter, QWidget* parent = nullptr);
    void setColour(const QColor& colour, bool glow);
    // "pulse": opacity 1 → 0.5 → 1 over 2 s.
    void setPulsing(bool pulsing, AnimationDriver* driver);
    // "dot-loading": the light dot whose opacity runs 1 → 0.35 → 1 every 1.2 s.
    void setLoading(bool loading, AnimationDriver* driver);
    QColor colour() const { return m_colour; }
    bool glows() const { return m_glow; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal m_diameter;
    QColor m_colour = QColor::fromRgb(theme::color::outlineVariant);
    bool m_glow = false;
    qreal m_opacity = 1;
    AnimationDriver::Subscription m_pulse;
};

// Side-by-side bars from the bottom, each as high as its percentage of the widget's height.
class BarsWidget final : public QWidget {
    Q_OBJECT
public:
    explicit BarsWidget(int height, qreal gap, qreal radius, QWidget* parent = nullptr);
    void setBars(const QList<int>& percents, const QList<QColor>& colours);
    QList<int> percents() const { return m_percents; }
    // What each bar's tool tip says: its value.
    void setTips(const QStringList& tips);
    QStringList tips() const { return m_tips; }
    // The bar under a point of the widget, or -1.
    int barAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* event) override;

private:
    qreal m_gap;
    qreal m_radius;
    QList<int> m_percents;
    QList<QColor> m_colours;
    QStringList m_tips;
};

// A thin track with a filled share: progress and proportion bars.
class ShareBar final : public QWidget {
    Q_OBJECT
public:
    explicit ShareBar(int height, QWidget* parent = nullptr);
    // `percent` is clamped to 0…100; the fill runs from `from` to `to`.
    void setShare(qreal percent, const QColor& from, const QColor& to);
    qreal share() const { return m_percent; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal m_percent = 0;
    QColor m_from, m_to;
};

// A round badge with a letter on a gradient or a flat fill.
class AvatarWidget final : public QWidget {
    Q_OBJECT
public:
    AvatarWidget(int diameter, QColor from, QColor to, QColor text, qreal fontPx, QWidget* parent = nullptr);
    void setLetter(const QString& letter);
    QString letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_from, m_to, m_text;
    qreal m_fontPx;
    QString m_letter;
};

// Removes and deletes every item of a layout (and nested layouts), for sections rebuilt from new data.
void clearLayout(QLayout* layout);

// Loading placeholder rows: each row a few shimmering bars at the given shares of the width; one widget, one
// animation, however many rows.
class SkeletonRows final : public QWidget {
    Q_OBJECT
public:
    SkeletonRows(AnimationDriver& driver, int rows, QList<qreal> shares, int rowHeight = 40, QWidget* parent = nullptr);
    int rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    AnimationDriver& m_driver;
    AnimationDriver::Subscription m_tick;
    int m_rows;
    QList<qreal> m_shares;
    int m_rowHeight;
    qint64 m_ms = 0;
};

// A rounded panel painted behind its children, optionally dashed.
class Panel : public QWidget {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);
    void setLook(const QColor& fill, const QColor& border, qreal radius, bool dashed = false);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_fill = Qt::transparent;
    QColor m_border = Qt::transparent;
    qreal m_radius = 12;
    bool m_dashed = false;
};

// The page background: the radial gradient from the top right.
class PageBackground : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace corvane
