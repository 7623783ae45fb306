#include "platform/WindowPlacement.h"

#include "platform/Application.h"
#include "platform/UserSettings.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("WinSize");

// Keeps a window's top-left corner on the screen by at least this much.
constexpr int ScreenMargin = 40;

// A window's entries carry its objectName, as Qt's own saved states do.
QString entry(const QWidget *form, const char *suffix)
{
    return form->objectName() + QLatin1String(suffix);
}

int readInteger(const UserSettings &key, const QString &ident, int defaultValue)
{
    bool ok = false;
    const int value = key.value(Section, ident, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

int placementState(const QWidget *form)
{
    const Qt::WindowStates states = form->windowState();
    // The main form minimized is the application minimized: 10 plus the
    // form's own state, as the application's window would report it.
    if (form == Application::MainForm())
        return (states & Qt::WindowMaximized ? 2 : 0) + (Application::IsMinimized() ? 10 : 0);
    if (states & Qt::WindowMinimized)
        return 1;
    return states & Qt::WindowMaximized ? 2 : 0;
}

} // namespace

std::string PlacementKeyPath()
{
    return "Software\\Ostvan\\" + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

void SaveWindowPlacement(QWidget *form, const std::string &extraText)
{
    UserSettings key(QString::fromStdString(PlacementKeyPath()));
    const int state = placementState(form);
    key.setValue(Section, entry(form, "_S"), QString::number(state));
    // Bounds only from a normal window, so that the last normal placement
    // survives a run that ended minimized or maximized.
    if (state == 0) {
        key.setValue(Section, entry(form, "_W"), QString::number(form->width()));
        key.setValue(Section, entry(form, "_H"), QString::number(form->height()));
        key.setValue(Section, entry(form, "_T"), QString::number(form->y()));
        key.setValue(Section, entry(form, "_L"), QString::number(form->x()));
    }
    key.setValue(Section, entry(form, "_A"), QString::fromStdString(extraText));
}

std::string LoadWindowPlacement(QWidget *form, std::optional<QSize> screen)
{
    const UserSettings key(QString::fromStdString(PlacementKeyPath()));
    const int state = readInteger(key, entry(form, "_S"), 0);
    if (state >= 10)
        Application::PostMinimize();

    const QSize screenSize = screen ? *screen : QGuiApplication::primaryScreen()->size();
    const int width = readInteger(key, entry(form, "_W"), form->width());
    const int height = readInteger(key, entry(form, "_H"), form->height());
    const int top = std::min(screenSize.height() - ScreenMargin, readInteger(key, entry(form, "_T"), form->y()));
    const int left = std::min(screenSize.width() - ScreenMargin, readInteger(key, entry(form, "_L"), form->x()));
    form->resize(width, height);
    form->move(left, top);

    switch (state % 10) {
    case 1: form->setWindowState(Qt::WindowMinimized); break;
    case 2: form->setWindowState(Qt::WindowMaximized); break;
    default: form->setWindowState(Qt::WindowNoState); break;
    }
    return key.value(Section, entry(form, "_A"), QString()).toStdString();
}

void FitWindowToScreen(QWidget *form, std::optional<QRect> available)
{
    QRect area;
    if (available) {
        area = *available;
    } else {
        const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    // The frame's margins, once the window manager has given it one.
    const QSize frame = form->frameGeometry().size() - form->size();
    const QSize most = area.size() - frame;
    // The size asked for, not the one reported: a shown window's resize
    // takes effect only when the window system has done it.
    const QSize fitted = form->size().boundedTo(most);
    if (fitted != form->size())
        form->resize(fitted);
    // Past the right or bottom edge it comes back to it; partly off the
    // left or the top it stays, as the stored placement may want.
    const QSize outer = fitted + frame;
    int left = std::min(form->x(), area.right() + 1 - outer.width());
    int top = std::min(form->y(), area.bottom() + 1 - outer.height());
    if (left + outer.width() <= area.left())
        left = area.left();
    if (top + outer.height() <= area.top())
        top = area.top();
    if (QPoint(left, top) != form->pos())
        form->move(left, top);
}

void SaveColumnLayout(QWidget *form, const QHeaderView *columns)
{
    UserSettings key(QString::fromStdString(PlacementKeyPath()));
    key.setValue(Section, entry(form, "_Columns"), QString::fromLatin1(columns->saveState().toBase64()));
}

void LoadColumnLayout(QWidget *form, QHeaderView *columns)
{
    const UserSettings key(QString::fromStdString(PlacementKeyPath()));
    const QString stored = key.value(Section, entry(form, "_Columns"), QString());
    if (!stored.isEmpty())
        columns->restoreState(QByteArray::fromBase64(stored.toLatin1()));
}
