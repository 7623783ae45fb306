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
QString entry(const QWidget *window, const char *suffix)
{
    return window->objectName() + QLatin1String(suffix);
}

int readInteger(const UserSettings &key, const QString &ident, int defaultValue)
{
    bool ok = false;
    const int value = key.value(Section, ident, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

int placementState(const QWidget *window)
{
    const Qt::WindowStates states = window->windowState();
    // The main window minimized is the application minimized: 10 plus the
    // window's own state, as the application's window would report it.
    if (window == Application::mainWindow())
        return (states & Qt::WindowMaximized ? 2 : 0) + (Application::isMinimized() ? 10 : 0);
    if (states & Qt::WindowMinimized)
        return 1;
    return states & Qt::WindowMaximized ? 2 : 0;
}

} // namespace

std::string placementKeyPath()
{
    return "Software\\Ostvan\\" + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

void saveWindowPlacement(QWidget *window, const std::string &extraText)
{
    UserSettings key(QString::fromStdString(placementKeyPath()));
    const int state = placementState(window);
    key.setValue(Section, entry(window, "_S"), QString::number(state));
    // Bounds only from a normal window, so that the last normal placement
    // survives a run that ended minimized or maximized.
    if (state == 0) {
        key.setValue(Section, entry(window, "_W"), QString::number(window->width()));
        key.setValue(Section, entry(window, "_H"), QString::number(window->height()));
        key.setValue(Section, entry(window, "_T"), QString::number(window->y()));
        key.setValue(Section, entry(window, "_L"), QString::number(window->x()));
    }
    key.setValue(Section, entry(window, "_A"), QString::fromStdString(extraText));
}

std::string loadWindowPlacement(QWidget *window, std::optional<QSize> screen)
{
    const UserSettings key(QString::fromStdString(placementKeyPath()));
    const int state = readInteger(key, entry(window, "_S"), 0);
    if (state >= 10)
        Application::postMinimize();

    const QSize screenSize = screen ? *screen : QGuiApplication::primaryScreen()->size();
    const int width = readInteger(key, entry(window, "_W"), window->width());
    const int height = readInteger(key, entry(window, "_H"), window->height());
    const int top = std::min(screenSize.height() - ScreenMargin, readInteger(key, entry(window, "_T"), window->y()));
    const int left = std::min(screenSize.width() - ScreenMargin, readInteger(key, entry(window, "_L"), window->x()));
    window->resize(width, height);
    window->move(left, top);

    switch (state % 10) {
    case 1: window->setWindowState(Qt::WindowMinimized); break;
    case 2: window->setWindowState(Qt::WindowMaximized); break;
    default: window->setWindowState(Qt::WindowNoState); break;
    }
    return key.value(Section, entry(window, "_A"), QString()).toStdString();
}

void fitWindowToScreen(QWidget *window, std::optional<QRect> available)
{
    QRect area;
    if (available) {
        area = *available;
    } else {
        const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    // The frame's margins, once the window manager has given it one.
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize most = area.size() - frame;
    // The size asked for, not the one reported: a shown window's resize
    // takes effect only when the window system has done it.
    const QSize fitted = window->size().boundedTo(most);
    if (fitted != window->size())
        window->resize(fitted);
    // Past the right or bottom edge it comes back to it; partly off the
    // left or the top it stays, as the stored placement may want.
    const QSize outer = fitted + frame;
    int left = std::min(window->x(), area.right() + 1 - outer.width());
    int top = std::min(window->y(), area.bottom() + 1 - outer.height());
    if (left + outer.width() <= area.left())
        left = area.left();
    if (top + outer.height() <= area.top())
        top = area.top();
    if (QPoint(left, top) != window->pos())
        window->move(left, top);
}

void saveColumnLayout(QWidget *window, const QHeaderView *columns)
{
    UserSettings key(QString::fromStdString(placementKeyPath()));
    key.setValue(Section, entry(window, "_Columns"), QString::fromLatin1(columns->saveState().toBase64()));
}

void loadColumnLayout(QWidget *window, QHeaderView *columns)
{
    const UserSettings key(QString::fromStdString(placementKeyPath()));
    const QString stored = key.value(Section, entry(window, "_Columns"), QString());
    if (!stored.isEmpty())
        columns->restoreState(QByteArray::fromBase64(stored.toLatin1()));
}
