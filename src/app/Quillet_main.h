#pragma once
// The main window: the folder tree, the profile list of the chosen folder,
// and the rename panel along the bottom.

#include "app/RenameWorkflow.h"
#include "platform/Application.h"
#include "platform/ShellListView.h"
#include "rename/ProfileRepair.h"

#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class TMainForm;
}

// The list's model column of the descriptions, the first added one.
inline constexpr int DescriptionColumnIndex = TShellListModel::FileColumnCount;

class TMainForm : public QWidget, public TRenameWorkflow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    void FormCreate();
    void FormClose();
    void CloseBtnClick();
    void AllowEditing(const TShellFolder &folder, bool &allowEdit);
    void BtnPanelResize();

    // Shows a folder, or a profile's folder with the profile selected;
    // false when there is no such file or folder.
    bool OpenPath(const QString &path);
    // The path the program was started with: opened, or else said in a
    // message once the window shows; the last folder stays.
    void OpenStartPath(const QString &path);
    // A first start's folder: the user's profile folder, else home.
    static QString FirstFolder();
    // What Alt+Enter shows of a profile below the file's properties.
    static TPropertySection ProfileProperties(const QString &path);

    // What is wrong with the selected profile, in the message box; and
    // its repair, to a copy beside it or in place.
    void VerifySelected();
    void RepairSelected(RepairWhere where);

    // Installs the selected profile for the user, or for all users; the
    // result goes to the message box.
    void InstallForMe();
    void InstallForAllUsers();
    // What installs for all users when the user is not root: the command
    // and its first arguments, the profile's path after them.
    QStringList SystemInstallCommand;
    std::function<bool()> IsAdministrator = &Application::IsAdministrator;
    // Where profiles are installed: the user's folder and the system's.
    std::filesystem::path UserFolder;
    std::filesystem::path SystemFolder;

    // The designed components.
    class TPanel *Panel1;
    class TShellTreeView *ShellTreeView1;
    class QSplitter *Splitter1;
    class TShellListView *ShellListView1;
    class TPanel *BtnPanel;
    class TLabel *RenameLabel;
    class TEdit *RenameEdit;
    class TBitBtn *CloseBtn;
    class TBitBtn *RenameBtn;
    class TLabel *AsciiNoteLabel;
    class TBitBtn *MyProfilesBtn;  // the folders profiles are installed to,
    class TBitBtn *AllProfilesBtn; // above the tree
    class TDescriptionColumn *DescriptionColumn; // of ShellListView1, at DescriptionColumnIndex

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createComponents();
    void createColumns();
    void wireHandlers();

    std::unique_ptr<Ui::TMainForm> m_ui;
    std::shared_ptr<ProfileUsers> m_profileUsers; // colord, asked when needed
    void refitForFrame();
    QSize m_fittedFrame{-1, -1}; // the frame the window was last fitted with
    QString m_startProblem; // said once the window shows
};
