/*
 * Adapts the vault's credential interface to the plain C++ credential store: ids and secrets go in
 * as UTF-16, and each Outcome comes back as a value or an Error. Entry naming, the length limit
 * and the error texts are settled in the store.
 */
#include "wincredbackend.h"

namespace corvane {

namespace {
std::u16string u16(const QString& s)
{
    return s.toStdU16String();
}
Error toError(const wincred::Outcome& o)
{
    return Error{QString::fromStdString(o.error)};
}
} // namespace

Result<QString> WinCredBackend::read(const CredentialId& id)
{
    auto o = m_store.read(u16(id.service), u16(id.user));
    if (!o.ok)
        return toError(o);
    return QString::fromStdU16String(o.secret);
}

Status WinCredBackend::write(const CredentialId& id, const QString& secret)
{
    auto o = m_store.write(u16(id.service), u16(id.user), u16(secret));
    if (!o.ok)
        return toError(o);
    return success();
}

Status WinCredBackend::remove(const CredentialId& id)
{
    auto o = m_store.remove(u16(id.service), u16(id.user));
    if (!o.ok)
        return toError(o);
    return success();
}

} // namespace corvane
