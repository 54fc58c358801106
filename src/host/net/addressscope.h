// Whether an address points at this machine, a local or private network, or a cloud's metadata service, judged
// from the address as written (host names are not resolved here).
#pragma once

#include <QString>
#include <QUrl>

namespace corvane {

enum class LocalKind { None, Loopback, Private, LinkLocal, Metadata };

LocalKind localKind(const QUrl& url);
// "loopback", "private network", "link-local", "metadata service"; empty for None.
QString localKindText(LocalKind kind);

} // namespace corvane
