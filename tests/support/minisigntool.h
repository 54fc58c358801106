// Real minisign signatures for tests: a throw-away key pair without a password in a temporary folder, and
// signatures made by the minisign program itself.
#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace corvane::test {

class MinisignTool {
    QTemporaryDir m_dir; // first: the paths below are inside it

public:
    // `name` tells key pairs of one test apart.
    explicit MinisignTool(const QString& name = QStringLiteral("key"))
        : m_pub(m_dir.filePath(name + QStringLiteral(".pub")))
        , m_sec(m_dir.filePath(name + QStringLiteral(".sec")))
    {
        ok = run({QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"), m_pub, QStringLiteral("-s"), m_sec});
    }

    bool ok = false;

    // The settings form: base64 of the whole public-key file.
    QString publicKey() const { return QString::fromLatin1(read(m_pub).toBase64()); }

    // The manifest form: base64 of the whole signature file. `legacy` signs the file itself ("Ed") instead of
    // its BLAKE2b hash ("ED").
    QByteArray sign(const QByteArray& content, const QString& trustedComment, bool legacy = false)
    {
        const QString file = m_dir.filePath(QStringLiteral("payload-%1").arg(++m_count));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(content);
        f.close();
        QStringList args{QStringLiteral("-S"), QStringLiteral("-s"), m_sec, QStringLiteral("-m"), file,
                         QStringLiteral("-t"), trustedComment};
        if (legacy)
            args << QStringLiteral("-l");
        if (!run(args))
            return {};
        return read(file + QStringLiteral(".minisig")).toBase64();
    }

private:
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool run(const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("minisign"), args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString m_pub;
    QString m_sec;
    int m_count = 0;
};

} // namespace corvane::test
