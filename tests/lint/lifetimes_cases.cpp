// What scripts/lint-lifetimes must name (each line marked "// flagged") and must let pass (every other line).
// Read by the lint_lifetimes_cases test with the flags of a test unit; never compiled into a program.
#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

// A coroutine to wait for, used by the cases below.
QCoro::Task<int> answer()
{
    co_return 1;
}

// These macros hide the keyword or the call from a plain text search, so the cases using them are
// found only once macros are expanded.
#define AWAIT_ANSWER co_await answer()
#define RETURN_IT(v) co_return v
#define THEN_LATER(fn) QTimer::singleShot(0, fn)

struct Holder : QObject {
    int value = 0;

    // A lambda's captures live in the lambda object, not in the coroutine frame. If that object is
    // gone when the coroutine resumes, the captures dangle, so a coroutine lambda with any capture
    // is named.
    void capturingCoroutines(int x, const int* list)
    {
        // Capturing by value does not help: the copy of x sits in the lambda object too.
        auto plain = [x]() -> QCoro::Task<int> { co_return x; }; // flagged
        auto byReference = [&]() -> QCoro::Task<int> { co_return x; }; // flagged
        auto byCopy = [=]() -> QCoro::Task<int> { co_return x; }; // flagged
        // The stored this pointer is itself a capture, so it can be lost even while the Holder
        // lives on.
        auto self = [this]() -> QCoro::Task<int> { co_return value; }; // flagged
        auto templated = [x]<class T>(T t) -> QCoro::Task<int> { co_return x + int(t); }; // flagged
        auto generic = [x](auto t) -> QCoro::Task<int> { co_return x + int(t); }; // flagged
        // Specifiers stand between the parameter list and the return type here.
        auto qualified = [x]() mutable noexcept -> QCoro::Task<int> { co_return ++x; }; // flagged
        // The first closing bracket belongs to list[0] and does not end the capture list.
        auto bracketed = [v = list[0]]() -> QCoro::Task<int> { co_return v; }; // flagged
        auto initialised = [p = std::make_unique<int>(x)]() -> QCoro::Task<int> { co_return *p; }; // flagged
        auto awaitFromMacro = [x]() -> QCoro::Task<int> { // flagged
            const int r = AWAIT_ANSWER;
            co_return r + x;
        };
        // The only coroutine keyword in this body comes from the macro.
        auto returnFromMacro = [x]() -> QCoro::Task<int> { RETURN_IT(x); }; // flagged
        // The outer lambda is an ordinary one; the inner one, a coroutine capturing x, is the
        // reason for the mark.
        auto nested = [x] { return [x]() -> QCoro::Task<int> { co_return x; }; }; // flagged
        auto multiLine = [x, // flagged: where the lambda starts
                          list]() -> QCoro::Task<int> { co_return x + list[0]; };
        Q_UNUSED(plain) Q_UNUSED(byReference) Q_UNUSED(byCopy) Q_UNUSED(self) Q_UNUSED(templated)
        Q_UNUSED(generic) Q_UNUSED(qualified) Q_UNUSED(bracketed) Q_UNUSED(initialised) Q_UNUSED(awaitFromMacro)
        Q_UNUSED(returnFromMacro) Q_UNUSED(nested) Q_UNUSED(multiLine)
    }

    void fineLambdas(int x)
    {
        // Parameters are copied into the frame; a plain lambda around a capture-less coroutine is fine too.
        auto parameters = [](int y) -> QCoro::Task<int> { co_return y; };
        auto templated = []<class T>(T t) -> QCoro::Task<int> { co_return int(t); };
        // The outer lambda captures but is no coroutine, and it hands x to the inner one as an
        // argument.
        auto outer = [x] { return [](int y) -> QCoro::Task<int> { co_return y; }(x); };
        auto plainCapture = [x, this] { return x + value; };
        // Starting a coroutine does not make a lambda one: its body holds no co_ keyword.
        auto starter = [x]() { return answer(); };
        // A coroutine through its macros, but with nothing captured.
        auto macroOnly = []() -> QCoro::Task<int> { RETURN_IT(AWAIT_ANSWER); };
        int array[2] = {x, x};
        auto subscript = [&array] { return array[1]; };
        Q_UNUSED(parameters) Q_UNUSED(templated) Q_UNUSED(outer) Q_UNUSED(plainCapture) Q_UNUSED(starter)
        Q_UNUSED(macroOnly) Q_UNUSED(subscript)
    }

    // Without a context object, nothing ends the connection or the pending call when the Holder
    // dies, and the lambda would then write through a dead this. The first group lacks one, the
    // second names one.
    void connects(QObject* other, QTimer* timer)
    {
        QObject::connect(other, &QObject::destroyed, [this] { value = 1; }); // flagged
        connect(other, &QObject::objectNameChanged, [this](const QString&) { value = 2; }); // flagged
        // Named although a static function uses no object: the missing context decides, not what
        // the callee touches.
        QObject::connect(timer, &QTimer::timeout, &Holder::freeFunction); // flagged
        QTimer::singleShot(0, [this] { value = 3; }); // flagged
        QTimer::singleShot(std::chrono::milliseconds(5), [this] { value = 4; }); // flagged
        QTimer::singleShot(5, Qt::PreciseTimer, [this] { value = 5; }); // flagged
        QTimer::singleShot(0, &Holder::freeFunction); // flagged
        // The call to singleShot appears only once the macro is expanded.
        THEN_LATER([this] { value = 6; }); // flagged
        timer->callOnTimeout([this] { value = 7; }); // flagged

        // With this as context, Qt drops the connection when the Holder is destroyed.
        QObject::connect(other, &QObject::destroyed, this, [this] { value = 1; });
        connect(other, &QObject::objectNameChanged, this, [this](const QString&) { value = 2; });
        connect(timer, &QTimer::timeout, this, &Holder::deleteLater);
        // The same static function passes once a context is given.
        connect(timer, &QTimer::timeout, this, &Holder::freeFunction, Qt::QueuedConnection);
        // The string-based form always names its receiver.
        connect(timer, SIGNAL(timeout()), this, SLOT(deleteLater()));
        QTimer::singleShot(0, this, [this] { value = 3; });
        QTimer::singleShot(std::chrono::milliseconds(5), this, [this] { value = 4; });
        QTimer::singleShot(5, Qt::PreciseTimer, this, [this] { value = 5; });
        QTimer::singleShot(0, this, &Holder::deleteLater);
        QTimer::singleShot(0, this, SLOT(deleteLater()));
        timer->callOnTimeout(this, [this] { value = 7; });
        timer->callOnTimeout(this, &Holder::deleteLater);
        // Takes the same kind of arguments as connect, but makes no connection.
        QObject::disconnect(other, &QObject::destroyed, this, nullptr);
        // The name resembles singleShot but only asks for a setting.
        Q_UNUSED(timer->isSingleShot())
    }

    static void freeFunction() {}
};

// In a template the overload is chosen only when it is used: what is written decides.
template <class Sender>
void dependent(Sender* sender, Holder* h, int ms)
{
    // The type of sender is still open here, so the missing context has to be seen from the
    // arguments as written.
    QObject::connect(sender, &Sender::destroyed, [h] { h->value = 7; }); // flagged
    QTimer::singleShot(ms, [h] { h->value = 8; }); // flagged
    QTimer::singleShot(ms, Qt::CoarseTimer, [h] { h->value = 9; }); // flagged

    QObject::connect(sender, &Sender::destroyed, h, [h] { h->value = 7; });
    // A context whose type is a template parameter counts as one too.
    QTimer::singleShot(ms, sender, [h] { h->value = 8; });
    QTimer::singleShot(ms, Qt::CoarseTimer, h, [h] { h->value = 9; });
}

} // namespace
