// A child for the kill-mid-write test: stores ever new values under one key, printing each number once stored.
#include "host/localstorage.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    corvane::FileLocalStorage storage(args[1]);
    for (qint64 n = 0;; ++n) {
        // Sizes vary from a few bytes to a MiB, so kills land at every stage of a write.
        const int length = int((n * 2654435761LL) % (1 << 20));
        const QString value = QStringLiteral("seq:%1:%2:").arg(n).arg(length) + QString(length, QChar(char16_t(u'a' + n % 26))) +
                              QStringLiteral(":end");
        if (!storage.setItem(args[2], value))
            return 1;
        std::printf("%lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
