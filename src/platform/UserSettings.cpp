/*
 * Stores text values by section and key for the current user, in the registry on Windows and in a
 * file elsewhere. The constructor picks the place from the key path and tries to create it; value
 * and setValue then share the one QSettings and address an entry as section/key. Each setValue
 * goes to storage before it returns, so an error surfaces there and not at exit.
 */
#include "platform/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

UserSettings::UserSettings(const QString &keyPath)
{
#ifdef Q_OS_WIN
    // The key exists from the first start on, as after the registry's own
    // opening call.
    HKEY key = nullptr;
    // The handle serves only to create the key and is closed at once; a failure here is passed
    // over, and QSettings opens the path by itself.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(keyPath.utf16()), 0, nullptr, 0,
                          KEY_READ | KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS)
        ::RegCloseKey(key);
    m_settings = std::make_unique<QSettings>("HKEY_CURRENT_USER\\" + keyPath, QSettings::NativeFormat);
#else
    const QStringList parts = keyPath.split('\\', Qt::SkipEmptyParts);
    const QString organization = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
    const QString application = parts.isEmpty() ? QString() : parts.last();
    m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization, application);
    // As on Windows, the settings exist from the first start on: an empty
    // file says the program has run here.
    const QString fileName = m_settings->fileName();
    // Opening for writing empties a file, so settings already stored must not reach this branch.
    if (!QFileInfo::exists(fileName)) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile(fileName).open(QIODevice::WriteOnly);
    }
#endif
}

// Defined here because the header only declares QSettings, and unique_ptr needs the full type to
// delete it.
UserSettings::~UserSettings() = default;

QString UserSettings::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QVariant value = m_settings->value(section + "/" + key);
    return value.isValid() ? value.toString() : defaultValue;
}

void UserSettings::setValue(const QString &section, const QString &key, const QString &value)
{
    m_settings->setValue(section + "/" + key, value);
    // setValue may only cache the change; sync writes it out, so that status can tell of a failure
    // now.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw SettingsError(QCoreApplication::translate("UserSettings", "could not store the settings in %1!")
                                .arg(m_settings->fileName())
                                .toStdString());
}
