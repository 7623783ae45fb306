#pragma once
// The main window: the folder tree, the profile list of the chosen folder,
// and the rename panel along the bottom.

#include "app/RenamePanel.h"
#include "platform/Application.h"
#include "platform/FileList.h"
#include "platform/QtWorkPool.h"
#include "platform/WorkIndicator.h"
#include "rename/ProfileInstall.h"
#include "rename/ProfileRepair.h"

#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

namespace Ui {
class MainWindow;
}

class DescriptionColumn;
class ProfileReadings;
class FolderTree;
class QAction;
class QPushButton;
class QSplitter;

// The list's model column of the descriptions, the first added one.
inline constexpr int DescriptionColumnIndex = FileListModel::FileColumnCount;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Shows a folder, or a profile's folder with the profile selected;
    // false when there is no such file or folder.
    bool openPath(const QString &path);
    // The path the program was started with: opened, or else said in a
    // message once the window shows; the last folder stays.
    void openStartPath(const QString &path);
    // A first start's folder: the user's profile folder, else home.
    static QString firstFolder();
    // What Alt+Enter shows of a profile below the file's properties.
    static PropertySection profileProperties(const QString &path);

    // What is wrong with the selected profile, in the message box; and
    // its repair, to a copy beside it or in place.
    void verifySelected();
    void repairSelected(RepairWhere where);

    // Installs the selected profile for the user, or for all users; the
    // result goes to the message box.
    void installForMe();
    void installForAllUsers();
    // Where profiles are installed: the user's folder and the system's.
    void setInstallFolders(std::filesystem::path forMe, std::filesystem::path forEveryone);
    const std::filesystem::path &userFolder() const { return m_userFolder; }
    const std::filesystem::path &systemFolder() const { return m_systemFolder; }
    // What installs for all users when the user is not root: the command
    // and its first arguments, the profile's path after them.
    void setSystemInstallCommand(QStringList command) { m_systemInstallCommand = std::move(command); }
    void setAdministratorCheck(std::function<bool()> isAdministrator) { m_isAdministrator = std::move(isAdministrator); }

    FolderTree *folderTree() const;
    FileListView *profileList() const;
    RenamePanel *renamePanel() const { return m_renamePanel; }
    QSplitter *splitter() const;
    QPushButton *myProfilesButton() const;
    QPushButton *allProfilesButton() const;
    DescriptionColumn *descriptionColumn() const { return m_descriptionColumn; }
    ProfileReadings *readings() const { return m_readings; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createWidgets();
    void createColumns();
    void createItemActions();
    void createMenuBar();
    void offerInstalls();
    void connectWidgets();
    void restorePlacement();
    void savePlacement();
    void refitForFrame();
    void openInstallFolder(const std::filesystem::path &folder);
    void leaveGoneFolder(QString folder);
    void install(const std::filesystem::path &folder, InstallFor audience);
    static void reportVerified(const std::string &name, const std::vector<Finding> &findings, const std::string &failure);
    void reportRepaired(const RepairResult &result);

    // `work` on the window's pool, then `done` with its result on the GUI
    // thread, unless the window is gone by then; `doing` says what runs.
    template <class Work, class Done>
    void inBackground(const QString &doing, Work work, Done done);

    // The one pool of the window's work: made the program's before the
    // widgets that share work out to it, gone after their work.
    QtWorkPool m_workers;
    fsys::UsingWorkers m_usingWorkers{m_workers};
    std::unique_ptr<Ui::MainWindow> m_ui;
    RenamePanel *m_renamePanel = nullptr;
    ProfileReadings *m_readings = nullptr;
    DescriptionColumn *m_descriptionColumn = nullptr;
    std::shared_ptr<ProfileUsers> m_profileUsers; // colord, asked when needed, and programs' settings
    std::filesystem::path m_userFolder;
    std::filesystem::path m_systemFolder;
    QAction *m_installForMe = nullptr, *m_installForAllUsers = nullptr;
    QStringList m_systemInstallCommand;
    std::function<bool()> m_isAdministrator = &Application::isAdministrator;
    QSize m_fittedFrame{-1, -1}; // the frame the window was last fitted with
    QString m_startProblem; // said once the window shows
    fsys::TaskGroup m_background{m_workers}; // renames, verifies, repairs, installs: waited for first
    WorkIndicator *m_working = nullptr;      // which of those run, in the menu bar
};

template <class Work, class Done>
void MainWindow::inBackground(const QString &doing, Work work, Done done)
{
    // The window says it is busy while anything runs for it, and what.
    setCursor(Qt::BusyCursor);
    const int job = m_working->begin(doing);
    m_background.start([this, job, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            this,
            [this, job, done = std::move(done), result = std::move(result)]() mutable {
                m_working->end(job);
                if (!m_working->busy())
                    unsetCursor();
                done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}
