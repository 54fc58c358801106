// An installer that installs nothing: records what it was handed (the bytes, read at once) and answers as told.
#pragma once

#include "host/update/installer.h"

#include <QFile>

namespace corvane::test {

class FakeInstaller final : public UpdateInstaller {
public:
    QString packageSuffix() const override { return QStringLiteral("deb"); }
    QCoro::Task<Status> install(QString path) override
    {
        QFile f(path);
        installed.append(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
        paths.append(path);
        co_return answer;
    }
    void restart() override { ++restarts; }

    Status answer = success();
    QList<QByteArray> installed;
    QStringList paths;
    int restarts = 0;
};

} // namespace corvane::test
