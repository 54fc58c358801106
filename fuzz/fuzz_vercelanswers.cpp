// Vercel's answers on their way to records: the runtime-log stream read line by line (bounded), the published
// shapes mapped onto the record names, the next page's cursor and wrapped objects.
#include "fuzzcheck.h"

#include "providers/vercel/vercelclient.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace corvane;

CORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    const QList<vercel::RuntimeLog> lines = vercel::runtimeLogLines(body);
    FUZZ_CHECK(lines.size() <= vercel::kMaxRuntimeLines);

    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonValue answer = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    if (const auto object = vercel::objectOrWrapped(answer, "deployment")) {
        const auto deployment = record::fromJson<vercel::Deployment>(vercel::deploymentObject(*object));
        (void)vercel::nextCursorOf({deployment, deployment});
        (void)record::fromJson<vercel::BuildEvent>(vercel::buildEventObject(*object));
        (void)record::fromJson<vercel::RuntimeLog>(vercel::runtimeLogObject(*object));
    }
    QList<vercel::Deployment> page;
    for (const QJsonValue& item : answer.toArray())
        page.append(record::fromJson<vercel::Deployment>(vercel::deploymentObject(item.toObject())));
    if (const auto cursor = vercel::nextCursorOf(page))
        FUZZ_CHECK(!page.isEmpty());
    return 0;
}
