// What the probes of the start-up and of an idle program measure, for the benchmarks (bench/startup.sh, all.sh).
#pragma once

#include "shell/rootview.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QWidget>

#include <functional>

namespace corvane {

// Runs `then` once, on the turn after the first painted page after start-up (the shell or the welcome, with fonts
// and icons loaded).
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget* window, RootView* root, std::function<void()> then)
        : m_window(window)
        , m_root(root)
        , m_then(std::move(then))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    RootView* m_root;
    std::function<void()> m_then;
    bool m_done = false;
};

// Counts how often the event loop wakes up from its sleep while it lives: an idle program wakes for nothing.
class WakeupCount final : public QObject {
public:
    WakeupCount();
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace corvane
