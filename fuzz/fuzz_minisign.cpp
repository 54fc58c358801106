// The update signature reader: public-key and signature texts as settings and manifests carry them, and the
// check of a file against them. Hostile texts are refused, never misread.
#include "fuzzcheck.h"

#include "host/update/minisign.h"

using namespace corvane;

CORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    // "<public key>\n\n<signature>\n\n<file>": each part may also be the whole input.
    const QList<QByteArray> parts = input.split('\n');
    const qsizetype first = input.indexOf("\n\n");
    const qsizetype second = first < 0 ? -1 : input.indexOf("\n\n", first + 2);
    const QByteArray keyText = first < 0 ? input : input.left(first);
    const QByteArray signatureText = first < 0 ? input : input.mid(first + 2, second < 0 ? -1 : second - first - 2);
    const QByteArray file = second < 0 ? input : input.mid(second + 2);

    const auto key = minisign::parsePublicKey(QString::fromLatin1(keyText));
    const auto signature = minisign::parseSignature(signatureText);
    (void)minisign::parseSignature(input);
    if (signature) {
        (void)minisign::trustedCommentNamesVersion(signature.value().trustedComment, QStringLiteral("0.2.0"));
        if (key) {
            const auto verified = minisign::verify(key.value(), signature.value(), file);
            // Forged by chance would mean the check is broken.
            if (verified)
                FUZZ_CHECK(signature.value().keyId == key.value().keyId);
        }
    }
    (void)minisign::trustedCommentNamesVersion(input, QString::fromLatin1(parts.value(0)));
    return 0;
}
