#pragma once
// The rename panel's logic: which files are profiles, the selected one,
// and what the panel shows for it. RenamePanel binds its widgets; tests
// bind stand-ins.

#include "platform/Controls.h"
#include "rename/RenameRequest.h"
#include "rename/ProfileUsers.h"
#include "text/Translatable.h"

#include <functional>
#include <string>

inline constexpr const char *RenamePrompt = TRANSLATABLE("messages", "please select an ICC profile to rename");

struct RenameControls {
    LabelControl *prompt = nullptr;
    EditControl *newName = nullptr;
    ButtonControl *renameButton = nullptr;
    FileListControl *list = nullptr;
    // Under the edit box: what readers of a v2 profile's ASCII part will
    // show for the typed name, when that is not the whole name.
    LabelControl *asciiNote = nullptr;
    std::function<void(const std::string &message, const std::string &detail)> showMessage;
    // While a rename runs: the panel takes no second one (optional).
    std::function<void(bool busy)> setBusy = {};
};

// The selected profile; `name` empty when none is.
struct ProfileSelection {
    std::string folder;
    std::string name;
    std::string extension; // lower-cased
    std::filesystem::path path; // the file's real path on disk
};

class RenameWorkflow {
public:
    void bindControls(RenameControls controls) { m_controls = std::move(controls); }
    // Those who use profiles by their identity (colord), kept across a
    // rename; none by default. Asked from the runner's thread.
    void setProfileUsers(ProfileUsers *users) { m_users = users; }
    // Folders whose profiles the system knows by file name (Windows'
    // colour directory): a profile there is renamed with a word first.
    void setKnownByFileName(std::vector<std::filesystem::path> folders) { m_knownByFileName = std::move(folders); }
    // How a rename's work runs: `work` on some thread, then `done` with its
    // result back on this one. At once where none is set (the tests).
    using Runner = std::function<void(std::function<RenameResult()> work, std::function<void(RenameResult)> done)>;
    void setRunner(Runner runner) { m_runner = std::move(runner); }

    // Whether the list shows the file at all.
    static bool acceptsFile(const std::filesystem::path &path);

    void resetPanel();
    void selectionChanged();
    void folderChanged() { resetPanel(); }
    void newNameEdited();
    void rename();
    // Fills the edit box with the selected profile's description, as a
    // file name; the user still presses the button.
    void useDescriptionAsName();

    const ProfileSelection &selection() const { return m_selection; }

private:
    void renamed(const RenameResult &result);

    RenameControls m_controls;
    ProfileUsers *m_users = nullptr;
    Runner m_runner;
    bool m_renaming = false;
    ProfileSelection m_selection;
    bool m_textDescription = false; // the selected profile's description is v2
    std::vector<std::filesystem::path> m_knownByFileName;
};
