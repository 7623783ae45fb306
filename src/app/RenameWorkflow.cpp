/*
 * Keeps the selected profile and decides what the panel shows for it. A selection fills the panel,
 * edits recompute the note below the box, and a rename goes through the runner and returns to
 * renamed(), which shows messages and, unless nothing changed, resets the panel and refreshes the
 * list. An empty selection name means that nothing is selected, and the other steps test for it.
 * bindControls must come first, since the control pointers are used unchecked.
 */
#include "app/RenameWorkflow.h"

#include "rename/DescriptionStatus.h"
#include "rename/ProfilePath.h"
#include "rename/RenameRequest.h"
#include "text/AsciiView.h"
#include "text/StringHelpers.h"

#include <algorithm>

bool RenameWorkflow::acceptsFile(const std::filesystem::path &path)
{
    return IsProfilePath(path);
}

// Clears the name alone; path and folder keep their old values, so test the name before using
// them.
void RenameWorkflow::resetPanel()
{
    m_selection.name.clear();
    m_controls.prompt->setCaption(Translated(RenamePrompt));
    m_controls.newName->setShown(false);
    m_controls.renameButton->setShown(false);
    m_textDescription = false;
    m_controls.asciiNote->setCaption({});
}

void RenameWorkflow::selectionChanged()
{
    const std::optional<std::filesystem::path> selected = m_controls.list->selectedPath();
    // With nothing selected the parts are default ones, and the extension test below has to turn
    // them down before *selected is read.
    const ProfilePathParts parts = selected ? SplitProfilePath(*selected) : ProfilePathParts{};
    m_selection.extension = LowerStr(parts.extension);
    if (!IsProfileExtension(m_selection.extension)) {
        resetPanel();
        return;
    }
    m_selection.path = *selected;
    m_selection.name = parts.name;
    m_selection.folder = parts.directory;
    m_controls.prompt->setCaption(m_selection.folder + m_selection.name);
    // Set before the text: the panel answers a text change with newNameEdited, which reads this
    // flag and the selection.
    m_textDescription = ReadDescriptionStatus(m_selection.path).sevenBitPart;
    m_controls.newName->setText(m_selection.name);
    m_controls.newName->setShown(true);
    m_controls.renameButton->setShown(true);
    // Called directly as well, because an edit box reports no change when the new text equals the
    // old, as with two profiles of the same name in different folders.
    newNameEdited();
}

void RenameWorkflow::newNameEdited()
{
    // The note judges the name NewProfileName makes of the text and the extension, not the raw
    // text.
    const std::u32string name = DecodeUtf8(NewProfileName(m_controls.newName->text(), m_selection.extension));
    std::string caption;
    if (m_textDescription && !m_selection.name.empty() && !IsAscii(name))
        caption = Formatted(Translated(AsciiPartShows), {AsciiView(name)});
    // Said before the rename: afterwards the devices have lost it.
    const std::filesystem::path folder = m_selection.path.parent_path().lexically_normal();
    // Folders are compared by spelling after normalising: /a/./color matches /a/color, but
    // symbolic links are not resolved.
    if (!m_selection.name.empty() &&
        std::any_of(m_knownByFileName.begin(), m_knownByFileName.end(),
                    [&](const std::filesystem::path &known) { return known.lexically_normal() == folder; }))
        caption += (caption.empty() ? "" : "\n") + Translated(renameText::KnownByFileName);
    m_controls.asciiNote->setCaption(caption);
}

void RenameWorkflow::rename()
{
    if (m_selection.name.empty() || m_renaming)
        return;
    // Off the window's thread: colord may take its time, a large profile
    // its own.
    auto work = [path = m_selection.path, text = m_controls.newName->text(), users = m_users] {
        // Works on copies taken on the window's thread, so later edits or selections do not reach
        // a running rename. The users object is only pointed at and must outlive the work.
        return RenameProfile(path, text, users);
    };
    // Ends the busy state first, so that the early returns in renamed() leave a usable panel. It
    // captures this, so the workflow must still exist when the runner calls it.
    auto done = [this](RenameResult result) {
        m_renaming = false;
        if (m_controls.setBusy)
            m_controls.setBusy(false);
        renamed(result);
    };
    // Set before the work starts: without a runner, done() runs inside this call, and setting the
    // flag afterwards would leave it on for good.
    m_renaming = true;
    if (m_controls.setBusy)
        m_controls.setBusy(true);
    if (m_runner)
        m_runner(std::move(work), std::move(done));
    else
        done(work());
}

void RenameWorkflow::renamed(const RenameResult &result)
{
    // Nothing to do and refused return early, leaving the selection and the typed name in place to
    // be corrected. The other outcomes go on to refresh the list, even where a message is shown
    // first.
    switch (result.outcome) {
    case RenameOutcome::NothingToDo:
        return;
    case RenameOutcome::Refused:
        m_controls.showMessage(result.message, result.detail);
        return;
    case RenameOutcome::RenamedNotDescribed:
        m_controls.showMessage(result.message, result.detail);
        break;
    case RenameOutcome::Done:
    case RenameOutcome::AlreadyInStep:
        break;
    }
    // What was carried along and what was not, in the command's words:
    // what needs the user first, what was done below it.
    const auto lines = [](const std::vector<std::string> &uses) {
        std::string text;
        for (const std::string &use : uses)
            text += (text.empty() ? "" : "\n") + use;
        return text;
    };
    if (!result.lostUses.empty())
        m_controls.showMessage(lines(result.lostUses), lines(result.carriedUses));
    else if (!result.carriedUses.empty())
        m_controls.showMessage(lines(result.carriedUses), {});
    m_controls.list->deselect();
    resetPanel();
    // Refreshed before scrolling, so that the list can hold the new path by then.
    m_controls.list->refresh();
    // The renamed file may sort far from where it was.
    m_controls.list->scrollToPath(result.newPath);
}

void RenameWorkflow::useDescriptionAsName()
{
    if (m_selection.name.empty())
        return;
    const DescriptionStatus status = ReadDescriptionStatus(m_selection.path);
    // On failure the edit box keeps its text.
    if (!status.readable) {
        m_controls.showMessage(status.reason, {});
        return;
    }
    m_controls.newName->setText(NameFromDescription(status.description));
    newNameEdited();
}
