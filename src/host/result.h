// A value or a failure message: how every fallible operation of the program reports back.
#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace corvane {

struct Error {
    QString message;
    int httpStatus = 0; // non-zero when the failure came from an HTTP answer
    // The answer was a web page (a proxy's, firewall's or captive portal's), not the service's own: its status says
    // nothing about the token.
    bool webPage = false;
    bool operator==(const Error&) const = default;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_v(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_v(std::in_place_index<1>, std::move(error)) {}

    static Result failure(QString message, int httpStatus = 0) { return Error{std::move(message), httpStatus}; }

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_v); }
    T& value() & { return std::get<0>(m_v); }
    T&& value() && { return std::get<0>(std::move(m_v)); }
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

    const Error& error() const { return std::get<1>(m_v); }
    QString errorMessage() const { return ok() ? QString() : error().message; }

private:
    std::variant<T, Error> m_v;
};

struct Unit {
    bool operator==(const Unit&) const = default;
};
using Status = Result<Unit>;
inline Status success() { return Unit{}; }

} // namespace corvane
