#include "shell/noticepresenter.h"

#include "ui/popups.h"

namespace corvane {

NoticePresenter::NoticePresenter(NoticeBoard& board, PopupHost& popups, QObject* parent)
    : QObject(parent)
    , m_board(board)
    , m_popups(popups)
{
    // Queued: a notice posted while a toast is being replaced waits for the replacement to settle.
    connect(&board, &NoticeBoard::posted, this, &NoticePresenter::showNext, Qt::QueuedConnection);
    connect(&popups, &PopupHost::freed, this, &NoticePresenter::showNext);
    showNext();
}

void NoticePresenter::showNext()
{
    m_waiting += m_board.takeAll();
    if (m_waiting.isEmpty() || m_popups.currentToast() || m_popups.currentDialog())
        return;
    const Notice n = m_waiting.takeFirst();
    m_popups.showToast({n.severity, n.title, n.body, n.path.isEmpty() ? QString() : QStringLiteral("Archivo: ") + n.path});
}

} // namespace corvane
