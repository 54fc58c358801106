// Instants as providers and stored copies write them: text or number. Reading never misbehaves; a read instant
// prints as ISO text that reads back to the same instant, and the relative forms are defined for it.
#include "fuzzcheck.h"

#include "core/query/records.h"
#include "core/timetext.h"

#include <cstring>

using namespace corvane;

CORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    constexpr qint64 kNow = 1767225600000;
    // Years 0001 to 9999 print in the four-digit form the reader takes.
    constexpr qint64 kFirst = -62135596800000 + 86400000, kLast = 253402214400000 - 86400000;
    const std::optional<qint64> ms = parseInstant(text);
    if (ms && *ms >= kFirst && *ms <= kLast)
        FUZZ_CHECK(parseInstant(isoUtcMs(*ms)) == ms);
    if (ms) {
        (void)formatTimeAgo(Instant{ms, text}, kNow);
        (void)formatTimeAgoEs(*ms, kNow);
    }
    (void)localTimeOfDay(text);

    // The same bytes as a number, as JSON carries it.
    if (size >= sizeof(double)) {
        double d;
        std::memcpy(&d, data, sizeof d);
        const QJsonValue number(d);
        const std::optional<qint64> fromNumber = parseInstant(number);
        if (fromNumber)
            (void)formatTimeAgo(Instant{fromNumber, {}}, kNow);
        const Instant instant = record::readInstant(number);
        FUZZ_CHECK(record::readInstant(record::writeInstant(instant)) == instant);
        (void)record::readInteger(number);
    }
    const Instant fromText = record::readInstant(QJsonValue(text));
    FUZZ_CHECK(record::readInstant(record::writeInstant(fromText)) == fromText);
    return 0;
}
