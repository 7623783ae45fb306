#pragma once
// The program's per-user settings, in sections of named text values: on
// Windows the registry key HKEY_CURRENT_USER\<keyPath>; elsewhere Qt's
// per-user INI file for the key's last two parts as organization and
// application (Software\Ostvan\quillet: ~/.config/Ostvan/quillet.conf).

#include "text/UserError.h"

#include <QString>

#include <memory>

class QSettings;

class SettingsError : public UserError {
public:
    using UserError::UserError;
};

class UserSettings {
public:
    explicit UserSettings(const QString &keyPath);
    ~UserSettings();

    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Throws SettingsError when the value cannot be stored.
    void setValue(const QString &section, const QString &key, const QString &value);

private:
    std::unique_ptr<QSettings> m_settings;
};
