/*
 * Parses minisign public keys and signatures and checks data against them with libsodium. Both
 * arrive as a whole minisign text file wrapped once more in base64, so parsing decodes the
 * wrapper, splits the lines and decodes base64 again inside them. Verification compares key ids,
 * then checks the signature of the content, and last the global signature that covers the trusted
 * comment. Its result is that comment, so a caller who has one knows that both signatures held and
 * can then look for the version in it.
 */
#include "minisign.h"

#include <QList>
#include <QRegularExpression>

#include <sodium.h>

#include <cstring>

namespace corvane::minisign {

namespace {

constexpr qsizetype kMaxTextBytes = 16 * 1024;
constexpr qint64 kChunk = 1 << 20;

// sodium_init runs once, on the first call, and its outcome is kept for the life of the process.
// It returns 1 when the library was already initialised, hence the test for >= 0.
bool ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Stops at the first invalid character; by default Qt would skip it and return altered bytes.
// Trimming comes first because a trailing newline would count as invalid too. Empty text decodes
// to empty bytes, which callers reject by their line and size checks.
std::optional<QByteArray> decodeBase64(const QByteArray& text)
{
    auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// The lines of a minisign text file, without line ends; a final empty line is dropped.
QList<QByteArray> lines(const QByteArray& text)
{
    // "a\r\nb\n" splits into "a\r", "b" and "", and ends as "a", "b". Blank lines in the middle
    // stay, so they break the exact line counts the parsers ask for.
    QList<QByteArray> out = text.split('\n');
    for (QByteArray& l : out)
        if (l.endsWith('\r'))
            l.chop(1);
    while (!out.isEmpty() && out.constLast().isEmpty())
        out.removeLast();
    return out;
}

// Copies exactly as many bytes as the target holds and checks nothing, so callers must test the
// source's length first.
template <std::size_t N> void copyInto(std::array<std::uint8_t, N>& to, const char* from)
{
    std::memcpy(to.data(), from, N);
}

Error keyError() { return Error{QStringLiteral("The update public key is not a minisign public key")}; }
Error signatureError() { return Error{QStringLiteral("The update signature is not a minisign signature")}; }

// The global signature covers the 64 signature bytes followed directly by the comment. This ties
// the comment to this one signature: a comment moved over from another file's signature fails
// here.
Result<QByteArray> checkGlobal(const PublicKey& key, const Signature& s)
{
    QByteArray signedPart(reinterpret_cast<const char*>(s.signature.data()), qsizetype(s.signature.size()));
    signedPart += s.trustedComment;
    if (crypto_sign_verify_detached(s.globalSignature.data(), reinterpret_cast<const unsigned char*>(signedPart.constData()),
                                    static_cast<unsigned long long>(signedPart.size()), key.key.data()) != 0)
        return Error{QStringLiteral("The update signature's trusted comment does not verify")};
    return s.trustedComment;
}

Error fileDoesNotVerify() { return Error{QStringLiteral("The update does not match its signature")}; }

} // namespace

Result<PublicKey> parsePublicKey(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Error{QStringLiteral("No update public key is configured")};
    // Characters outside Latin-1 turn into "?", which is not base64, so such text is refused by
    // the decoder.
    const auto file = decodeBase64(text.toLatin1());
    if (!file || file->size() > kMaxTextBytes)
        return keyError();
    const QList<QByteArray> l = lines(*file);
    if (l.size() != 2 || !l[0].startsWith("untrusted comment: "))
        return keyError();
    const auto raw = decodeBase64(l[1]);
    // 42 bytes are the 2-byte algorithm mark, an 8-byte key id and a 32-byte Ed25519 key, which
    // gives the offsets 2 and 10 below.
    if (!raw || raw->size() != 42 || !raw->startsWith("Ed"))
        return keyError();
    PublicKey key;
    copyInto(key.keyId, raw->constData() + 2);
    copyInto(key.key, raw->constData() + 10);
    return key;
}

Result<Signature> parseSignature(const QByteArray& text)
{
    // The limit is applied to the encoded text, before any decoding work.
    if (text.size() > kMaxTextBytes)
        return signatureError();
    const auto file = decodeBase64(text);
    if (!file)
        return signatureError();
    const QList<QByteArray> l = lines(*file);
    // The four lines are the untrusted comment, the signature, the trusted comment and the global
    // signature.
    if (l.size() != 4 || !l[0].startsWith("untrusted comment: ") || !l[2].startsWith("trusted comment: "))
        return signatureError();
    const auto raw = decodeBase64(l[1]);
    const auto global = decodeBase64(l[3]);
    // 74 bytes are mark, key id and signature (2 + 8 + 64); the global signature is a bare 64
    // bytes.
    if (!raw || raw->size() != 74 || !global || global->size() != 64)
        return signatureError();
    Signature s;
    // The marks differ only in case: "ED" means the signature is over a BLAKE2b digest of the
    // content, "Ed" over the content itself.
    if (raw->startsWith("ED"))
        s.prehashed = true;
    else if (!raw->startsWith("Ed"))
        return signatureError();
    copyInto(s.keyId, raw->constData() + 2);
    copyInto(s.signature, raw->constData() + 10);
    // Kept as it stands after the 17-byte prefix, since the global signature covers these bytes
    // and any trimming would break it.
    s.trustedComment = l[2].mid(int(std::strlen("trusted comment: ")));
    copyInto(s.globalSignature, global->constData());
    return s;
}

// Reads from the device's current position, so it must be open and at its start.
Result<QByteArray> verify(const PublicKey& key, const Signature& s, QIODevice& file, qint64 maxBytes)
{
    if (!ready())
        return Error{QStringLiteral("The signature library could not start")};
    if (key.keyId != s.keyId)
        return Error{QStringLiteral("The update was signed with another key")};
    if (!s.prehashed) {
        // This kind of signature needs the whole content in memory. Asking for one byte more than
        // allowed tells a file of exactly maxBytes, which passes, from a larger one.
        const QByteArray all = file.read(maxBytes + 1);
        if (all.size() > maxBytes)
            return Error{QStringLiteral("The update is too large to verify")};
        return verify(key, s, all);
    }
    crypto_generichash_state state;
    // No key and a 64-byte digest, the same as in the in-memory overload; the two must agree or
    // one file would verify in only one of them.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data(), kChunk);
        if (n < 0)
            return Error{QStringLiteral("The downloaded update could not be read: ") + file.errorString()};
        if (n == 0)
            break;
        total += n;
        // Tested before the chunk is hashed. With a limit of 1.5 MiB, a 2 MiB file is refused at
        // its second chunk, without reading further.
        if (total > maxBytes)
            return Error{QStringLiteral("The update is too large to verify")};
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.constData()),
                                  static_cast<unsigned long long>(n));
    }
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash_final(&state, digest, sizeof digest);
    if (crypto_sign_verify_detached(s.signature.data(), digest, sizeof digest, key.key.data()) != 0)
        return fileDoesNotVerify();
    return checkGlobal(key, s);
}

// Has no size limit of its own; the caller bounds the data.
Result<QByteArray> verify(const PublicKey& key, const Signature& s, const QByteArray& data)
{
    if (!ready())
        return Error{QStringLiteral("The signature library could not start")};
    if (key.keyId != s.keyId)
        return Error{QStringLiteral("The update was signed with another key")};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const auto length = static_cast<unsigned long long>(data.size());
    // Holds libsodium's return value, so 0 means the signature matches.
    int ok;
    if (s.prehashed) {
        unsigned char digest[crypto_generichash_BYTES_MAX];
        crypto_generichash(digest, sizeof digest, bytes, length, nullptr, 0);
        ok = crypto_sign_verify_detached(s.signature.data(), digest, sizeof digest, key.key.data());
    } else {
        ok = crypto_sign_verify_detached(s.signature.data(), bytes, length, key.key.data());
    }
    if (ok != 0)
        return fileDoesNotVerify();
    return checkGlobal(key, s);
}

// Meant for the comment that verify returned. An empty version is refused because it would match a
// bare "version:" field.
bool trustedCommentNamesVersion(const QByteArray& trustedComment, const QString& version)
{
    if (version.isEmpty())
        return false;
    static const QRegularExpression separators(QStringLiteral("[\\t ]+"));
    const QStringList fields = QString::fromUtf8(trustedComment).split(separators, Qt::SkipEmptyParts);
    // Compares whole fields: "version:1.2.3" matches 1.2.3 but not 1.2.
    return fields.contains(QStringLiteral("version:") + version);
}

} // namespace corvane::minisign
