// Tells tokens apart without keeping them: the first 16 lower-case hex digits of SHA-256 of the UTF-8 text.
#pragma once

#include <QString>

namespace corvane {

QString tokenFingerprint(const QString& token);

// Replaces every occurrence of the token (and of its trimmed form) by a mark: for texts that may echo it.
QString redactToken(QString text, const QString& token);

} // namespace corvane
