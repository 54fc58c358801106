#include "tokenfingerprint.h"

#include <QUrl>

#include <openssl/sha.h>

namespace corvane {

QString tokenFingerprint(const QString& token)
{
    const QByteArray utf8 = token.toUtf8();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(utf8.constData()), static_cast<size_t>(utf8.size()), digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), 8).toHex());
}

QString redactToken(QString text, const QString& token)
{
    const QString mark = QStringLiteral("[token]");
    const QString trimmed = token.trimmed();
    // Echoes come plain or percent-encoded (a token put back into a URL or a form).
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(trimmed));
    for (const QString& form : {token, trimmed, encoded}) {
        if (form.size() >= 4) // shorter texts would blank out ordinary words
            text.replace(form, mark);
    }
    return text;
}

} // namespace corvane
