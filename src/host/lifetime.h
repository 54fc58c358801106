// The two ways to reach an owner after the moment has passed: `guard` for a callback handed to work that may
// outlive it, `later` for the next turn of its event loop. Both do nothing once the owner is gone.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

namespace corvane {

// `fn`, made safe to hand on: calling it does nothing once `owner` is gone, and then gives a default value (false
// for a sink's "go on"). The owner is checked when it is called, so it must not be in its own destructor then.
template <typename Owner, typename Fn>
auto guard(Owner* owner, Fn fn)
{
    return [alive = QPointer<Owner>(owner), fn = std::move(fn)](auto&&... args) mutable {
        using R = std::invoke_result_t<Fn&, decltype(args)...>;
        if (!alive) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return std::invoke(fn, std::forward<decltype(args)>(args)...);
    };
}

// The same, giving `otherwise()` once `owner` is gone (a button's action that ends at once when its list went).
template <typename Owner, typename Fn, typename Otherwise>
auto guard(Owner* owner, Fn fn, Otherwise otherwise)
{
    return [alive = QPointer<Owner>(owner), fn = std::move(fn), otherwise = std::move(otherwise)](auto&&... args) mutable {
        return alive ? std::invoke(fn, std::forward<decltype(args)>(args)...) : otherwise();
    };
}

// Calls `fn` on the next turn of `owner`'s event loop (its thread's, from any thread), or never when `owner` goes
// first: for what must not run inside the handler that asks for it (deleting the object whose signal is being
// handled, aborting a reply inside its own signal, a reentrant update).
template <typename Fn>
void later(QObject* owner, Fn fn)
{
    QMetaObject::invokeMethod(owner, std::move(fn), Qt::QueuedConnection);
}

} // namespace corvane
