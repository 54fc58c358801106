// Shows the notices of the board (files kept aside, saves refused) as toasts with "Ver detalles" and the file's
// path, one at a time, each once. It waits for the pop-up slot to be free, so it never answers a dialog for the
// person nor pushes another toast away.
#pragma once

#include "host/notices.h"

#include <QObject>
#include <QPointer>

namespace corvane {

class PopupHost;
class Toast;

class NoticePresenter final : public QObject {
    Q_OBJECT
public:
    NoticePresenter(NoticeBoard& board, PopupHost& popups, QObject* parent = nullptr);

    qsizetype waiting() const { return m_waiting.size(); }

private:
    void showNext();

    NoticeBoard& m_board;
    PopupHost& m_popups;
    QList<Notice> m_waiting;
};

} // namespace corvane
