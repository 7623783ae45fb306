#include "platform/Application.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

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

void PostMinimize()
{
    minimizePending = true;
    postApplyPendingMinimize();
}

} // namespace Application
