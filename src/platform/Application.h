#pragma once
// The few application-wide facts the forms rely on: the title, which form
// is the main one, and whether the application is minimized.

#include <QString>

class QWidget;

namespace Application {

void SetTitle(const QString &title);
QString Title();

void SetMainForm(QWidget *form);
QWidget *MainForm();

// Here the application is minimized when its main form is.
bool IsMinimized();

// The user may write where all users' files go (root).
bool IsAdministrator();

// The picture `resource` (named without its suffix): the SVG where Qt
// can draw one, else the PNG the build made of it.
QString Artwork(const QString &resource);

// Asks for the application to be minimized once pending events are
// handled (the start-up wait or the event loop's first turn).
void PostMinimize();

} // namespace Application
