// Semantic versions as release manifests write them ("1.2.3", "v1.2.3-beta.2+build.5"), ordered by precedence.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

struct SemVer {
    quint64 major = 0;
    quint64 minor = 0;
    quint64 patch = 0;
    QStringList prerelease; // dot-separated identifiers; empty for a release
    // Build metadata is read and ignored: it takes no part in precedence.

    static std::optional<SemVer> parse(const QString& text);
};

// <0, 0 or >0 as `a` precedes, equals or follows `b`.
int compare(const SemVer& a, const SemVer& b);

} // namespace corvane
