// The event feed: notable events derived from the four provider lists, newest first, at most 50. Derived on
// demand, never stored.
#pragma once

#include "providers/koyeb/records.h"
#include "providers/render/records.h"
#include "providers/resend/records.h"
#include "providers/vercel/records.h"

#include "core/providerkey.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include "providers/vercel/key.h"

namespace corvane {

struct FeedEvent {
    QString id;
    QString timestamp; // date-time text
    ProviderKey source = vercel::kKey;
    QString severity; // "info", "warning", "error"
    QString title;
    QString description;
    // Worth a desktop notification when new: a failure, or a service stopped by its provider's billing.
    bool urgent = false;
    bool operator==(const FeedEvent&) const = default;
};

struct FeedStats {
    int total = 0;
    int info = 0;
    int warning = 0;
    int error = 0;
    bool operator==(const FeedStats&) const = default;
};

struct Feed {
    QList<FeedEvent> events;
    FeedStats stats;
};

// The four lists as their queries hold them; a provider without a token contributes an empty list.
struct FeedInputs {
    QList<vercel::Deployment> vercelDeployments;
    QList<render::Service> renderServices;
    QList<resend::Email> resendEmails;
    QList<koyeb::Service> koyebServices;
};

inline constexpr int kFeedLimit = 50;

Feed deriveFeed(const FeedInputs& inputs);

} // namespace corvane
