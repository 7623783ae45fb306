#pragma once
// A per-user settings key used like an INI file: sections hold named
// string values. On Windows it is the registry key under
// HKEY_CURRENT_USER; elsewhere an INI file at Qt's per-user location for
// the key's last two parts as organization and application
// (Software\Ostvan\quillet: ~/.config/Ostvan/quillet.conf).

#include <QSettings>
#include <QString>

#include "text/UserError.h"

#include <memory>

class RegistryError : public UserError {
public:
    using UserError::UserError;
};

class TRegIniFile {
public:
    // Opens the key, creating it when it is missing.
    explicit TRegIniFile(const QString &keyPath);
    ~TRegIniFile();

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    // Throws RegistryError when the value cannot be stored.
    void WriteString(const QString &section, const QString &ident, const QString &value);

private:
    std::unique_ptr<QSettings> m_settings;
};
