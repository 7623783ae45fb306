#include "platform/Application.h"

#include <QApplication>
#include <QImageReader>
#include <QPointer>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QPointer<QWidget> mainForm;
bool minimizePending = false;

void applyPendingMinimize()
{
    if (!minimizePending || !mainForm)
        return;
    minimizePending = false;
    mainForm->setWindowState(mainForm->windowState() | Qt::WindowMinimized);
}

void postApplyPendingMinimize()
{
    QMetaObject::invokeMethod(qApp, &applyPendingMinimize, Qt::QueuedConnection);
}

} // namespace

namespace Application {

void SetTitle(const QString &title)
{
    QApplication::setApplicationDisplayName(title);
}

QString Title()
{
    return QApplication::applicationDisplayName();
}

void SetMainForm(QWidget *form)
{
    mainForm = form;
    // A request handled while the main form was still being created
    // takes effect in the event loop's first turn.
    if (minimizePending)
        postApplyPendingMinimize();
}

QWidget *MainForm()
{
    return mainForm;
}

bool IsMinimized()
{
    return mainForm && (mainForm->windowState() & Qt::WindowMinimized);
}

bool IsAdministrator()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false; // elevation is the installer's to ask for
#endif
}

QString Artwork(const QString &resource)
{
    static const bool svg = QImageReader::supportedImageFormats().contains("svg");
    return resource + (svg ? QStringLiteral(".svg") : QStringLiteral(".png"));
}

void PostMinimize()
{
    minimizePending = true;
    postApplyPendingMinimize();
}

} // namespace Application
