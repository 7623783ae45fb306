#include "app/RenameWorkflow.h"
#include "fs/PathText.h"
#include "rename/DescriptionStatus.h"
#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace {

// A path as the platform writes it, which is how the panel shows it.
std::string native(const std::string &path)
{
    return PathToText(TextToPath(path));
}

// In-memory implementations of the control interfaces; the list reads a
// real folder, offering each file to the workflow as the shell list does.
struct LabelStandIn : LabelControl {
    // Starts with a text of its own, so that a note expected to be empty passes only if the
    // workflow really wrote to it.
    std::string caption = "RenameLabel";
    void setCaption(const std::string &text) override { caption = text; }
};

struct EditStandIn : EditControl {
    // Tests set this directly or through setText(). Neither tells the workflow; that takes a call
    // to newNameEdited().
    std::string typed;
    bool shown = false;
    std::string text() const override { return typed; }
    void setText(const std::string &value) override { typed = value; }
    void setShown(bool value) override { shown = value; }
};

struct ButtonStandIn : ButtonControl {
    bool shown = false;
    void setShown(bool value) override { shown = value; }
};

struct FolderListStandIn : FileListControl {
    RenameWorkflow *workflow = nullptr;
    std::string folder;
    // The list's own selection, apart from the one the workflow keeps in selection(). A test sets
    // it first and then announces it with selectionChanged().
    std::optional<std::filesystem::path> selected;
    std::vector<std::string> items;
    // Counted, so that a test can tell one re-read from none or from two.
    int refreshes = 0;
    std::optional<std::filesystem::path> scrolledTo;

    std::optional<std::filesystem::path> selectedPath() const override { return selected; }
    void deselect() override { selected.reset(); }
    void scrollToPath(const std::filesystem::path &path) override { scrolledTo = path; }
    void refresh() override
    {
        ++refreshes;
        // Without this a second refresh would list the earlier names again beside the new ones.
        items.clear();
        // The iterator throws when the folder does not exist, so a panel over a made-up path such
        // as "/p" suits only tests that never refresh.
        for (const auto &entry : std::filesystem::directory_iterator(folder)) {
            // acceptsFile() judges by the path, so a folder named like a profile would otherwise
            // be listed.
            if (entry.is_directory())
                continue;
            if (RenameWorkflow::acceptsFile(entry.path()))
                items.push_back(entry.path().filename().string());
        }
        // The order of a directory iterator is unspecified; sorting makes the list the same on
        // each run.
        std::sort(items.begin(), items.end());
    }
};

// The workflow is given the addresses of this object's members and a callback that captures this,
// so a Panel must stay where it was built: a copy's workflow would drive the controls of the
// original.
struct Panel {
    RenameWorkflow workflow;
    LabelStandIn label;
    LabelStandIn asciiNote;
    EditStandIn edit;
    ButtonStandIn button;
    FolderListStandIn list;
    std::vector<std::string> messages;

    explicit Panel(const std::string &folder)
    {
        list.workflow = &workflow;
        list.folder = folder;
        workflow.bindControls(
            {&label, &edit, &button, &list, &asciiNote, [this](const std::string &message, const std::string &detail) {
                 // Message and detail become one string with a space between, so a case can state
                 // both in a single expected text.
                 messages.push_back(detail.empty() ? message : message + " " + detail); // as the command prints it
             }});
        // Comes after the binding, because the reset writes to the bound controls. It must not
        // refresh the list: a test below expects no refresh on a new panel.
        workflow.resetPanel();
    }

    // Stands for a click in the list; without a path, for a click that leaves nothing selected.
    // The list is changed before the workflow is told, since the workflow asks it for the selected
    // path.
    void select(const std::optional<std::string> &path)
    {
        list.selected.reset();
        if (path)
            list.selected = *path;
        workflow.selectionChanged();
    }
};

// ---- Selection -----------------------------------------------------------

TEST(Selection, OnlyIccAndIcmInAnyCaseAreProfiles)
{
    // None of these files exist, so the answer comes from the path alone. The last extension of
    // the last component decides: "Foo.icc.bak" is no profile, and neither is "Foo" inside
    // "dir.icc".
    for (const auto &[path, profile] : std::vector<std::pair<std::string, bool>>{
             {"/p/Foo.icc", true}, {"/p/Foo.ICM", true}, {"/p/Foo.IcC", true}, {"/p/Foo.txt", false},
             {"/p/Foo", false}, {"/p/Foo.icc.bak", false}, {"/p/dir.icc/Foo", false}, {"/p/Foo.iccx", false}}) {
        EXPECT_EQ(RenameWorkflow::acceptsFile(path), profile) << path;
    }
}

TEST(Selection, ProfileFillsThePanelWithoutItsExtension)
{
    Panel panel("/p");
    panel.select("/p/Foo.ICC");
    EXPECT_EQ(panel.label.caption, native("/p/Foo"));
    EXPECT_EQ(panel.edit.typed, "Foo");
    EXPECT_TRUE(panel.edit.shown);
    EXPECT_TRUE(panel.button.shown);
    EXPECT_EQ(panel.workflow.selection().folder, native("/p/"));
    EXPECT_EQ(panel.workflow.selection().name, "Foo");
    // The file selected is Foo.ICC; the extension is kept in lower case, while the folder above
    // keeps its trailing separator.
    EXPECT_EQ(panel.workflow.selection().extension, ".icc");
}

TEST(Selection, NonProfileOrNothingResetsThePanel)
{
    // A profile is selected first in each round, so that the panel has something to reset.
    for (const std::optional<std::string> &path : {std::optional<std::string>("/p/readme.txt"), std::optional<std::string>()}) {
        Panel panel("/p");
        panel.select("/p/Foo.icc");
        panel.select(path);
        EXPECT_EQ(panel.label.caption, RenamePrompt);
        EXPECT_FALSE(panel.edit.shown);
        EXPECT_FALSE(panel.button.shown);
        EXPECT_EQ(panel.workflow.selection().name, "");
    }
}

TEST(Selection, AnotherFolderResetsThePanel)
{
    Panel panel("/p");
    panel.select("/p/Foo.icc");
    // The list still holds its selection at this point; the workflow must drop its own all the
    // same.
    panel.workflow.folderChanged();
    EXPECT_EQ(panel.label.caption, RenamePrompt);
    EXPECT_FALSE(panel.edit.shown);
    EXPECT_EQ(panel.workflow.selection().name, "");
}

TEST(Selection, NoteShowsWhatV2ReadersWillShowOfTheTypedName)
{
    // Real files are needed here, because the note depends on the kind of description the selected
    // profile holds.
    TempDir dir;
    dir.write("v2.icc", SmallProfile("v2"));
    dir.write("v4.icc", ProfileBuilder().tag("desc", MultiLocalizedPayload({{"en", "US", u"v4"}})).build());
    Panel panel(dir.path());
    // Types a text and returns the note that follows from it. The call to newNameEdited() stands
    // for the edit field's change signal.
    const auto type = [&](const std::string &text) {
        panel.edit.setText(text);
        panel.workflow.newNameEdited();
        return panel.asciiNote.caption;
    };

    panel.select(dir.file("v2.icc"));
    EXPECT_EQ(panel.asciiNote.caption, "") << "the name as selected is ASCII";
    // The outer spaces are trimmed, the accented e becomes a plain one and the Chinese character
    // becomes a question mark, which gives "Cafe ?".
    EXPECT_EQ(type("  Caf\xC3\xA9 \xE4\xB8\xAD  "), Formatted(AsciiPartShows, {"Cafe ?"}));
    EXPECT_EQ(type("Cafe"), "");
    // Brings the note back, so that the reset after it has something to clear.
    type("Caf\xC3\xA9");
    panel.workflow.folderChanged();
    EXPECT_EQ(panel.asciiNote.caption, "") << "the panel was reset";

    panel.select(dir.file("v4.icc"));
    EXPECT_EQ(type("Caf\xC3\xA9"), "") << "v4 keeps the whole name";
}

// A profile where the system knows profiles by file name is renamed with
// that said first, beside the ASCII note where there is one.
TEST(Selection, NoteSaysWhereTheSystemKnowsProfilesByFileName)
{
    TempDir dir, other;
    dir.write("v2.icc", SmallProfile("v2"));
    other.write("elsewhere.icc", SmallProfile("elsewhere"));
    Panel panel(dir.path());
    // Only the first folder is registered; the profile in the other one shows at the end that the
    // note goes by folder.
    panel.workflow.setKnownByFileName({TextToPath(dir.path())});
    panel.select(dir.file("v2.icc"));
    EXPECT_EQ(panel.asciiNote.caption, renameText::KnownByFileName);
    panel.edit.setText("Caf\xC3\xA9");
    panel.workflow.newNameEdited();
    // Where both notes apply, the ASCII one takes the first line and the other follows after a
    // line break.
    EXPECT_EQ(panel.asciiNote.caption, Formatted(AsciiPartShows, {"Cafe"}) + "\n" + renameText::KnownByFileName);
    panel.select(other.file("elsewhere.icc"));
    EXPECT_EQ(panel.asciiNote.caption, "");
}

// ---- Rename --------------------------------------------------------------

struct RenameCase {
    const char *name;
    std::string selected;                        // the file selected in the list
    std::string editText;                        // what the user typed
    std::function<void(const TempDir &)> before; // after selecting, before pressing the button
    // Compared in order, so rows list names by byte value: upper case comes before lower, which
    // puts the name of many a's after "Upper.ICC".
    std::vector<std::string> filesAfter;         // the folder afterwards
    std::string message;                         // the one message shown, if any
    bool panelReset;                             // step 8 ran: selection cleared, prompt, list re-read
    std::string described = {};                  // file whose description must be its name
};

// GoogleTest prints a parameter with this operator, so a failure shows the row's name.
std::ostream &operator<<(std::ostream &out, const RenameCase &c) { return out << c.name; }

// With the five spaces typed after it this makes 255 characters, where the text is cut. Trimming
// leaves 250, and ".icc" brings the file name to 254, within the usual limit of 255 bytes.
const std::string longKept = std::string(250, 'a');

class RenameTest : public testing::TestWithParam<RenameCase> {};

TEST_P(RenameTest, OutcomeOnDiskAndInThePanel)
{
    const RenameCase &c = GetParam();
    TempDir dir;
    dir.write("Foo.icc", SmallProfile("Foo"));
    dir.write("Other.icc", SmallProfile("Other"));
    // Has the extension of a profile but not the contents, so the list offers it and the rename
    // must refuse it.
    dir.write("Junk.icc", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'});
    dir.write("Upper.ICC", SmallProfile("Upper"));
    const auto untouched = ReadFileBytes(dir.file("Other.icc"));

    Panel panel(dir.path());
    panel.list.refresh();
    panel.select(dir.file(c.selected));
    // Set after selecting, which fills the field with the current name and would overwrite it.
    panel.edit.typed = c.editText;
    if (c.before)
        c.before(dir);
    // The list was refreshed once above, so the checks count from here.
    const int refreshesBefore = panel.list.refreshes;

    panel.workflow.rename();

    EXPECT_EQ(dir.names(), c.filesAfter);
    EXPECT_EQ(panel.messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    if (c.panelReset) {
        EXPECT_EQ(panel.label.caption, RenamePrompt);
        EXPECT_FALSE(panel.edit.shown);
        EXPECT_FALSE(panel.button.shown);
        EXPECT_FALSE(panel.list.selected);
        EXPECT_EQ(panel.list.refreshes, refreshesBefore + 1);
        EXPECT_EQ(panel.list.items.size(), std::count_if(c.filesAfter.begin(), c.filesAfter.end(),
                                                         [](const std::string &n) { return n != "notes.txt"; }));
    } else {
        // Nothing was renamed, so the panel stays as it was, with the selection and the edit field
        // still there for another try.
        EXPECT_NE(panel.label.caption, RenamePrompt);
        EXPECT_TRUE(panel.edit.shown);
        EXPECT_TRUE(panel.list.selected);
        EXPECT_EQ(panel.list.refreshes, refreshesBefore);
    }
    // The expected description is the file name up to its last dot: "Bar.icc" must be described as
    // "Bar".
    if (!c.described.empty())
        EXPECT_EQ(DescriptionOf(ReadFileBytes(dir.file(c.described))),
                  c.described.substr(0, c.described.rfind('.')));
    if (std::filesystem::exists(dir.file("Other.icc")))
        EXPECT_EQ(ReadFileBytes(dir.file("Other.icc")), untouched);
}

const std::vector<std::string> allFour = {"Foo.icc", "Junk.icc", "Other.icc", "Upper.ICC"};

// An unchanged folder does not mean a refusal: typing "Foo" for Foo.icc succeeds and resets the
// panel, while "Junk" for Junk.icc is refused. A rename needs write permission only on the folder,
// so the read-only row shows that the file's own mode counts too.
INSTANTIATE_TEST_SUITE_P(Cases, RenameTest, testing::Values(
    RenameCase{"rename works", "Foo.icc", "Bar", nullptr,
               {"Bar.icc", "Junk.icc", "Other.icc", "Upper.ICC"}, "", true, "Bar.icc"},
    RenameCase{"existing target", "Foo.icc", "Other", nullptr, allFour,
               "could not rename the file! a file of that name exists already", false},
    RenameCase{"read-only file", "Foo.icc", "Bar",
               [](const TempDir &d) { ::chmod(d.file("Foo.icc").c_str(), 0444); },
               allFour, "file is not writeable!", false},
    RenameCase{"deleted behind the window's back", "Foo.icc", "Bar",
               [](const TempDir &d) { std::filesystem::remove(d.file("Foo.icc")); },
               {"Junk.icc", "Other.icc", "Upper.ICC"}, "file not found!", false},
    // What the rewrite would refuse is known before anything is renamed.
    RenameCase{"profile extension on something else", "Junk.icc", "Bar", nullptr, allFour, "no ICC/ICM file!", false},
    RenameCase{"unchanged name of something else", "Junk.icc", "Junk", nullptr, allFour, "no ICC/ICM file!", false},
    RenameCase{"spaces only do nothing", "Foo.icc", "    ", nullptr, allFour, "", false},
    RenameCase{"unchanged name rewrites the description", "Foo.icc", "Foo", nullptr, allFour, "", true, "Foo.icc"},
    RenameCase{"surrounding spaces are trimmed", "Foo.icc", "  Bar  ", nullptr,
               {"Bar.icc", "Junk.icc", "Other.icc", "Upper.ICC"}, "", true, "Bar.icc"},
    RenameCase{"non-ascii name", "Foo.icc", "Gr\xC3\xBCn", nullptr,
               {"Gr\xC3\xBCn.icc", "Junk.icc", "Other.icc", "Upper.ICC"}, "", true, "Gr\xC3\xBCn.icc"},
    // Only the first 255 characters count: the b's after them are dropped,
    // the spaces before them trimmed.
    RenameCase{"300 characters typed", "Foo.icc", longKept + "     " + std::string(45, 'b'), nullptr,
               {"Junk.icc", "Other.icc", "Upper.ICC", longKept + ".icc"}, "", true, longKept + ".icc"},
    RenameCase{"name with a slash", "Foo.icc", "../Bar", nullptr, allFour, "invalid file name!", false},
    RenameCase{"name that is a folder", "Foo.icc", "..", nullptr, allFour, "invalid file name!", false},
    // On a case-sensitive disk the real name is found, and the new file
    // gets the lower-cased extension.
    RenameCase{"upper-case extension", "Upper.ICC", "Bar", nullptr,
               {"Bar.icc", "Foo.icc", "Junk.icc", "Other.icc"}, "", true, "Bar.icc"},
    RenameCase{"upper-case extension, unchanged name", "Upper.ICC", "Upper", nullptr,
               {"Foo.icc", "Junk.icc", "Other.icc", "Upper.icc"}, "", true, "Upper.icc"}),
    RowName());

TEST(Rename, NothingHappensWithoutASelection)
{
    TempDir dir;
    dir.write("Foo.icc", SmallProfile("Foo"));
    Panel panel(dir.path());
    // A name is typed, so that the missing selection is the only reason for nothing to happen.
    panel.edit.typed = "Bar";
    panel.workflow.rename();
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Foo.icc"});
    EXPECT_TRUE(panel.messages.empty());
    EXPECT_EQ(panel.list.refreshes, 0);
}

} // namespace
