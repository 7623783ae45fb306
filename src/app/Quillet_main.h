#pragma once
// The main window: the folder tree, the profile list of the chosen folder,
// and the rename panel along the bottom.

#include "app/RenameWorkflow.h"

#include <QWidget>

#include <chrono>
#include <memory>

namespace Ui {
class TMainForm;
}

// How long the main window's creation holds the start-up window on screen.
inline constexpr std::chrono::milliseconds MinSplashTime{2000};

class TMainForm : public QWidget, public TRenameWorkflow {
    Q_OBJECT
public:
    // Tests pass a shorter wait than the start-up window's.
    explicit TMainForm(std::chrono::milliseconds minSplashTime = MinSplashTime, QWidget *parent = nullptr);
    ~TMainForm() override;

    void FormCreate();
    void FormClose();
    void CloseBtnClick();
    void AllowEditing(const TShellFolder &folder, bool &allowEdit);
    void BtnPanelResize();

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
    class TDescriptionColumn *DescriptionColumn; // of ShellListView1

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createComponents();
    void wireHandlers();
    void waitForSplash(std::chrono::steady_clock::time_point deadline);

    std::unique_ptr<Ui::TMainForm> m_ui;
    std::chrono::milliseconds m_minSplashTime;
};
