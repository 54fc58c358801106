// The saved notification channels: what is not secret in the user settings file (`notificationChannels`), each
// channel's secret in the credential store beside the tokens. Saving writes the secret first, then the file, so a
// channel in the file always finds its secret.
#pragma once

#include "channels.h"

#include <QCoroTask>
#include <QObject>

#include <functional>

namespace corvane {

class VaultService;

// Reads the secrets of `ids` from the credential store; a channel whose secret cannot be read gets none.
QCoro::Task<QHash<QString, ChannelSecret>> readChannelSecrets(VaultService& vault, QStringList ids);

class ChannelStore final : public QObject {
    Q_OBJECT
public:
    // `saved`: the settings file's `notificationChannels`.
    ChannelStore(VaultService& vault, const QJsonArray& saved, QObject* parent = nullptr);

    // Where saving writes; empty: the channels live in memory only (the demo, the tests).
    void setSettingsPath(QString path) { m_settingsPath = std::move(path); }
    void loadSecrets();

    const QList<ChannelConfig>& channels() const { return m_channels; }
    const QHash<QString, ChannelSecret>& secrets() const { return m_secrets; }
    // Entries of the settings file that were left out, with why.
    const QStringList& problems() const { return m_problems; }

    // Adds or replaces the channel with `config.id`; `done` receives the error text, empty when it was saved.
    // Saves and removals run one after the other, each on what the one before left.
    void save(ChannelConfig config, ChannelSecret secret, std::function<void(QString)> done);
    void remove(const QString& id, std::function<void(QString)> done);

signals:
    void changed();

private:
    void apply(const QList<ChannelConfig>& channels, const QHash<QString, ChannelSecret>& secrets);
    void enqueue(std::function<void()> operation);
    void finished();

    VaultService& m_vault;
    QString m_settingsPath;
    QList<ChannelConfig> m_channels;
    QHash<QString, ChannelSecret> m_secrets;
    QStringList m_problems;
    QList<std::function<void()>> m_waiting;
    bool m_busy = false;
};

} // namespace corvane
