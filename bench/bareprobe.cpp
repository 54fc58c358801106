// The floor the program's start is measured against: a bare Qt Widgets window of the program's size that paints one
// label. Prints the milliseconds from the start of main to its first paint and the resident memory then, as
// `corvane --startup-probe` does, and ends.
#include "host/residentmemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& since) : m_since(since) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done && watched->isWidgetType()) {
            m_done = true;
            QTimer::singleShot(0, qApp, [this] {
                std::printf("probe-first-frame-ms %lld\nprobe-rss-kb %lld\n", static_cast<long long>(m_since.elapsed()),
                            corvane::residentKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_since;
    bool m_done = false;
};
} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer since;
    since.start();
    QApplication app(argc, argv);
    FirstPaint probe(since);
    app.installEventFilter(&probe);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Corvane")));
    window.resize(1200, 800);
    window.show();
    return app.exec();
}
