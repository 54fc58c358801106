// Vercel's answers on their way to records: the runtime-log stream read line by line (bounded, however its pieces
// cut it), the published shapes mapped onto the record names, the next page, wrapped objects; and any answer's
// failure text (a hostile page is read in bounded time).
#include "fuzzcheck.h"

#include "providers/kit/logtext.h"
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
        (void)record::fromJson<vercel::BuildEvent>(vercel::buildEventObject(*object));
        (void)record::fromJson<vercel::RuntimeLog>(vercel::runtimeLogObject(*object));
    }
    HttpResponse response;
    response.status = size % 2 ? 200 : 500;
    response.body = body;
    if (const auto page = paging::vercelPages("deployments", "until")(response, QStringLiteral("/v6/deployments?limit=20")))
        FUZZ_CHECK(!page->next || page->next->startsWith(u"/v6/deployments?"));
    FUZZ_CHECK(http::excerpt(response).size() <= 200);
    FUZZ_CHECK(http::serviceMessage(response).size() <= 200);
    (void)http::incompleteness(response, true);
    // The same body streamed in pieces of a size it chooses itself: whole lines only, never longer than the bound.
    logtext::LineSplitter splitter;
    const qsizetype piece = 1 + (size ? data[0] % 17 : 0);
    for (qsizetype at = 0; at < body.size(); at += piece)
        for (const QByteArray& line : splitter.feed(QByteArrayView(body).sliced(at, std::min(piece, body.size() - at))))
            FUZZ_CHECK(!line.contains('\n') && line.size() <= logtext::LineSplitter::kMaxLine);
    return 0;
}
