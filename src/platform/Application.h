#pragma once
// The few application-wide facts the windows rely on beyond Qt's own:
// which window is the main one, and whether the application is minimized.

#include <QString>

class QLocale;
class QWidget;

namespace Application {

void setMainWindow(QWidget *window);
QWidget *mainWindow();

// Here the application is minimized when its main window is.
bool isMinimized();

// The user may write where all users' files go (root).
bool isAdministrator();

// Whether the desktop opens the file at `path` with this very program
// (its desktop entry, QGuiApplication::desktopFileName(), on Linux; its
// executable on Windows): opening it there would start a second window
// of ours. False where that cannot be told.
bool opensWithThisProgram(const QString &path);

// The picture `resource` (named without its suffix): the SVG where Qt
// can draw one, else the PNG the build made of it.
QString artwork(const QString &resource);

// Installs the program's catalogue (quillet_<language>.qm in `folder`)
// and Qt's own for `locale`, where there are ones; the core's messages
// are looked up there too. False when the program has none for it but
// English's, whose plurals it then speaks.
bool installTranslations(const QLocale &locale, const QString &folder);

// Asks for the application to be minimized once pending events are
// handled (the start-up wait or the event loop's first turn).
void postMinimize();

} // namespace Application
