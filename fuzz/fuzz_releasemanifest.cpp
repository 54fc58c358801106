// The release manifest the update check downloads, and the versions in it.
#include "fuzzcheck.h"

#include "host/update/releasemanifest.h"
#include "host/update/semver.h"

using namespace corvane;

CORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const auto manifest = parseManifest(input);
    // The same bytes are parsed twice, alone and through the update check; when both succeed and
    // an update is offered, its version must be the manifest's own.
    const auto update = updateFromManifest(input, QStringLiteral("0.1.0"), QStringLiteral("linux-x86_64"));
    if (manifest && update && update.value())
        FUZZ_CHECK(update.value()->version == manifest.value().version);
    // Only the first space splits: "1.2.0 1.3.0" compares the two versions, while without a space
    // b is parsed from empty text.
    const qsizetype blank = input.indexOf(' ');
    const auto a = SemVer::parse(QString::fromUtf8(blank < 0 ? input : input.left(blank)));
    const auto b = SemVer::parse(QString::fromUtf8(blank < 0 ? QByteArray() : input.mid(blank + 1)));
    if (a)
        FUZZ_CHECK(compare(*a, *a) == 0);
    // Swapping the operands must reverse the order and keep equality.
    if (a && b)
        FUZZ_CHECK((compare(*a, *b) > 0) == (compare(*b, *a) < 0) && (compare(*a, *b) == 0) == (compare(*b, *a) == 0));
    return 0;
}
