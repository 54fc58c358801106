/*
 * Builds the card that lists sit in and the thin rule between its parts. The constructor stacks an
 * optional header strip over an empty body layout; callers fill both through header() and body(),
 * and paintEvent() draws the card behind them.
 */
#include "sectionpanel.h"

#include "core/views/theme.h"
#include "core/views/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

SectionPanel::SectionPanel(const QString& label, QWidget* parent)
    : QWidget(parent)
{
    auto* col = new QVBoxLayout(this);
    // One pixel all round keeps the children off the border that paintEvent() draws.
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);
    // With an empty label m_title and m_header stay null, so header() returns null and setTitle()
    // does nothing.
    if (!label.isEmpty()) {
        m_headerStrip = new QWidget(this);
        m_headerStrip->setObjectName(QStringLiteral("panelHeader"));
        m_headerStrip->setAttribute(Qt::WA_StyledBackground);
        stylePanel(m_headerStrip, panel::sectionHeader());
        m_header = new QHBoxLayout(m_headerStrip);
        m_header->setContentsMargins(24, 12, 24, 12);
        m_header->setSpacing(8);
        m_title = makeLabel(label.toUpper(), 10, QFont::DemiBold, QColor::fromRgb(color::outline), m_headerStrip);
        QFont f = m_title->font();
        f.setLetterSpacing(QFont::PercentageSpacing, 108);
        m_title->setFont(f);
        m_header->addWidget(m_title);
        // Widgets added to header() later land after this stretch, at the right.
        m_header->addStretch();
        col->addWidget(m_headerStrip);
    }
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    col->addLayout(m_body);
}

void SectionPanel::setTitle(const QString& label)
{
    if (m_title)
        m_title->setText(label.toUpper());
}

// Gives the text as shown: a label "Logs" comes back as "LOGS".
QString SectionPanel::title() const { return m_title ? m_title->text() : QString(); }

void SectionPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPanel(p, rect(), withAlpha(color::card, 204), QColor::fromRgb(color::line), 16);
}

QWidget* panelRule(QWidget* parent, QColor colour)
{
    auto* rule = new QWidget(parent);
    rule->setFixedHeight(1);
    // Without this Qt would not fill the plain widget with its palette's Window colour.
    rule->setAutoFillBackground(true);
    QPalette pal = rule->palette();
    pal.setColor(QPalette::Window, colour);
    rule->setPalette(pal);
    return rule;
}

} // namespace corvane
