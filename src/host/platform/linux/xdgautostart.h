// Start at login on freedesktop desktops: a .desktop entry in the user's autostart folder.
#pragma once

#include "host/autostart.h"

#include <QStringList>

namespace corvane {

class XdgAutostart final : public Autostart {
public:
    // `directory` is the autostart folder; `desktopId` names the entry file (without ".desktop").
    XdgAutostart(QString directory, QString desktopId, QString program, QStringList arguments);
    // $XDG_CONFIG_HOME/autostart.
    static QString defaultDirectory();

    QString filePath() const;
    bool isEnabled() const override;
    Status setEnabled(bool enabled) override;

    // The entry's text.
    QByteArray entry() const;

private:
    QString m_directory;
    QString m_desktopId;
    QString m_program;
    QStringList m_arguments;
};

// One argument of an Exec line, quoted as the desktop entry rules require when it holds reserved characters.
QString quoteExecArgument(const QString& argument);

} // namespace corvane
