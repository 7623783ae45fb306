#pragma once
// The strip along the bottom of the main window: what to rename, the new
// name, the button that renames, and exit. Its logic is RenameWorkflow's;
// the panel lays out the widgets and binds them.

#include "app/RenameWorkflow.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class RenamePanel : public QWidget {
    Q_OBJECT
public:
    // `list` is the list the profile is selected in.
    RenamePanel(FileListControl *list, QWidget *parent = nullptr);
    ~RenamePanel() override;

    RenameWorkflow &workflow() { return m_workflow; }
    const ProfileSelection &selection() const { return m_workflow.selection(); }

    QLabel *prompt() const { return m_prompt; }
    QLineEdit *newNameEdit() const { return m_newName; }
    QPushButton *renameButton() const { return m_renameButton; }
    QLabel *asciiNote() const { return m_asciiNote; }
    QPushButton *exitButton() const { return m_exitButton; }

signals:
    void exitRequested();

private:
    void createWidgets();
    void layOut();
    void bindWorkflow(FileListControl *list);

    QLabel *m_prompt;
    QLineEdit *m_newName;
    QPushButton *m_renameButton;
    QLabel *m_asciiNote;
    QPushButton *m_exitButton;
    struct Bindings;
    std::unique_ptr<Bindings> m_bindings;
    RenameWorkflow m_workflow;
};
