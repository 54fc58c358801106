// Every provider record read from an answer: the first byte picks the record, the rest is the answer's JSON.
// Reading never fails or misbehaves, and what is written to the stored copy reads back as the same records.
#include "fuzzcheck.h"

#include "providers/github/records.h"
#include "providers/koyeb/records.h"
#include "providers/render/records.h"
#include "providers/resend/records.h"
#include "providers/vercel/records.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <tuple>
#include <utility>

using namespace corvane;

namespace {

// One line per record, new ones at the end (the seeds name records by their place); scripts/lint-fuzz-records
// fails the tests when a provider's records.h has a record missing here.
using Records = std::tuple<
    vercel::CommitMeta,
    vercel::Creator,
    vercel::Deployment,
    vercel::DeploymentPages,
    vercel::BuildEvent,
    vercel::RuntimeLog,
    vercel::Alias,
    vercel::ProjectLink,
    vercel::ProjectTarget,
    vercel::ProjectTargets,
    vercel::Project,
    vercel::Domain,
    vercel::EnvVar,
    vercel::Webhook,
    vercel::User,
    vercel::Team,
    vercel::TeamMember,
    vercel::GitNamespace,
    vercel::GitRepo,
    render::ServiceDetails,
    render::Service,
    render::Commit,
    render::Deploy,
    render::Owner,
    render::EnvVar,
    render::CustomDomain,
    resend::Email,
    resend::Domain,
    resend::Audience,
    resend::ApiKey,
    resend::TodayTotals,
    resend::EmailPage,
    koyeb::App,
    koyeb::Service,
    koyeb::Scaling,
    koyeb::ServiceDetail,
    koyeb::Git,
    koyeb::Trigger,
    koyeb::DeploymentMetadata,
    koyeb::Deployment,
    koyeb::Instance,
    koyeb::Domain,
    koyeb::Secret,
    koyeb::Region,
    github::Repo,
    github::User,
    github::Branch,
    vercel::DayDeployments>;

template <class T> void exercise(const QJsonValue& answer)
{
    // As a list (the whole answer, or its first member when it is an object) and as one record.
    QJsonValue listValue = answer;
    if (answer.isObject() && !answer.toObject().isEmpty())
        listValue = answer.toObject().begin().value();
    const auto list = record::fromJson<QList<T>>(listValue);
    const auto one = record::fromJson<T>(answer);
    const auto optional = record::fromJson<std::optional<T>>(answer);

    // The stored copy holds what toJson writes, read back by the same reader.
    const QJsonValue storedList = record::toJson(list);
    FUZZ_CHECK(record::fromJson<QList<T>>(storedList) == list);
    FUZZ_CHECK(record::fromJson<T>(record::toJson(one)) == one);
    if (optional)
        FUZZ_CHECK(record::fromJson<std::optional<T>>(record::toJson(*optional)) == optional);

    // Written as text, it is JSON again (a copy that could not be read back would be kept aside at each start).
    const QByteArray text = QJsonDocument(QJsonArray{storedList}).toJson(QJsonDocument::Compact);
    QJsonParseError error{};
    const QJsonDocument again = QJsonDocument::fromJson(text, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError);
    // Read from that text, the records are stable from then on.
    const auto reread = record::fromJson<QList<T>>(again.array().at(0));
    FUZZ_CHECK(record::fromJson<QList<T>>(record::toJson(reread)) == reread);
}

template <size_t... I> void dispatch(size_t which, const QJsonValue& answer, std::index_sequence<I...>)
{
    ((which == I ? exercise<std::tuple_element_t<I, Records>>(answer) : void()), ...);
}

} // namespace

CORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    constexpr size_t count = std::tuple_size_v<Records>;
    const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytes(data + 1, size - 1));
    const QJsonValue answer = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    dispatch(data[0] % count, answer, std::make_index_sequence<count>{});
    return 0;
}
