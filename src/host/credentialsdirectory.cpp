/*
 * Serves secrets from a folder with one file per credential, read afresh on each request; writing
 * and removing always fail with the same explanation.
 */
#include "credentialsdirectory.h"

#include "logging.h"
#include "regularfile.h"

#include <QRegularExpression>

namespace corvane {

namespace {
constexpr qint64 kMaxCredentialBytes = 64 * 1024;

QString readOnlyText()
{
    return QStringLiteral("Las credenciales del servicio son de solo lectura: se cambian en su unidad de systemd");
}
} // namespace

CredentialsDirectoryBackend::CredentialsDirectoryBackend(QString directory) : m_dir(std::move(directory)) {}

std::optional<QString> CredentialsDirectoryBackend::fromEnvironment()
{
    const QString dir = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    // An unset variable and an empty one are treated alike: no folder.
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

Result<QString> CredentialsDirectoryBackend::read(const CredentialId& id)
{
    // The name becomes a file name: nothing that could step out of the folder.
    static const QRegularExpression safe(QStringLiteral("^[a-z0-9][a-z0-9_.-]*$"));
    // The first character must be a lowercase letter or digit and a slash is not accepted, so ".."
    // and "a/b" are answered as not found before any file is touched.
    if (!safe.match(id.user).hasMatch())
        return Error{vaulttext::notFound()};
    const RegularFileRead file = readRegularFile(m_dir + QLatin1Char('/') + id.user, kMaxCredentialBytes);
    // Only None leaves the switch, so the bytes are dereferenced further down only after a
    // successful read. A missing file is an ordinary answer and is not logged.
    switch (file.refusal) {
    case RegularFileRead::Refusal::None:
        break;
    case RegularFileRead::Refusal::Missing:
        return Error{vaulttext::notFound()};
    case RegularFileRead::Refusal::NotRegular:
    case RegularFileRead::Refusal::TooLarge:
    case RegularFileRead::Refusal::Unreadable:
        qCWarning(lcVault) << "service credential" << id.user << "is not a readable file; ignoring it";
        return Error{vaulttext::noAccess(QStringLiteral("credential file ") + id.user)};
    }
    // `systemd-creds` and `echo` leave a final newline that is no part of the token.
    const QString secret = QString::fromUtf8(*file.bytes).trimmed();
    // A file holding only whitespace counts as no credential, not as an empty token.
    if (secret.isEmpty())
        return Error{vaulttext::notFound()};
    return secret;
}

Status CredentialsDirectoryBackend::write(const CredentialId&, const QString&) { return Error{readOnlyText()}; }

Status CredentialsDirectoryBackend::remove(const CredentialId&) { return Error{readOnlyText()}; }

} // namespace corvane
