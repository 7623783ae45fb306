#include "app/RenameWorkflow.h"

#include "text/AsciiView.h"
#include "text/StringHelpers.h"
#include "rename/DescriptionStatus.h"
#include "rename/ProfilePath.h"
#include "rename/RenameRequest.h"

void TRenameWorkflow::ResetRenamePanel()
{
    FProfileName.clear();
    m_controls.RenameLabel->SetCaption(RenamePrompt);
    m_controls.RenameEdit->SetShown(false);
    m_controls.RenameBtn->SetShown(false);
    m_textDescription = false;
    m_controls.AsciiNoteLabel->SetCaption({});
}

void TRenameWorkflow::ShellListView1AddFolder(const TShellFolder &folder, bool &canAdd)
{
    canAdd = IsProfilePath(folder.PathName());
}

void TRenameWorkflow::ShellListView1Change(TItemChange change)
{
    if (change != TItemChange::ctState)
        return;
    // The list's selection counts, not the item the event names.
    const std::optional<std::filesystem::path> selected = m_controls.ShellListView1->SelectedPath();
    const ProfilePathParts parts = selected ? SplitProfilePath(*selected) : ProfilePathParts{};
    FProfileExt = LowerStr(parts.extension);
    if (!IsProfileExtension(FProfileExt)) {
        ResetRenamePanel();
        return;
    }
    FProfilePath = *selected;
    FProfileName = parts.name;
    FProfileDir = parts.directory;
    m_controls.RenameLabel->SetCaption(FProfileDir + FProfileName);
    m_textDescription = ReadDescriptionStatus(FProfilePath).asciiPart.has_value();
    m_controls.RenameEdit->SetText(FProfileName);
    m_controls.RenameEdit->SetShown(true);
    m_controls.RenameBtn->SetShown(true);
    RenameEditChange();
}

void TRenameWorkflow::RenameEditChange()
{
    const std::u32string name = DecodeUtf8(NewProfileName(m_controls.RenameEdit->Text(), FProfileExt));
    const bool note = m_textDescription && !FProfileName.empty() && !IsAscii(name);
    m_controls.AsciiNoteLabel->SetCaption(note ? AsciiPartShows + AsciiView(name) : std::string());
}

void TRenameWorkflow::ShellTreeView1Change()
{
    ResetRenamePanel();
}

void TRenameWorkflow::RenameBtnClick()
{
    if (FProfileName.empty())
        return;
    const RenameResult result = RenameProfile(FProfilePath, m_controls.RenameEdit->Text(), m_users);
    switch (result.outcome) {
    case RenameOutcome::NothingToDo:
        return;
    case RenameOutcome::Refused:
        m_controls.ShowMessage(result.message, result.detail);
        return;
    case RenameOutcome::RenamedNotDescribed:
        m_controls.ShowMessage(result.message, result.detail);
        break;
    case RenameOutcome::Done:
    case RenameOutcome::AlreadyInStep:
        break;
    }
    if (!result.lostUses.empty()) {
        std::string lost;
        for (const std::string &use : result.lostUses)
            lost += (lost.empty() ? "" : "\n") + use;
        m_controls.ShowMessage(lost, {});
    }
    m_controls.ShellListView1->ClearSelection();
    ResetRenamePanel();
    m_controls.ShellListView1->Refresh();
    // The renamed file may sort far from where it was.
    m_controls.ShellListView1->ScrollTo(result.newPath);
}

void TRenameWorkflow::UseDescriptionAsName()
{
    if (FProfileName.empty())
        return;
    const DescriptionStatus status = ReadDescriptionStatus(FProfilePath);
    if (!status.readable) {
        m_controls.ShowMessage(status.reason, {});
        return;
    }
    m_controls.RenameEdit->SetText(NameFromDescription(status.description));
    RenameEditChange();
}
