// The main window's install actions: a profile into the user's folder or
// the one for all users.

#include "app/MainWindow.h"

#include "app/ProfileReadings.h"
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
        showMessage(MainWindow::tr("installed: %1").arg(QString::fromStdString(PathToText(result.path))).toStdString(),
                    result.warning.value_or(""));
        break;
    case InstallOutcome::AlreadyInstalled:
        showMessage(
            MainWindow::tr("already installed: %1").arg(QString::fromStdString(PathToText(result.path))).toStdString());
        break;
    case InstallOutcome::Refused:
        showMessage(result.message, result.detail);
        break;
    }
}

} // namespace

// On a worker, as reading is: the folder is read for a copy, and the
// profile copied and compared. The result comes back to the window, and
// the installed copy into the catalogue.
void MainWindow::install(const std::filesystem::path &folder, InstallFor audience)
{
    const ProfileSelection &selected = m_renamePanel->selection();
    if (selected.name.empty())
        return;
    inBackground(
        tr("installing %1...").arg(QString::fromStdString(PathToText(selected.path.filename()))),
        [profile = selected.path, folder, audience, readings = m_readings] {
            const InstallResult result = InstallProfile(profile, folder, readings->catalogue(), audience);
            if (result.outcome != InstallOutcome::Refused)
                readings->catalogue().read(result.path);
            return result;
        },
        [](const InstallResult &result) { reportInstall(result); });
}

void MainWindow::installForMe()
{
    install(m_userFolder, InstallFor::User);
}

void MainWindow::installForAllUsers()
{
    const ProfileSelection selected = m_renamePanel->selection();
    if (selected.name.empty())
        return;
    if (m_isAdministrator() || !InstallForEveryoneAsksForConsent()) {
        install(m_systemFolder, InstallFor::Everyone);
        return;
    }
    // The desktop asks for the administrator's password, the usual way;
    // the window goes on meanwhile.
    auto *install = new QProcess(this);
    install->setProgram(m_systemInstallCommand.first());
    install->setArguments(m_systemInstallCommand.mid(1) << QString::fromStdString(PathToText(selected.path)));
    connect(install, &QProcess::finished, this, [install] {
        const QString said = QString::fromUtf8(install->readAllStandardOutput() + install->readAllStandardError()).trimmed();
        showMessage(said.isEmpty() ? CouldNotInstall + (" " + install->errorString().toStdString()) : said.toStdString());
        install->deleteLater();
    });
    connect(install, &QProcess::errorOccurred, this, [install, selected](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            // Most often the asking program is not installed at all.
            const QString asker = QFileInfo(install->program()).fileName();
            showMessage(CouldNotInstall, MainWindow::tr("%1 is not installed, so no password can be asked for: install "
                                                        "%1, or run as root: quillet-rename --install --system \"%2\"")
                                             .arg(asker, QString::fromStdString(PathToText(selected.path)))
                                             .toStdString());
            install->deleteLater();
        }
    });
    install->start();
}
