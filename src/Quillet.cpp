// Quillet: renames ICC profiles and writes the new name into their
// description.

#include "app/Quillet_main.h"
#include "app/Splash.h"
#include "platform/Application.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

// --help and --version answer before any window, without a display.
QString startPath(int argc, char *argv[])
{
    QCoreApplication probe(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renames ICC colour profiles and writes the new name into their description."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("profile-or-folder"),
                                 QStringLiteral("A folder to show, or a profile to select in its folder."),
                                 QStringLiteral("[PROFILE-OR-FOLDER]"));
    parser.process(probe);
    const QStringList paths = parser.positionalArguments();
    if (paths.size() > 1)
        parser.showHelp(64);
    return paths.isEmpty() ? QString() : paths.first();
}

} // namespace

int main(int argc, char *argv[])
{
    const QString path = startPath(argc, argv);
    QApplication app(argc, argv);
    Application::SetTitle(QStringLiteral("Quillet"));

    auto splash = std::make_unique<TSplashForm>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    const auto deadline = std::chrono::steady_clock::now() + MinSplashTime;
    TMainForm mainForm;
    if (!path.isEmpty() && !mainForm.OpenPath(path))
        std::fprintf(stderr, "quillet: %s: no such file or folder\n", qPrintable(path));
    Application::SetMainForm(&mainForm);
    ShowAfterSplash(std::move(splash), &mainForm, deadline);
    return QApplication::exec();
}
