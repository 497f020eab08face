#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zel::framework {
class TComponent;
}

namespace zel::settings {

/// The error LoadFromRegistry and AssignTo raise: a value of the wrong
/// registry type or content, an unusable registry, or a refused assignment.
class ESettingsError : public std::runtime_error {
public:
    explicit ESettingsError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The base of every settings object of the suite. A descendant declares its
/// options as published properties (Q_PROPERTY) and sets their defaults in
/// SetDefaults; this class stores and restores all of them by walking the
/// published properties: in a registry key under HKEY_CURRENT_USER (one value
/// per property, named like it), in the section "Settings" of an INI file, or
/// in an XML file, and it exchanges them with a window's controls by name.
///
///     TEmberSuiteSettings s;      // holds its defaults
///     s.LoadFromRegistry();       // reads the key and writes it back whole
///
/// C++ does not dispatch virtual calls from a base constructor: each concrete
/// descendant calls SetDefaults() at the end of its own constructor.
class TZelSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString AppVersion READ AppVersion WRITE SetAppVersion)

public:
    /// Takes the registry key path of the settings. An empty path becomes the
    /// current product's versioned key (and AppVersion its FileVersion);
    /// otherwise AppVersion is the FileVersion of the running executable.
    /// Nothing is read from the registry yet.
    explicit TZelSettings(const QString &iFullRegistryPath = {}, QObject *parent = nullptr);
    ~TZelSettings() override;

    QString AppVersion() const { return FAppVersion; }
    void SetAppVersion(const QString &value) { FAppVersion = value; }

    /// The registry key path, for example "\Software\Zel\Ember Suite\5.0".
    QString FullRegistryPath() const { return FFullRegistryPath; }

    /// Reads every published property from the key (creating the key with the
    /// defaults first when it does not exist; a missing value leaves its
    /// property unchanged), then writes the whole key back, all in one
    /// transaction. Always true; raises ESettingsError when a value does not
    /// convert or the registry fails, and then the key is unchanged and no
    /// value read from it has been applied.
    bool LoadFromRegistry();
    /// Writes every published property to the key in one transaction; false
    /// on any error (nothing is written then).
    bool SaveToRegistry();

    /// The INI form (section "Settings"); an empty name means the running
    /// executable's path with the extension ".ini". A missing file loads
    /// nothing and answers true; false on any other error.
    bool LoadFromIni(const QString &FileName = {});
    /// Writes the section "Settings" at once, keeping the file's other
    /// sections; false on any error.
    bool SaveToIni(const QString &FileName = {});

    /// The XML form: a root element named after the file, below it
    /// "Settings" with one element per property. An empty name means the
    /// running executable's path with the extension ".xml". False when the
    /// file does not exist or on any error.
    bool LoadFromFile(const QString &FileName = {});
    /// Writes the XML file at once; false on any error.
    bool SavetoFile(const QString &FileName = {});

    /// Reads the INI form from bytes; false when a value does not convert
    /// (then no property has changed).
    bool LoadFromIniBytes(const QByteArray &bytes);
    /// `existing` (UTF-8, or UTF-16 after its byte-order mark) as UTF-8 with
    /// this object's values set in the section "Settings", its other sections
    /// and keys kept (not its comments and blank lines); nullopt when a value
    /// cannot be held by the format (a line break).
    std::optional<QByteArray> SaveToIniBytes(const QByteArray &existing = {}) const;
    /// Reads the XML form from bytes; false when it is malformed or a value
    /// does not convert (then no property has changed).
    bool LoadFromXmlBytes(const QByteArray &bytes);
    /// The XML form with a root element named `rootName` (characters that no
    /// XML name may hold become "_"); nullopt when a value holds a character
    /// that XML cannot carry.
    std::optional<QByteArray> SaveToXmlBytes(const QString &rootName) const;

    /// Copies every published property into the like-named control (or
    /// published property) of `Base` and the components it owns.
    void PutToComp(framework::TComponent *Base) const;
    /// Copies the like-named controls' values back into the properties.
    void GetFromComp(framework::TComponent *Base);

    /// Copies the key path and AppVersion (not a descendant's options) into
    /// another TZelSettings; raises ESettingsError for any other target.
    virtual void AssignTo(QObject *Dest) const;
    /// Sets every option to its default.
    virtual void SetDefaults() = 0;

protected:
    QString FFullRegistryPath;
    QString FAppVersion;
};

} // namespace zel::settings
