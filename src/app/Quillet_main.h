#pragma once
// The main window: the folder tree, the profile list of the chosen folder,
// and the rename panel along the bottom.

#include "app/RenameWorkflow.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TMainForm;
}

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

    std::unique_ptr<Ui::TMainForm> m_ui;
};
