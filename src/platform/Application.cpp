/*
 * Keeps the main window in one file-local pointer and answers questions about the running program
 * from it, from Qt and from the system. A minimize request sets a flag and queues a call on the
 * event loop; setMainWindow() queues the same call if the flag is still set, so request and window
 * may come in either order. Translators are children of qApp and queued calls are sent to it, so
 * the application object must exist before either is used.
 */
#include "platform/Application.h"

#include "text/Translatable.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QTranslator>
#include <QPointer>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, which it needs.
#include <shlwapi.h>
#endif

namespace {

// Turns null by itself when the window is destroyed; mainWindow() then returns null and
// isMinimized() false.
QPointer<QWidget> mainWindowShown;
bool minimizePending = false;

void applyPendingMinimize()
{
    // Without a window the flag stays set for setMainWindow() to find. If two calls were queued,
    // the second finds the flag cleared and does nothing.
    if (!minimizePending || !mainWindowShown)
        return;
    minimizePending = false;
    // Added to the present state rather than replacing it, so a maximized window is still
    // maximized once restored.
    mainWindowShown->setWindowState(mainWindowShown->windowState() | Qt::WindowMinimized);
}

void postApplyPendingMinimize()
{
    QMetaObject::invokeMethod(qApp, &applyPendingMinimize, Qt::QueuedConnection);
}

std::string translateMessage(const char *context, const std::string &text)
{
    return QCoreApplication::translate(context, text.c_str()).toStdString();
}

} // namespace

namespace Application {

bool installTranslations(const QLocale &locale, const QString &folder)
{
    auto *own = new QTranslator(qApp);
    // The texts are English; English's catalogue holds their plurals
    // alone, and stands wherever there is no other.
    const bool found = own->load(locale, QStringLiteral("quillet"), QStringLiteral("_"), folder) &&
                       own->language() != QLatin1String("en");
    // Also reached when the first load succeeded but gave English: the same object is then loaded
    // anew.
    if (!found && !own->load(QLocale(QLocale::English), QStringLiteral("quillet"), QStringLiteral("_"), folder)) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    if (!found)
        return false;
    // Qt's own texts: the buttons of its dialogs, the line edit's menu.
    auto *qt = new QTranslator(qApp);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    SetTranslator(&translateMessage);
    return true;
}

void setMainWindow(QWidget *window)
{
    mainWindowShown = window;
    // A request handled while the main window was still being created
    // takes effect in the event loop's first turn.
    if (minimizePending)
        postApplyPendingMinimize();
}

QWidget *mainWindow()
{
    return mainWindowShown;
}

bool isMinimized()
{
    return mainWindowShown && (mainWindowShown->windowState() & Qt::WindowMinimized);
}

bool isAdministrator()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false; // elevation is the installer's to ask for
#endif
}

bool opensWithThisProgram(const QString &path)
{
#ifdef Q_OS_WIN
    // Only the last suffix counts: "a.tar.gz" is asked about as ".gz".
    const std::wstring suffix = L"." + QFileInfo(path).suffix().toStdWString();
    wchar_t program[MAX_PATH + 1];
    DWORD length = MAX_PATH + 1;
    if (::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE, suffix.c_str(), L"open", program,
                            &length) != S_OK)
        return false;
    // Canonical paths let two spellings of one executable's path compare equal.
    return QFileInfo(QString::fromWCharArray(program)).canonicalFilePath().compare(
               QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#else
    const QString entry = QGuiApplication::desktopFileName();
    if (entry.isEmpty())
        return false;
    // The desktop's own answer, by the freedesktop.org rules it keeps.
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(path).name()});
    // The caller blocks here; an xdg-mime that is missing, slow or failing counts as a no.
    if (!query.waitForFinished(2000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    // The answer ends in a newline, so for an entry "x" the output "x.desktop\n" matches only once
    // trimmed.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed() == entry + QStringLiteral(".desktop");
#endif
}

QString artwork(const QString &resource)
{
    static const bool svg = QImageReader::supportedImageFormats().contains("svg");
    return resource + (svg ? QStringLiteral(".svg") : QStringLiteral(".png"));
}

void postMinimize()
{
    minimizePending = true;
    postApplyPendingMinimize();
}

} // namespace Application
