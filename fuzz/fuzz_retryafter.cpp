// Retry-After as a server sends it: seconds or an HTTP date; a spent quota's reset. Always within [0, one hour],
// never undefined.
#include "fuzzcheck.h"

#include "core/net/requestwithbackoff.h"

using namespace corvane;

CORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray header = fuzz::bytes(data, size);
    for (const qint64 now : {qint64(0), qint64(1767225600000), qint64(253402214400000)}) {
        const std::optional<qint64> wait = backoff::parseRetryAfter(header, now);
        if (wait)
            FUZZ_CHECK(*wait >= 0 && *wait <= backoff::kMaxRetryAfterMs);
        HttpResponse spent;
        spent.status = 403;
        spent.headers = {{"x-ratelimit-remaining", "0"}, {"x-ratelimit-reset", header}};
        const std::optional<qint64> reset = backoff::quotaResetWait(spent, now);
        if (reset)
            FUZZ_CHECK(*reset >= 0 && *reset <= backoff::kMaxRetryAfterMs);
    }
    (void)backoff::originKey(QString::fromUtf8(header));
    return 0;
}
