#include "tokenfingerprint.h"

#include <QCryptographicHash>
#include <QUrl>

namespace corvane {

QString tokenFingerprint(const QString& token)
{
    // Qt's own digest: the crypto library's would be set up (its configuration read) on the way to the first frame.
    const QByteArray digest = QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(8).toHex());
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
