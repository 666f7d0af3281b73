#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// The one configuration source: an INI file read once at start. Keys are written
// "group/key" ("api/host"). Values are never logged; secretValues() hands the secret ones to
// the log scrubber.
class Settings {
public:
    Settings() = default;
    explicit Settings(const QString& iniPath);

    // Where the settings file was named.
    enum class Origin { Argument, Environment, ResourceFolder };
    struct FileChoice {
        QString path;  // empty when --config names nothing
        Origin origin = Origin::ResourceFolder;
    };
    // The file named by --config FILE (or --config=FILE), else by QUILLORA_CONFIG, else local.ini
    // of the resource folder (Resources::locateDefault). A --config that ends the arguments still
    // counts as the choice, of no file.
    static FileChoice fileFromArguments(const QStringList& arguments);

    QString filePath() const { return m_path; }
    bool contains(const QString& key) const { return m_values.contains(key); }

    QString string(const QString& key, const QString& fallback = {}) const;
    int integer(const QString& key, int fallback = 0) const;
    double number(const QString& key, double fallback = 0.0) const;
    bool boolean(const QString& key, bool fallback = false) const;
    // A file or folder path: "~" is the home folder, a relative path counts from the folder
    // of the settings file.
    QString path(const QString& key, const QString& fallback = {}) const;

    // Replaces a value in memory (tests and command-line overrides).
    void setValue(const QString& key, const QVariant& value);

    // The values of the keys that hold secrets (merchant keys, application ids, service ids).
    QStringList secretValues() const;

private:
    QString m_path;
    QString m_folder;
    QHash<QString, QVariant> m_values;
};
