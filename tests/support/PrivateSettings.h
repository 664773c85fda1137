#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace crossover::test_support {

// Points the settings of this process, and of every program it starts, at a folder of its own
// that is removed when the process ends, so that a test never writes into the user's settings
// (the designer's recent files, say). Defined once, as a global of the test's program, so that it
// is in place before the first setting is read; the settings' folder is fixed from then on.
class PrivateSettings {
public:
    PrivateSettings()
        : userFolder_(CurrentUserFolder()) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.path()));
    }
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

    QString Folder() const { return folder_.path(); }
    // Where the settings would have gone without this: the user's own folder.
    QString UserFolder() const { return userFolder_; }

private:
    static QString CurrentUserFolder() {
        const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
        return configured.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : configured;
    }

    QTemporaryDir folder_;
    QString userFolder_;
};

} // namespace crossover::test_support
