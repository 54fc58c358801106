/*
 * Stores, looks up and deletes secrets with libsecret's blocking calls, one call per operation.
 * Each operation turns the id into the same three UTF-8 attributes (service, username and target),
 * and these together select the item, so read, write and remove must keep passing the same set. A
 * GLib error is mapped to a vault text for an unreachable or a failing store, while an absent item
 * comes back without a GLib error and gets its own text.
 */
#include "secretservicebackend.h"

#include <QStringDecoder>

// glib's headers use `signals` as an identifier.
#undef signals
#include <libsecret/secret.h>

namespace corvane {

namespace {

const SecretSchema* schema()
{
    // The attribute list ends at the null name. SECRET_SCHEMA_NONE makes libsecret match the
    // schema name as well as the attributes, so changing the name would hide items that are
    // already stored.
    static const SecretSchema s = {
        "dev.corvane.Credential",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Frees the error on each return path. The pointer starts as null because GLib requires that of an
// error location passed to a call.
struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
};

// No bus, no service or a locked store means the store cannot be reached; anything else is a failure of it.
Error mapError(const GError* e)
{
    const QString why = QString::fromUtf8(e->message);
    const bool unreachable = e->domain == G_DBUS_ERROR || e->domain == G_IO_ERROR ||
                             (e->domain == SECRET_ERROR && e->code == SECRET_ERROR_IS_LOCKED);
    return Error{unreachable ? vaulttext::noAccess(why) : vaulttext::failure(why)};
}

} // namespace

Result<QString> SecretServiceBackend::read(const CredentialId& id)
{
    GErrorHolder err;
    const QByteArray service = id.service.toUtf8(), user = id.user.toUtf8(), target = id.target().toUtf8();
    // The variadic name and value pairs end at nullptr. The byte arrays are named locals so that
    // the pointers taken from them stay valid during the call.
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &err.error, "service", service.constData(),
                                                "username", user.constData(), "target", target.constData(),
                                                nullptr);
    if (err.error)
        return mapError(err.error);
    // Null without an error means that no item matched.
    if (!secret)
        return Error{vaulttext::notFound()};
    const QByteArray bytes(secret);
    secret_password_free(secret);
    // Stateless makes a sequence cut off at the end, such as a lone C3 byte, an error instead of
    // input held back for a later call. The conversion runs when the result is assigned to a
    // QString, so hasError() must come after that line.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError())
        return Error{vaulttext::badEncoding()};
    return text;
}

Status SecretServiceBackend::write(const CredentialId& id, const QString& secret)
{
    GErrorHolder err;
    const QByteArray service = id.service.toUtf8(), user = id.user.toUtf8(), target = id.target().toUtf8();
    const QByteArray bytes = secret.toUtf8();
    // The target doubles as the item's label. Storing with attributes that match an existing item
    // updates that item, so no separate replace step is needed.
    const gboolean stored = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, target.constData(), bytes.constData(), nullptr, &err.error,
        "service", service.constData(), "username", user.constData(), "target", target.constData(), nullptr);
    if (err.error)
        return mapError(err.error);
    if (!stored)
        return Error{vaulttext::failure(QStringLiteral("the secret could not be stored"))};
    return success();
}

Status SecretServiceBackend::remove(const CredentialId& id)
{
    GErrorHolder err;
    const QByteArray service = id.service.toUtf8(), user = id.user.toUtf8(), target = id.target().toUtf8();
    const gboolean removed = secret_password_clear_sync(schema(), nullptr, &err.error, "service",
                                                        service.constData(), "username", user.constData(),
                                                        "target", target.constData(), nullptr);
    if (err.error)
        return mapError(err.error);
    // FALSE without an error means that nothing matched: removing an absent credential is reported
    // as not found, not as success.
    if (!removed)
        return Error{vaulttext::notFound()};
    return success();
}

} // namespace corvane
