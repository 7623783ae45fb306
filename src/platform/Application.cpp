#include "platform/Application.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget> mainForm;
}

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
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (mainForm)
                mainForm->setWindowState(mainForm->windowState() | Qt::WindowMinimized);
        },
        Qt::QueuedConnection);
}

} // namespace Application
