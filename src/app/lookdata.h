// Made-up provider answers for the look tool, so every page can be looked at without accounts or network. Each
// provider adds its answers to lookdata.cpp, keyed by its API host.
#pragma once

#include "host/net/http.h"

#include <QJsonObject>

#include <optional>

namespace corvane::look {

std::optional<QJsonObject> answer(const HttpRequest& request, qint64 now);

} // namespace corvane::look
