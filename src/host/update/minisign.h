// Detached minisign signatures: reading the public key and signature texts, and checking a file against them.
// Only what the release process produces is accepted: Ed25519 over the file ("Ed") or over its BLAKE2b-512
// ("ED"), plus the global signature that binds the trusted comment.
#pragma once

#include "host/result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>

namespace corvane::minisign {

struct PublicKey {
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> key{};
};

struct Signature {
    bool prehashed = false; // "ED": the signature covers BLAKE2b-512 of the file
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 64> signature{};
    QByteArray trustedComment; // the text after "trusted comment: "
    std::array<std::uint8_t, 64> globalSignature{};
};

// `text` is the setting: base64 of the whole public-key file (comment line, then the key line).
Result<PublicKey> parsePublicKey(const QString& text);
// `text` is base64 of the whole signature file, as the release manifest carries it.
Result<Signature> parseSignature(const QByteArray& text);

// Checks key id, the signature over the file's bytes (read from `file` from its current position to its end,
// at most `maxBytes`) and the global signature over signature ‖ trusted comment. Returns the trusted comment.
Result<QByteArray> verify(const PublicKey& key, const Signature& signature, QIODevice& file, qint64 maxBytes);
Result<QByteArray> verify(const PublicKey& key, const Signature& signature, const QByteArray& data);

// True when the trusted comment carries a "version:<version>" field (fields are separated by tabs or spaces).
bool trustedCommentNamesVersion(const QByteArray& trustedComment, const QString& version);

} // namespace corvane::minisign
