#pragma once
// The main window's rename logic: which files are profiles, the selection
// record, and the rename panel's states. TMainForm inherits it and binds
// the controls; tests bind their own implementations.

#include "platform/Controls.h"
#include "rename/ProfileUsers.h"

#include <functional>
#include <string>

inline constexpr const char *RenamePrompt = "please select an ICC profile to rename";

struct TRenameControls {
    TLabelControl *RenameLabel = nullptr;
    TEditControl *RenameEdit = nullptr;
    TButtonControl *RenameBtn = nullptr;
    TFileListControl *ShellListView1 = nullptr;
    // Under the edit box: what readers of a v2 profile's ASCII part will
    // show for the typed name, when that is not the whole name.
    TLabelControl *AsciiNoteLabel = nullptr;
    std::function<void(const std::string &message, const std::string &detail)> ShowMessage;
};

class TRenameWorkflow {
public:
    void BindRenameControls(TRenameControls controls) { m_controls = std::move(controls); }
    // Those who use profiles by their identity (colord), kept across a
    // rename; none by default.
    void SetProfileUsers(ProfileUsers *users) { m_users = users; }

    void ResetRenamePanel();
    void ShellListView1AddFolder(const TShellFolder &folder, bool &canAdd);
    void ShellListView1Change(TItemChange change);
    void ShellTreeView1Change();
    void RenameBtnClick();
    void RenameEditChange();
    // Fills the edit box with the selected profile's description, as a
    // file name; the user still presses the button.
    void UseDescriptionAsName();

    // The selection record. FProfileName empty: no profile is selected.
    std::string FProfileDir;
    std::string FProfileName;
    std::string FProfileExt;  // lower-cased
    std::filesystem::path FProfilePath; // the selected file's real path on disk

private:
    TRenameControls m_controls;
    ProfileUsers *m_users = nullptr;
    bool m_textDescription = false; // the selected profile's description is v2
};
