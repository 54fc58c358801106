/*
 * Paints the update notice from the state an UpdateNotice holds, keeping no copy of that state
 * besides what the widgets show. The constructor builds the rows once; after that each changed
 * signal runs sync, which rewrites them all. A click on the button goes straight to
 * UpdateNotice::install, and a failure also raises a toast. The bar animates between the
 * percentages sync hands it.
 */
#include "shell/updatenoticeview.h"

#include "ui/button.h"
#include "ui/popups.h"

#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

UpdateProgressBar::UpdateProgressBar(AnimationDriver& driver, QWidget* parent)
    : QWidget(parent)
    , m_tween(new Tween(driver, this))
{
    setFixedHeight(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Compared with the target, not with the drawn value, so a repeated sync with the same percentage
// does not restart the glide. A new target takes off from the share drawn now: at 30 on the way to
// 40, a call with 60 passes 45 halfway.
void UpdateProgressBar::setPercent(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == m_target)
        return;
    m_target = percent;
    const qreal from = m_shown;
    m_tween->start(300, QEasingCurve::InOutQuad, [this, from, percent](qreal t) {
        m_shown = from + (percent - from) * t;
        update();
    });
}

void UpdateProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(color::line));
    p.fillRect(QRectF(0, 0, width() * m_shown / 100.0, height()), QColor::fromRgb(color::accent));
}

UpdateNoticeView::UpdateNoticeView(UpdateNotice& notice, AnimationDriver& driver, PopupHost& popups, QWidget* parent)
    : Panel(parent)
    , m_notice(notice)
{
    setObjectName(QStringLiteral("update-notice"));
    setLook(alpha(color::accent, 0.08), alpha(color::accent, 0.2), 8);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(6);
    m_version = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::accentLight), this);
    col->addWidget(m_version);

    ButtonLook look = buttonlook::ghost(QColor::fromRgb(color::accent), QColor::fromRgb(color::accentLight));
    look.fontPx = 11;
    look.weight = QFont::DemiBold;
    look.padX = 0;
    look.padY = 0;
    m_install = new Button(QStringLiteral("Instalar y reiniciar →"), look, this);
    connect(m_install, &QPushButton::clicked, &m_notice, &UpdateNotice::install);
    col->addWidget(m_install, 0, Qt::AlignLeft);

    m_progress = new QWidget(this);
    auto* progress = new QVBoxLayout(m_progress);
    progress->setContentsMargins(0, 2, 0, 0);
    progress->setSpacing(4);
    m_bar = new UpdateProgressBar(driver, m_progress);
    m_percent = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::outlineVariant), m_progress);
    progress->addWidget(m_bar);
    progress->addWidget(m_percent);
    col->addWidget(m_progress);

    m_error = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::error), this);
    m_error->setWordWrap(true);
    col->addWidget(m_error);

    connect(&m_notice, &UpdateNotice::changed, this, &UpdateNoticeView::sync);
    // The popup host is captured by reference, so it must live as long as this view.
    connect(&m_notice, &UpdateNotice::failed, this, [&popups](const QString& message) {
        popups.showToast({QStringLiteral("error"), QStringLiteral("No se pudo actualizar"), message});
    });
    sync();
}

QString UpdateNoticeView::versionText() const { return m_version->text(); }
// isHidden tells whether this widget itself was hidden, so the answer holds even while the window
// is not on screen.
QString UpdateNoticeView::progressText() const { return m_progress->isHidden() ? QString() : m_percent->text(); }
QString UpdateNoticeView::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void UpdateNoticeView::sync()
{
    // Without a parent, setVisible(true) would open the notice as a window of its own.
    if (parentWidget())
        setVisible(m_notice.available());
    m_version->setText(QStringLiteral("Nueva versión: v") + m_notice.version().value_or(QString()));
    m_install->setVisible(!m_notice.downloading());
    m_install->setEnabled(!m_notice.busy());
    m_progress->setVisible(m_notice.downloading());
    m_bar->setPercent(m_notice.progress());
    m_percent->setText(QString::number(m_notice.progress()) + QStringLiteral("% descargado..."));
    // An old error stays out of sight while a new download runs.
    m_error->setVisible(!m_notice.error().isEmpty() && !m_notice.downloading());
    m_error->setText(m_notice.error());
}

} // namespace corvane
