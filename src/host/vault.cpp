/*
 * Stores, reads and removes one token per service in whichever secret store VaultCommands is
 * given. Each operation first goes through open, which builds the credential's identity and checks
 * its lengths, so the backend sees only identities within the limits. invoke maps three command
 * names with JSON arguments onto the same methods. MemorySecretBackend keeps secrets in a hash and
 * can be set to fail for chosen users.
 */
#include "vault.h"

#include "vaultlimits.h"

namespace corvane {

namespace {
// The limits of the strictest platform store, enforced everywhere so behaviour is the same on every system.
constexpr int kUserLimit = vaultlimits::kUser;
constexpr int kTargetLimit = vaultlimits::kTarget;
constexpr int kCommentLimit = vaultlimits::kComment;
constexpr int kSecretLimitBytes = vaultlimits::kSecretBytes;
} // namespace

QString vaulttext::tooLong(const QString& name, int limit)
{
    return QString::fromStdString(vaultlimits::tooLong(name.toStdString(), limit));
}

QString CredentialId::comment() const
{
    // The two-argument arg replaces both places in one pass, so a "%2" inside the service name is
    // not expanded.
    return QStringLiteral("corvane-vault v0.1.0 for service '%1', user '%2'").arg(service, user);
}

VaultCommands::VaultCommands(QString productName, std::unique_ptr<SecretBackend> backend)
    : m_productName(std::move(productName))
    , m_backend(std::move(backend))
{
}

Result<CredentialId> VaultCommands::open(const QString& service) const
{
    // The names shift here: the product name becomes id.service and the command's service becomes
    // id.user. A service "mail" under the product "Corvane" gives the target "mail.Corvane".
    CredentialId id{m_productName, service};
    // Lengths are UTF-8 bytes, so "é" counts as two.
    if (id.user.toUtf8().size() > kUserLimit)
        return Error{vaulttext::tooLong(QStringLiteral("user"), kUserLimit)};
    if (id.target().toUtf8().size() > kTargetLimit)
        return Error{vaulttext::tooLong(QStringLiteral("target"), kTargetLimit)};
    // In practice this limit is met first: the fixed text takes 44 bytes and "Corvane" 7, which
    // leaves 205 of the 256 for the user.
    if (id.comment().toUtf8().size() > kCommentLimit)
        return Error{vaulttext::tooLong(QStringLiteral("comment"), kCommentLimit)};
    return id;
}

Result<QString> VaultCommands::getToken(const QString& service)
{
    auto id = open(service);
    if (!id)
        return id.error();
    return m_backend->read(id.value());
}

Status VaultCommands::setToken(const QString& service, const QString& token)
{
    auto id = open(service);
    if (!id)
        return id.error();
    // size() counts UTF-16 units of two bytes: 1280 units make 2560 and pass, 1281 make 2562 and
    // are refused before the backend is called, so a stored token stays as it was.
    if (token.size() * 2 > kSecretLimitBytes)
        return Error{vaulttext::tooLong(QStringLiteral("password"), kSecretLimitBytes)};
    return m_backend->write(id.value(), token);
}

Status VaultCommands::deleteToken(const QString& service)
{
    auto id = open(service);
    if (!id)
        return id.error();
    return m_backend->remove(id.value());
}

Result<QJsonValue> VaultCommands::invoke(const QString& command, const QJsonObject& args)
{
    const QString service = args.value(QLatin1String("service")).toString();
    // Gives operations without a value a JSON null, so the three commands share one result type.
    auto unitToNull = [](const Status& s) -> Result<QJsonValue> {
        if (!s)
            return s.error();
        return QJsonValue(QJsonValue::Null);
    };
    if (command == QLatin1String("get_token")) {
        auto token = getToken(service);
        if (!token)
            return token.error();
        return QJsonValue(token.value());
    }
    if (command == QLatin1String("set_token"))
        return unitToNull(setToken(service, args.value(QLatin1String("token")).toString()));
    if (command == QLatin1String("delete_token"))
        return unitToNull(deleteToken(service));
    return Error{QStringLiteral("Command %1 not allowed by ACL").arg(command)};
}

Result<QString> MemorySecretBackend::read(const CredentialId& id)
{
    // failFor is keyed by user but entries by target. The failure is looked up first, so it wins
    // over a stored secret.
    if (const auto f = failFor.constFind(id.user); f != failFor.constEnd())
        return Error{*f};
    const auto it = entries.constFind(id.target());
    if (it == entries.constEnd())
        return Error{vaulttext::notFound()};
    return *it;
}

Status MemorySecretBackend::write(const CredentialId& id, const QString& secret)
{
    if (const auto f = failFor.constFind(id.user); f != failFor.constEnd())
        return Error{*f};
    // Replaces an earlier secret for the same target.
    entries.insert(id.target(), secret);
    return success();
}

Status MemorySecretBackend::remove(const CredentialId& id)
{
    if (const auto f = failFor.constFind(id.user); f != failFor.constEnd())
        return Error{*f};
    // Removing an absent entry is an error, not a silent success.
    if (!entries.remove(id.target()))
        return Error{vaulttext::notFound()};
    return success();
}

} // namespace corvane
