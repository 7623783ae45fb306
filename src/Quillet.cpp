// Quillet: renames ICC profiles and writes the new name into their
// description.

#include "app/MainWindow.h"
#include "app/ProfileReadings.h"
#include "app/SplashScreen.h"
#include "platform/Application.h"
#include "platform/CachedGrooveStyle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>

#include <cstdio>

namespace {

// --help and --version answer before any window, without a display.
QString startPath(int argc, char *argv[])
{
    QCoreApplication probe(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));
    Application::installTranslations(QLocale::system(), QStringLiteral(":/translations"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("main", "Renames ICC colour profiles and writes the new name into their description."));
    parser.addHelpOption();
    parser.addVersionOption();
    // A name no longer than the options', which set the column's width.
    parser.addPositionalArgument(QStringLiteral("path"),
                                 QCoreApplication::translate("main", "A folder to show, or a profile to select in its folder."),
                                 QStringLiteral("[PROFILE-OR-FOLDER]"));
    parser.process(probe);
    const QStringList paths = parser.positionalArguments();
    if (paths.size() > 1)
        parser.showHelp(64);
    return paths.isEmpty() ? QString() : paths.first();
}

// Qt aborts with advice about reinstalling when it finds no display;
// the program says what is missing instead.
bool hasDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// The program, from its arguments to its end.
int run(int argc, char *argv[])
{
    ProfileReadings::reserveOpenFiles();
    const QString path = startPath(argc, argv);
    if (!hasDisplay()) {
        std::fputs("quillet: there is no display to show the window on (no X11 or Wayland session): "
                   "start it on the desktop, or use quillet-rename in a terminal\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    CachedGrooveStyle::install();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillet"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ostvan.Quillet"));
    Application::installTranslations(QLocale::system(), QStringLiteral(":/translations"));

    auto splash = std::make_unique<SplashScreen>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    const auto deadline = std::chrono::steady_clock::now() + MinSplashTime;
    MainWindow window;
    if (!path.isEmpty())
        window.openStartPath(path);
    Application::setMainWindow(&window);
    ShowAfterSplash(std::move(splash), &window, deadline);
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    Q_INIT_RESOURCE(translations); // a static library's resources
    try {
        return run(argc, argv);
    } catch (const std::exception &error) {
        // The last resort: said, never a silent abort.
        std::fprintf(stderr, "quillet: stopped by an unexpected error: %s\n", error.what());
        return 70;
    }
}
