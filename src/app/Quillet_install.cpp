// The main window's install actions: a profile into the user's folder or
// the one for all users.

#include "app/Quillet_main.h"

#include "app/DescriptionColumn.h"

#include "fs/PathText.h"
#include "locations/ProfileLocations.h"
#include "platform/MessageBox.h"
#include "rename/ProfileInstall.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// The message box's text for an install.
void reportInstall(const InstallResult &result)
{
    switch (result.outcome) {
    case InstallOutcome::Installed:
        ShowMessage("installed: " + PathToText(result.path), result.warning.value_or(""));
        break;
    case InstallOutcome::AlreadyInstalled:
        ShowMessage("already installed: " + PathToText(result.path));
        break;
    case InstallOutcome::Refused:
        ShowMessage(result.message, result.detail);
        break;
    }
}

} // namespace

void TMainForm::InstallForMe()
{
    if (!FProfileName.empty())
        reportInstall(InstallProfile(FProfilePath, UserFolder, DescriptionColumn->ProgramProfiles(), InstallFor::User));
}

void TMainForm::InstallForAllUsers()
{
    if (FProfileName.empty())
        return;
    if (IsAdministrator() || !InstallForEveryoneAsksForConsent()) {
        reportInstall(
            InstallProfile(FProfilePath, SystemFolder, DescriptionColumn->ProgramProfiles(), InstallFor::Everyone));
        return;
    }
    // The desktop asks for the administrator's password, the usual way;
    // the window goes on meanwhile.
    auto *install = new QProcess(this);
    install->setProgram(SystemInstallCommand.first());
    install->setArguments(SystemInstallCommand.mid(1) << QString::fromStdString(PathToText(FProfilePath)));
    connect(install, &QProcess::finished, this, [install] {
        const QString said = QString::fromUtf8(install->readAllStandardOutput() + install->readAllStandardError()).trimmed();
        ShowMessage(said.isEmpty() ? "could not install the profile! " + install->errorString().toStdString() : said.toStdString());
        install->deleteLater();
    });
    connect(install, &QProcess::errorOccurred, this, [this, install](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            // Most often the asking program is not installed at all.
            const std::string asker = QFileInfo(install->program()).fileName().toStdString();
            ShowMessage(CouldNotInstall, asker + " is not installed, so no password can be asked for: install " + asker +
                                             ", or run as root: quillet-rename --install --system \"" +
                                             PathToText(FProfilePath) + "\"");
            install->deleteLater();
        }
    });
    install->start();
}
