// Quillet: renames ICC profiles and writes the new name into their
// description.

#include "app/Quillet_main.h"
#include "app/Splash.h"
#include "platform/Application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Application::SetTitle(QStringLiteral("Quillet"));

    auto splash = std::make_unique<TSplashForm>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    const auto deadline = std::chrono::steady_clock::now() + MinSplashTime;
    TMainForm mainForm;
    Application::SetMainForm(&mainForm);
    ShowAfterSplash(std::move(splash), &mainForm, deadline);
    return QApplication::exec();
}
