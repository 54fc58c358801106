// One provider's demo account, as the simulator asks it: the API host it lives on and its answers, which move
// with the clock and the actions. `DemoWorld` is what the accounts share: the seed, the start and the ids the
// actions make.
#pragma once

#include "host/net/http.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace corvane::demo {

class DemoWorld {
public:
    DemoWorld(quint32 seed, qint64 startMs) : m_seed(seed), m_start(startMs) {}
    // The same draw always gives the same number for the same seed.
    quint32 draw(quint32 a, quint32 b = 0) const;
    qint64 startMs() const { return m_start; }
    // A new id for something an action made: the prefix, "demo" and a number no other made thing has.
    QString newId(const char* prefix);

private:
    quint32 m_seed;
    qint64 m_start;
    int m_created = 0;
};

class DemoAccount {
public:
    virtual ~DemoAccount() = default;
    virtual QString host() const = 0;
    virtual HttpResponse answer(const HttpRequest& request, qint64 nowMs) = 0;
    // For a read that stays open (a live log), the `n`th piece it adds; none for a read that ends with its answer.
    virtual std::optional<QByteArray> streamed(const HttpRequest& request, qint64 nowMs, int n)
    {
        Q_UNUSED(request);
        Q_UNUSED(nowMs);
        Q_UNUSED(n);
        return std::nullopt;
    }
};

using DemoAccountMaker = std::function<std::unique_ptr<DemoAccount>(DemoWorld&)>;

} // namespace corvane::demo
