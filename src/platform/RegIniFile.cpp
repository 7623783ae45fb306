/*
 * Keeps named strings under one per-user key, all through a single QSettings. The constructor
 * tries to create the key or file before anything is read or written. Reads and writes build the
 * same section/ident name, and a write is pushed out at once so that its caller hears of a
 * failure.
 */
#include "platform/RegIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

TRegIniFile::TRegIniFile(const QString &keyPath)
{
#ifdef Q_OS_WIN
    // Opening creates the key, as the registry's own call does.
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(keyPath.utf16()), 0, nullptr, 0,
                          KEY_READ | KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS)
        ::RegCloseKey(key);
    m_settings = std::make_unique<QSettings>("HKEY_CURRENT_USER\\" + keyPath, QSettings::NativeFormat);
#else
    const QStringList parts = keyPath.split('\\', Qt::SkipEmptyParts);
    // Parts before the last two are dropped; a path of one part leaves the organization empty.
    const QString organization = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
    const QString application = parts.isEmpty() ? QString() : parts.last();
    m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization, application);
    // Opening creates the key: here, an empty file.
    const QString fileName = m_settings->fileName();
    // WriteOnly truncates, so only a missing file may get here.
    if (!QFileInfo::exists(fileName)) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile(fileName).open(QIODevice::WriteOnly);
    }
#endif
}

TRegIniFile::~TRegIniFile() = default;

QString TRegIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const QVariant value = m_settings->value(section + "/" + ident);
    // An entry stored as an empty string is valid and comes back empty, not as the default.
    return value.isValid() ? value.toString() : defaultValue;
}

void TRegIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    m_settings->setValue(section + "/" + ident, value);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw RegistryError("could not store the settings in " + m_settings->fileName().toStdString() + "!");
}
