// Which handler answers a request: a table of method and path pattern. A pattern's segments are literal, `*` (any
// one segment, captured in order) or a final `**` (the rest, any length, not captured); the method "*" takes any.
// The first matching row answers.
#pragma once

#include "host/net/http.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane::demo {

struct Call {
    const HttpRequest& request;
    qint64 nowMs;
    QStringList args; // the segments the pattern's `*` took
    const QUrl& url() const { return request.url; }
    const QString& arg(qsizetype i) const { return args.at(i); }
};

template <typename Owner>
class RouteTable {
public:
    using Handler = HttpResponse (Owner::*)(const Call&);
    struct Route {
        const char* method;
        const char* pattern;
        Handler handler;
    };
    RouteTable(std::initializer_list<Route> routes) : m_routes(routes) {}

    std::optional<HttpResponse> answer(Owner& owner, const HttpRequest& request, qint64 nowMs) const
    {
        const QStringList path = segments(request.url.path());
        for (const Route& r : m_routes) {
            if (qstrcmp(r.method, "*") != 0 && request.method != r.method)
                continue;
            if (std::optional<QStringList> args = match(segments(QString::fromLatin1(r.pattern)), path))
                return (owner.*r.handler)(Call{request, nowMs, *args});
        }
        return std::nullopt;
    }

private:
    static QStringList segments(const QString& path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }
    static std::optional<QStringList> match(const QStringList& pattern, const QStringList& path)
    {
        QStringList args;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == u"**" && i == pattern.size() - 1)
                return args;
            if (i >= path.size())
                return std::nullopt;
            if (pattern[i] == u"*")
                args << path[i];
            else if (pattern[i] != path[i])
                return std::nullopt;
        }
        return pattern.size() == path.size() ? std::optional(args) : std::nullopt;
    }
    QList<Route> m_routes;
};

} // namespace corvane::demo
