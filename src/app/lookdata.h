// Made-up provider answers for the look tool, in the shapes the providers publish, so every page can be looked at
// without accounts or network. Each provider adds its answers to lookdata.cpp, keyed by its API host.
#pragma once

#include "host/net/http.h"

#include <QByteArray>

#include <optional>

namespace corvane::look {

// The body of the answer to a read, or none (the request then fails).
std::optional<QByteArray> answer(const HttpRequest& request, qint64 now);

} // namespace corvane::look
