// Shared by the fuzz targets: a check that ends the run with a message (a finding), quiet Qt logging, and the
// application object some readers need.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#define FUZZ_CHECK(cond)                                                                                        \
    do {                                                                                                        \
        if (!(cond)) {                                                                                          \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                 \
            std::abort();                                                                                       \
        }                                                                                                       \
    } while (false)

namespace corvane::fuzz {

// Every target starts the same way: an application object (TLS and file readers expect one) and no log output
// (the readers log each refusal; thousands a second would only slow the run).
inline void start()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = nullptr;
    if (app)
        return;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            std::abort();
        }
    });
    app = new QCoreApplication(argc, argv);
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Text as the storage reads it: strict UTF-8, or nothing.
inline std::optional<QString> strictUtf8(const QByteArray& raw)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(raw);
    if (decode.hasError())
        return std::nullopt;
    return text;
}

} // namespace corvane::fuzz

#define CORVANE_FUZZ_INIT                                                                                       \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                                          \
    {                                                                                                           \
        corvane::fuzz::start();                                                                                 \
        return 0;                                                                                               \
    }
