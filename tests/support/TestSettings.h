#pragma once
// Each test starts with no settings, wherever the platform keeps them:
// elsewhere an INI file in a folder of the test's own, on Windows the
// test program's registry key, which no path can move, emptied.

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QString>

inline void UseFreshSettings(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Ostvan"), QSettings::NativeFormat)
        .remove(QCoreApplication::applicationName());
#else
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
#endif
}

// The program's settings key exists: a registry key, or the INI file.
inline bool SettingsKeyExists(const QSettings &settings)
{
#ifdef Q_OS_WIN
    return QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Ostvan"), QSettings::NativeFormat)
        .childGroups()
        .contains(QCoreApplication::applicationName());
#else
    return QFileInfo::exists(settings.fileName());
#endif
}
