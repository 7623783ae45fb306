/*
 * Drives the main window through its own widgets and checks what it shows, what it says and what
 * it leaves on disk. For each test init makes fresh settings, a temporary folder with three
 * profiles and a new window, and collects messages in m_messages in place of a message box.
 * Listing, reading descriptions and renaming run off the GUI thread, so the helpers wait for them
 * with the event loop turning. Menus and modal dialogs hold up the call that opens them, so a test
 * queues a timer beforehand that acts on them and closes them.
 */
#include "app/DescriptionColumn.h"
#include "app/MainWindow.h"
#include "fs/PathText.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/FileList.h"
#include "platform/FolderTree.h"
#include "platform/WorkIndicator.h"
#include "text/UserError.h"
#include "rename/DescriptionCollisions.h"
#include "rename/DescriptionStatus.h"
#include "rename/ProfileInstall.h"
#include "locations/ProfileLocations.h"
#include "support/TestProfiles.h"
#include "support/TestSettings.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QDir>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QStandardPaths>
#include <QScrollArea>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <memory>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

// A QVERIFY that fails here returns from this helper alone: the test is marked as failed, but the
// caller runs on.
void writeFile(const QString &path, const Bytes &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
}

Bytes readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing result shows up in the caller's
    // comparison.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

} // namespace

// Stands in for the desktop's default application.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // In the order of the calls, so that a test can tell which key or click opened which file.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this by its name, as a string, which is why it has to be a slot.
    void open(const QUrl &url) { opened << url; }
};

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    // Replaced by init for each test; the assignment deletes the previous folder from the disk.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<MainWindow> m_form;
    // Filled by the handler that init installs. Tests that act more than once clear it in between,
    // so that a comparison sees the last step alone.
    std::vector<std::string> m_messages;

    // In the platform's form, as the window shows paths.
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_folder->filePath(name)); }
    // In Qt's form, as the tree and the list take and give them.
    QString file(const QString &name) const { return m_folder->filePath(name); }

    // The list is read on a worker: what it shows once that is done.
    bool waitListed() const
    {
        // qWaitFor keeps the event loop turning, which the worker's result needs to arrive; after
        // five seconds it gives up and returns false.
        return QTest::qWaitFor([&] { return !m_form->profileList()->fileModel()->isListing(); });
    }

    // Relies on the model counting as listing from the moment refresh() returns; otherwise the
    // wait would pass at once on the old rows.
    void refreshList() const
    {
        m_form->profileList()->refresh();
        QVERIFY(waitListed());
    }

    QStringList listed() const
    {
        // Should the wait run out, the rows of before are returned, and the caller's comparison
        // shows them.
        waitListed();
        QStringList names;
        const FileListModel *model = m_form->profileList()->fileModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->rowAt(row).name;
        return names;
    }

    // The folders the tree shows in the one it has current, or in the
    // one above it.
    QStringList folderRows(bool above = false) const
    {
        // Reads the model as it is now, without waiting. The tree fills in the background, so
        // callers poll this until the names they expect are there.
        QStringList names;
        const QAbstractItemModel *folders = m_form->folderTree()->model();
        QModelIndex at = m_form->folderTree()->currentIndex();
        if (above)
            at = at.parent();
        for (int row = 0; row < folders->rowCount(at); ++row)
            names << folders->index(row, 0, at).data().toString();
        return names;
    }

    // Finds the row by name, since its number depends on what else is listed, and makes it
    // current, which fills the rename panel. A name that is not listed fails here, but the calling
    // test goes on.
    void select(const QString &name)
    {
        const int row = static_cast<int>(listed().indexOf(name));
        QVERIFY2(row >= 0, qPrintable(name + " is not listed"));
        m_form->profileList()->setCurrentIndex(m_form->profileList()->fileModel()->index(row, 0));
    }

    // Presses the rename button and waits for the rename, which runs on
    // the window's pool, to end.
    void pressRename() const
    {
        QPushButton *button = m_form->renamePanel()->renameButton();
        QTest::mouseClick(button, Qt::LeftButton);
        // The button is disabled while the rename runs, so its return marks the end; the polling
        // lets the worker's result through to the window.
        QTRY_VERIFY(button->isEnabled());
    }

    // Waits for `count` messages: verify, repair and install end on the
    // window's pool.
    bool waitMessages(std::size_t count) const
    {
        // At least this many, not exactly: a test that cares for the number compares it
        // afterwards.
        return QTest::qWaitFor([&] { return m_messages.size() >= count; });
    }

    void typeNewName(const QString &name)
    {
        // Selecting a profile puts its name into the box, so that goes first. Key presses rather
        // than setText(), which would not count as the user's editing.
        m_form->renamePanel()->newNameEdit()->selectAll();
        QTest::keyClick(m_form->renamePanel()->newNameEdit(), Qt::Key_Delete);
        QTest::keyClicks(m_form->renamePanel()->newNameEdit(), name);
    }

    // What the Description column shows once the worker has read it.
    QVariant descriptionData(const QString &name, int role) const
    {
        const FileListModel *model = m_form->profileList()->fileModel();
        const int row = static_cast<int>(listed().indexOf(name));
        // The two failures answer with texts of their own, so that the output of a comparison
        // tells them from an empty description.
        if (row < 0)
            return QStringLiteral("<not listed>");
        // The file's own columns come first, so their count is the index of the Description
        // column.
        const QModelIndex cell = model->index(row, FileListModel::FileColumnCount);
        // Asked for its effect: the first request for a cell starts the read, and the answer to it
        // may still be empty.
        model->data(cell, role);
        if (!QTest::qWaitFor([&] { return !m_form->descriptionColumn()->reading(); }))
            return QStringLiteral("<still reading>");
        // Asked again, now that nothing is being read, for the value the test compares.
        return model->data(cell, role);
    }

    // The panel as it is with no profile selected. isHidden() looks at what the panel itself hid,
    // so this also works before the window is shown, when isVisible() would be false for
    // everything.
    void expectPanelReset()
    {
        QCOMPARE(m_form->renamePanel()->prompt()->text(), QString(RenamePrompt));
        QVERIFY(m_form->renamePanel()->newNameEdit()->isHidden());
        QVERIFY(m_form->renamePanel()->renameButton()->isHidden());
    }

    // Where the panel's parts are, as the designed window has them: the
    // panel along the bottom, the prompt above the edit box, then the
    // rename button, exit at the far right, the note under the edit box;
    // all inside the window, none over another, each as large as it needs.
    void expectPanelLaidOut()
    {
        RenamePanel *panel = m_form->renamePanel();
        // Rectangles are carried over to the window's coordinates, as those of widgets with
        // different parents could not be compared.
        const auto inWindow = [&](const QWidget *part) { return QRect(part->mapTo(m_form.get(), QPoint(0, 0)), part->size()); };
        const QRect window = m_form->rect();
        const QRect whole = inWindow(panel);
        QVERIFY(window.contains(whole));
        // Flush with the window's bottom edge and as wide as the window, at whatever size the test
        // has given it.
        QCOMPARE(whole.bottom(), window.bottom());
        QCOMPARE(whole.width(), window.width());
        QVERIFY(inWindow(m_form->splitter()).bottom() < whole.top());
        const QRect prompt = inWindow(panel->prompt());
        const QRect edit = inWindow(panel->newNameEdit());
        const QRect rename = inWindow(panel->renameButton());
        const QRect exit = inWindow(panel->exitButton());
        const QRect note = inWindow(panel->asciiNote());
        // The message holds position and size of the part that sticks out, since the loop alone
        // would not tell which one it was.
        for (const QRect &part : {prompt, edit, rename, exit, note})
            QVERIFY2(whole.contains(part), qPrintable(QString("%1,%2 %3x%4").arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height())));
        // From here each pair is compared by its facing edges: a part above must end before the
        // one below begins, and likewise from left to right.
        QVERIFY(prompt.bottom() < edit.top());
        QVERIFY(edit.right() < rename.left());
        QVERIFY(rename.right() < exit.left());
        QVERIFY(edit.bottom() < note.top());
        // The exit button may keep a margin of up to 24 pixels from the panel's right edge.
        QVERIFY(whole.right() - exit.right() <= 24);
        for (QWidget *part : std::initializer_list<QWidget *>{panel->newNameEdit(), panel->renameButton(), panel->exitButton()})
            QVERIFY(part->height() >= part->sizeHint().height());
        QVERIFY(panel->renameButton()->width() >= panel->renameButton()->sizeHint().width());
        QVERIFY(panel->exitButton()->width() >= panel->exitButton()->sizeHint().width());
        // Room for twelve characters of average width in the font in use, so the demand grows with
        // a larger font.
        QVERIFY(panel->newNameEdit()->width() >= panel->newNameEdit()->fontMetrics().averageCharWidth() * 12);
    }

private slots:
    void initTestCase()
    {
        QGuiApplication::setApplicationDisplayName("Quillet");
        // As the program starts in an English session: the plurals too.
        Q_INIT_RESOURCE(translations);
        // The texts compared below hold counts such as "3 errors, 2 warnings", whose plural forms
        // come from the English catalogue.
        Application::installTranslations(QLocale(QLocale::English), QStringLiteral(":/translations"));
    }

    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        // Before the window is made, as it looks up the last folder in the settings when it
        // starts.
        UseFreshSettings(m_config->path());
        // The cache and the configuration, too, point into the temporary folder, so that a test
        // leaves the user's own alone.
        qputenv("XDG_CACHE_HOME", (m_config->path() + "/cache").toLocal8Bit());
        // Programs' settings of each test's own.
#ifdef Q_OS_WIN
        qputenv("LOCALAPPDATA", QDir::toNativeSeparators(m_config->path() + "/config").toLocal8Bit());
        qputenv("APPDATA", QDir::toNativeSeparators(m_config->path() + "/config").toLocal8Bit());
#else
        qputenv("XDG_CONFIG_HOME", (m_config->path() + "/config").toLocal8Bit());
#endif
        m_folder = std::make_unique<QTemporaryDir>();
        // Three profiles whose extensions differ in case, all of which are listed. The text file,
        // the file without an extension and the folder named like a profile must not be.
        writeFile(path("Foo.icc"), SmallProfile("Foo"));
        writeFile(path("Other.ICM"), SmallProfile("Other"));
        writeFile(path("Mixed.IcC"), SmallProfile("Mixed"));
        writeFile(path("readme.txt"), {'h', 'i'});
        writeFile(path("noextension"), {'h', 'i'});
        QDir(m_folder->path()).mkdir("folder.icc");
        m_messages.clear();
        // Stands in for the modal box, which would hold up the test until someone pressed OK.
        // Message and detail are joined by a space, the form the comparisons below use.
        setMessageHandler([this](const std::string &message, const std::string &detail) {
            m_messages.push_back(detail.empty() ? message : message + " " + detail);
        });

        m_form = std::make_unique<MainWindow>();
        // Starts a listing and returns before it is done; tests that need the rows get them
        // through listed(), which waits.
        m_form->folderTree()->setPath(m_folder->path());
    }

    void cleanup()
    {
        setMessageHandler({});
        // The window goes before the next init removes the folder it is showing.
        m_form.reset();
        // One test takes the right to write away, and Windows does not delete a read-only file
        // with its folder. Where the file was renamed meanwhile, the call merely fails.
        QFile::setPermissions(path("Foo.icc"), QFile::ReadOwner | QFile::WriteOwner);
    }

    void designedComponents()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Quillet"));
        QCOMPARE(m_form->size(), QSize(709, 619));
        QCOMPARE(m_form->pos(), QPoint(269, 110));
        QCOMPARE(m_form->renamePanel()->exitButton()->text(), QStringLiteral("exit"));
        QCOMPARE(m_form->renamePanel()->renameButton()->text(), QStringLiteral("rename ICC profile"));
        m_form->show();
        // Layouts are worked out late; activating the window's gives the splitter its real sizes
        // before they are compared.
        m_form->layout()->activate();
        QCOMPARE(m_form->splitter()->sizes().first(), 260);
        QVERIFY(!m_form->renamePanel()->exitButton()->icon().isNull());
        QVERIFY(!m_form->renamePanel()->renameButton()->icon().isNull());
        expectPanelReset();
        // Screen readers announce a control by its accessible name, so one without a name would be
        // silent there. The object name in the message says which it was.
        for (QWidget *control : std::initializer_list<QWidget *>{m_form->folderTree(), m_form->profileList(),
                                                                 m_form->renamePanel()->newNameEdit(), m_form->renamePanel()->exitButton(), m_form->renamePanel()->renameButton()})
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }

    void listShowsOnlyProfilesSortedByName()
    {
        // The order is by name and not by extension, whatever the case of the letters.
        QCOMPARE(listed(), (QStringList{"Foo.icc", "Mixed.IcC", "Other.ICM"}));
        const QHeaderView *header = m_form->profileList()->header();
        // The rows stay in the order of their names: a header that takes no clicks offers no
        // other.
        QVERIFY(!header->sectionsClickable());
        QStringList columns;
        // The model counts hidden columns as well, so the list below holds Version, Class and
        // Colour space, which the header does not show at first.
        for (int c = 0; c < m_form->profileList()->fileModel()->columnCount(); ++c)
            columns << m_form->profileList()->fileModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(columns, (QStringList{"Name", "Size", "Type", "Date Modified", "Description", "Version", "Class", "Colour space"}));
    }

    // As a file manager sorts, in the user's language: numbers by their
    // value, letters of either case alike; in the C locale, which has no
    // collation of its own, letters of either case alike still.
    void listSortsNamesAsTheLocaleCollates_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("sorted");
        // Numbers count as wholes here, 1 then 9 then 10, and the capital P of "Profile 9" plays
        // no part.
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << QStringList{"A.icc", "b.icc", "profile 1.icc", "Profile 9.icc", "profile 10.icc"};
        // Character by character, '1' comes before '9', so "profile 10" goes ahead of "Profile 9".
        QTest::newRow("C") << QLocale::c()
                           << QStringList{"A.icc", "b.icc", "profile 1.icc", "profile 10.icc", "Profile 9.icc"};
    }

    void listSortsNamesAsTheLocaleCollates()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, sorted);
        // A QLocale made without arguments is a copy of the default in force, taken here before it
        // is changed.
        const QLocale before;
        QLocale::setDefault(locale);
        // A guard, because a failing check returns from the test at once and would leave the
        // locale set for the tests after it.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        // A folder of its own, as the three profiles from init would be listed among these.
        QVERIFY(QDir(m_folder->path()).mkdir("numbers"));
        // Written in neither of the expected orders, so that the order of creation cannot pass for
        // sorting.
        for (const QString &name : {"profile 10.icc", "Profile 9.icc", "b.icc", "profile 1.icc", "A.icc"})
            writeFile(path("numbers/" + name), SmallProfile("x"));
        m_form->folderTree()->setPath(path("numbers"));
        QTRY_COMPARE(listed(), sorted);
    }

    void selectingAProfileFillsThePanel()
    {
        select("Mixed.IcC");
        // The prompt holds the full path without the extension, in the platform's notation.
        QCOMPARE(m_form->renamePanel()->prompt()->text(), path("Mixed"));
        QCOMPARE(m_form->renamePanel()->newNameEdit()->text(), QStringLiteral("Mixed"));
        QVERIFY(!m_form->renamePanel()->newNameEdit()->isHidden());
        QVERIFY(!m_form->renamePanel()->renameButton()->isHidden());
        // The file is called Mixed.IcC: the selection holds its extension in lower case.
        QCOMPARE(m_form->renamePanel()->selection().extension, std::string(".icc"));
    }

    void renameThroughTheButton()
    {
        select("Foo.icc");
        typeNewName("Bar");
        pressRename();

        QVERIFY(QFile::exists(path("Bar.icc")));
        QVERIFY(!QFile::exists(path("Foo.icc")));
        // The rename goes into the file as well: the description inside it becomes the new name.
        QCOMPARE(DescriptionOf(readFile(path("Bar.icc"))), std::string("Bar"));
        // A rename that went well and carried nothing else along says nothing.
        QVERIFY(m_messages.empty());
        expectPanelReset();
        // The selection is dropped with the old name, so a second press cannot rename the file
        // again by accident.
        QVERIFY(!m_form->profileList()->selectedPath());
        QCOMPARE(listed(), (QStringList{"Bar.icc", "Mixed.IcC", "Other.ICM"}));
    }

    // A program's setting follows the rename; the tooltip says who names
    // the profile, and the message after the rename what was carried
    // along, in the command's words.
    void renameCarriesProgramsSettingsAlong()
    {
        // In the configuration folder that init pointed the environment at, where the window looks
        // for Krita's settings.
        const QString kritarc = m_config->path() + "/config/kritarc";
        QVERIFY(QDir().mkpath(m_config->path() + "/config"));
        // Two keys, of which one names the profile: the other has to come through the rename byte
        // for byte.
        const std::string before = "monitorProfile=Foo\nprinterProfile=Other\n";
        writeFile(kritarc, Bytes(before.begin(), before.end()));
        // The tooltip names the program that uses the profile before anything is renamed, so a
        // user can know what the rename will touch.
        QVERIFY(descriptionData("Foo.icc", Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("named by: Krita (monitor profile)")));
        select("Foo.icc");
        typeNewName("Bar");
        pressRename();
        QVERIFY(waitMessages(1));
        // The whole list is compared, so a second message at this point would fail the test as
        // well.
        QCOMPARE(m_messages, (std::vector<std::string>{"Krita (monitor profile) in " +
                                                       QDir::toNativeSeparators(kritarc).toStdString() +
                                                       " now names the renamed profile."}));
        const std::string after = "monitorProfile=Bar\nprinterProfile=Other\n";
        QCOMPARE(readFile(kritarc), Bytes(after.begin(), after.end()));
    }

    // Run by tests/links/colord_test.py, which starts a private colord
    // with a display that has the profile, and checks it afterwards.
    void renameKeepsColordsAssignments()
    {
        const QString profile = qEnvironmentVariable("QUILLET_COLORD_PROFILE");
        if (profile.isEmpty())
            QSKIP("needs a private colord: tests/links/colord_test.py runs it");
        // The profile lies outside the test's own folder; openPath shows its folder and selects it
        // once that is listed.
        QVERIFY(m_form->openPath(profile));
        QVERIFY(descriptionData(QFileInfo(profile).fileName(), Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("used by: display DELL U2720Q (default)")));
        typeNewName(qEnvironmentVariable("QUILLET_COLORD_NEW_NAME"));
        pressRename();
        // Compared with an empty list instead of asking empty(), so that a failure prints what was
        // said.
        QCOMPARE(m_messages, std::vector<std::string>{});
    }

    // As after "my profiles" or `quillet FOLDER`: expanded to, selected
    // and in view, a dot-folder on the way included.
    void theTreeRevealsTheFolderShown()
    {
        QDir(m_folder->path()).mkpath(".local/share/icc/deep/er");
        // A second dot-folder beside the one on the way: it must stay out of the tree when .local
        // is let in.
        QDir(m_folder->path()).mkdir(".clutter");
        // Sixty folders side by side are more than the tree shows at once, so the folder has to be
        // scrolled to.
        for (int i = 0; i < 60; ++i)
            QDir(m_folder->path()).mkdir(QStringLiteral("sibling %1").arg(i, 2, 10, QChar('0')));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const QString shown = file(".local/share/icc/deep/er");
        QVERIFY(m_form->openPath(shown));
        FolderTree *tree = m_form->folderTree();
        QCOMPARE(tree->path(), shown);
        // Polled, since rows that arrive later may still push the current one out of view.
        QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
        QVERIFY(tree->isExpanded(tree->currentIndex().parent()));

        // Other dot-folders stay out of the way unless asked for.
        const auto childNames = [&] {
            QStringList names;
            QModelIndex folder = tree->currentIndex();
            // The fifth parent is the test's own folder, whose children are the names wanted.
            for (int up = 0; up < 5; ++up) // er, deep, icc, share, .local
                folder = folder.parent();
            for (int row = 0; row < tree->model()->rowCount(folder); ++row)
                names << tree->model()->index(row, 0, folder).data().toString();
            return names;
        };
        // A dot-folder that leads to the current folder is shown even while hidden folders are
        // off.
        QVERIFY(childNames().contains(".local"));
        QVERIFY(!childNames().contains(".clutter"));
        tree->setFocus();
        // Ctrl+H switches hidden folders on; the rows follow in the background, hence the polling
        // after it.
        QTest::keyClick(tree, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(tree->showsHiddenFolders());
        QTRY_VERIFY(childNames().contains(".clutter"));
    }

    void nameAndDescriptionGrowWithTheWindow()
    {
        QHeaderView *columns = m_form->profileList()->header();
        // Both widths together: how the two columns share the room is left open, what they gain
        // between them is not.
        const auto grown = [&] {
            return columns->sectionSize(FileListModel::NameColumn) + columns->sectionSize(DescriptionColumnIndex);
        };
        // At the designed size the columns keep their designed widths.
        const int designed = grown();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QCOMPARE(grown(), designed);
        // Wide enough, the two take the rest, and follow the window.
        const auto shownWidth = [&] {
            // The sum over the columns shown. When it equals the viewport's width, there is
            // neither a gap at the right nor anything to scroll to.
            int width = 0;
            for (int column = 0; column < columns->count(); ++column)
                width += columns->isSectionHidden(column) ? 0 : columns->sectionSize(column);
            return width;
        };
        m_form->resize(m_form->width() + 500, m_form->height());
        QTRY_COMPARE(shownWidth(), m_form->profileList()->viewport()->width());
        QVERIFY(grown() > designed);
        const int wide = grown();
        m_form->resize(m_form->width() + 100, m_form->height());
        // All of the 100 added pixels go to the two columns, none to the others.
        QTRY_COMPARE(grown(), wide + 100);
        // Narrowed again, never below what they were designed with.
        m_form->resize(m_form->width() - 900, m_form->height());
        // Now 500 + 100 - 900 = -300 against the start, so the window is narrower than designed,
        // yet the two columns are back at their designed widths and no less.
        QTRY_COMPARE(grown(), designed);
    }

    void aColumnSwitchedOnAppearsNextToTheDescription()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QHeaderView *columns = m_form->profileList()->header();
        // The profile's facts follow the description in the model, Version first.
        const int version = DescriptionColumnIndex + 1;
        // Hidden to begin with, or the test would prove nothing.
        QVERIFY(columns->isSectionHidden(version));
        const QStringList entries = chooseFromMenu(
            [&] {
                // Sent straight to the header's viewport, so that the test does not depend on a
                // right click being turned into this event.
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                        columns->viewport()->mapToGlobal(QPoint(5, 5)));
                QApplication::sendEvent(columns->viewport(), &event);
            },
            "Version");
        QVERIFY(entries.contains("Version"));
        QVERIFY(!columns->isSectionHidden(version));
        // Visual positions, which the user sees; the logical index alone would not say where the
        // column stands.
        QCOMPARE(columns->visualIndex(version), columns->visualIndex(DescriptionColumnIndex) + 1);
        const int left = columns->sectionViewportPosition(version);
        // The column's left edge and 20 pixels more must lie in view, so that the user notices
        // what the menu entry did.
        QVERIFY(left >= 0 && left + 20 < m_form->profileList()->viewport()->width());
    }

    // The focus shows as a frame in the highlight colour, where it is only.
    void theFocusIsClearlyVisible()
    {
        m_form->show();
        // Keyboard focus is given in an active window, so being shown is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // One pixel in from the left edge at half height lies on the frame, away from rows and
        // headers.
        const auto edgeColour = [](QWidget *view) {
            const QImage image = view->grab().toImage();
            return image.pixelColor(1, image.height() / 2);
        };
        // From the active group of the palette: an inactive window may have a highlight of another
        // colour.
        const QColor highlight = m_form->palette().color(QPalette::Active, QPalette::Highlight);
        QWidget *list = m_form->profileList(), *tree = m_form->folderTree();
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(edgeColour(list), highlight);
        // Checked in both directions, as a frame drawn around both views would say nothing.
        QVERIFY(edgeColour(tree) != highlight);
        tree->setFocus();
        QTRY_VERIFY(tree->hasFocus());
        QCOMPARE(edgeColour(tree), highlight);
        QVERIFY(edgeColour(list) != highlight);
    }

    void theRenamedFileIsScrolledIntoView()
    {
        // "Middle" sorts between Foo and Zebra, so the rename moves the file from the first row
        // past eighty others to the last.
        for (int i = 0; i < 80; ++i)
            writeFile(path(QStringLiteral("Middle %1.icc").arg(i, 2, 10, QChar('0'))), SmallProfile("x"));
        refreshList();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        select("Foo.icc");
        typeNewName("Zebra");
        pressRename();
        QVERIFY(waitListed());
        const FileListModel *model = m_form->profileList()->fileModel();
        // rowOf takes the path in Qt's form, as file() gives it.
        const QModelIndex renamed = model->index(model->rowOf(file("Zebra.icc")), 0);
        QVERIFY(renamed.isValid());
        QVERIFY(m_form->profileList()->viewport()->rect().contains(m_form->profileList()->visualRect(renamed)));
        // The file is scrolled to without being selected, and the panel is as empty as after other
        // renames.
        QVERIFY(!m_form->profileList()->selectedPath());
        expectPanelReset();
    }

    void aProfileRewrittenInPlaceShowsItsNewDescription()
    {
        // The old text is read first, so that the new one below can come from a second read alone.
        QCOMPARE(descriptionData("Foo.icc", Qt::DisplayRole).toString(), QStringLiteral("Foo"));
        // In place, as cp or another program's save does it: no folder event.
        writeFile(path("Foo.icc"), SmallProfile("Rewritten elsewhere"));
        const FileListModel *model = m_form->profileList()->fileModel();
        // The model is asked directly and no refresh is called: the change has to be noticed
        // without help, within a second and a half.
        QTRY_COMPARE_WITH_TIMEOUT(
            model->data(model->index(model->rowOf(file("Foo.icc")), DescriptionColumnIndex), Qt::DisplayRole).toString(),
            QStringLiteral("Rewritten elsewhere"), 1500);
    }

    void descriptionColumnMarksProfilesThatDrifted()
    {
        // File name and description disagree here, which is what the column is meant to point out.
        writeFile(path("Drift.icc"), SmallProfile("Old name"));
        writeFile(path("Junk.icc"), {'j', 'u', 'n', 'k'});
        refreshList();

        QCOMPARE(descriptionData("Foo.icc", Qt::DisplayRole).toString(), QStringLiteral("Foo"));
        // Name and description agree, so there is neither an icon nor a tooltip: a mark has to
        // mean something.
        QVERIFY(descriptionData("Foo.icc", Qt::DecorationRole).isNull());
        QVERIFY(descriptionData("Foo.icc", Qt::ToolTipRole).isNull());

        QCOMPARE(descriptionData("Drift.icc", Qt::DisplayRole).toString(), QStringLiteral("Old name"));
        QVERIFY(!descriptionData("Drift.icc", Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(descriptionData("Drift.icc", Qt::ToolTipRole).toString(), QString(DescriptionDiffers));
        // The same words once more for screen readers, which cannot tell anything from the icon.
        QCOMPARE(descriptionData("Drift.icc", Qt::AccessibleDescriptionRole).toString(), QString(DescriptionDiffers));

        // The cell of an unreadable file stays empty; the reason goes to the tooltip.
        QCOMPARE(descriptionData("Junk.icc", Qt::DisplayRole).toString(), QString());
        // Marked, with the reason: it would otherwise pass for a profile.
        QCOMPARE(descriptionData("Junk.icc", Qt::ToolTipRole).toString(),
                 QStringLiteral("not a readable profile: no ICC/ICM file!"));
        QVERIFY(!descriptionData("Junk.icc", Qt::DecorationRole).value<QIcon>().isNull());
    }

    void v2NamesBeyondAsciiShowWhatAsciiReadersGet()
    {
        select("Foo.icc");
        typeNewName("Caf");
        m_form->renamePanel()->newNameEdit()->insert(QStringLiteral("\u00E9")); // beyond what key clicks can type
        // Said while the name is being typed: the é falls back to a plain e in the ASCII part, so
        // such readers get "Cafe".
        QCOMPARE(m_form->renamePanel()->asciiNote()->text(), QString(AsciiPartShows).arg("Cafe"));
        pressRename();
        // The note belongs to the name being typed and goes with it.
        QVERIFY(m_form->renamePanel()->asciiNote()->text().isEmpty());

        const QString name = QStringLiteral("Caf\u00E9.icc");
        QCOMPARE(descriptionData(name, Qt::DisplayRole).toString(), QStringLiteral("Caf\u00E9"));
        // No icon, though there is a tooltip: name and description agree, and the ASCII form is
        // mere information.
        QVERIFY(descriptionData(name, Qt::DecorationRole).isNull());
        QCOMPARE(descriptionData(name, Qt::ToolTipRole).toString(), QString(AsciiPartShows).arg("Cafe"));
        QCOMPARE(descriptionData(name, Qt::AccessibleDescriptionRole).toString(), QString(AsciiPartShows).arg("Cafe"));
    }

    // Nothing in the window opens it for a blocking read.
    void aFifoNamedLikeAProfileNeverBlocks()
    {
#ifdef Q_OS_WIN
        QSKIP("FIFOs are POSIX");
#else
        // Opening a FIFO to read waits until something opens it to write, and nothing here does,
        // so a plain open would hang the worker or the window.
        QVERIFY(::mkfifo(qPrintable(path("x.icc")), 0644) == 0);
#endif
        refreshList();
        QCOMPARE(descriptionData("x.icc", Qt::ToolTipRole).toString(),
                 QStringLiteral("not a readable profile: could not read the file: not a regular file!"));
        // It is listed, as its extension fits, and can be selected; the refusal comes with the
        // rename.
        select("x.icc");
        pressRename();
        // The name is unchanged at this point, so the message can come from the kind of file
        // alone.
        QCOMPARE(m_messages, (std::vector<std::string>{"file is not writeable! not a regular file"}));
        QVERIFY(QFileInfo::exists(path("x.icc")));
    }

    void renameShowsTheNewDescription()
    {
        writeFile(path("Drift.icc"), SmallProfile("Old name"));
        refreshList();
        QCOMPARE(descriptionData("Drift.icc", Qt::DisplayRole).toString(), QStringLiteral("Old name"));
        select("Drift.icc");
        // Pressing the button without typing leaves the file name and rewrites the description to
        // match it.
        pressRename(); // the unchanged name
        QCOMPARE(descriptionData("Drift.icc", Qt::DisplayRole).toString(), QStringLiteral("Drift"));
        // With the description put right, the mark is gone after the next read, without a refresh
        // from the test.
        QVERIFY(descriptionData("Drift.icc", Qt::ToolTipRole).isNull());
    }

    // Programs list profiles by description: the column marks those they
    // would confuse, here or in the folders they read (a temporary home's
    // profile folder stands in for them; on Windows the colour directory,
    // which the test leaves as it found it).
    void descriptionColumnMarksProfilesProgramsWouldConfuse()
    {
#ifdef Q_OS_WIN
        const QString installed = QString::fromStdString(PathToText(ProfileLocationsHere().read.front().folder)) +
                                  "\\quillet-test-installed.icc";
        // Removes the installed file on every way out of the test, a failing check included.
        const auto leaveAsFound = qScopeGuard([&] { QFile::remove(installed); });
#else
        const QByteArray home = qgetenv("HOME");
        QTemporaryDir otherHome;
        QVERIFY(QDir(otherHome.path()).mkpath(".local/share/icc"));
        const QString installed = otherHome.path() + "/.local/share/icc/installed.icc";
        // The user's data folder is the home's, not the tests' own.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", otherHome.path().toUtf8());
        // Were the variable still set, it would take precedence over HOME and the temporary home
        // would not be looked at.
        qunsetenv("XDG_DATA_HOME");
        const auto restoreHome = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_DATA_HOME", dataHome);
        });
#endif
        // Dup.icc in the folder shown and the installed profile both describe themselves as
        // "Shared".
        writeFile(installed, ProfileBuilder().tag("desc", TextDescriptionPayload("Shared")).build());
        writeFile(path("Dup.icc"), SmallProfile("Shared"));
        // A clash inside the folder shown: Twin.icc carries the description of Foo.icc.
        writeFile(path("Twin.icc"), SmallProfile("Foo"));
        // A single space, which has to count as no description at all.
        writeFile(path("Blank.icc"), SmallProfile(" "));
        // A window made after the environment was changed; the one from init started with the old
        // home.
        m_form = std::make_unique<MainWindow>();
        m_form->folderTree()->setPath(m_folder->path());
        // The programs' folders are read in the background, and until then the clash with the
        // installed file is unknown.
        QTRY_VERIFY(m_form->descriptionColumn()->programFoldersRead());

        const QString same = SameDescription;
        // Two findings on lines of their own: the description differs from the file name, and
        // another file has the same one.
        QCOMPARE(descriptionData("Dup.icc", Qt::ToolTipRole).toString(), DescriptionDiffers + QString('\n') + same + installed);
        QCOMPARE(descriptionData("Twin.icc", Qt::AccessibleDescriptionRole).toString(),
                 DescriptionDiffers + QString('\n') + same + path("Foo.icc"));
        // A clash is told at both files, but this one matches its own name, so the line about that
        // is missing.
        QCOMPARE(descriptionData("Foo.icc", Qt::ToolTipRole).toString(), same + path("Twin.icc"));
        QVERIFY(!descriptionData("Foo.icc", Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(descriptionData("Blank.icc", Qt::ToolTipRole).toString(),
                 DescriptionDiffers + QString('\n') + EmptyDescription);
        // A profile without a clash stays unmarked in the midst of those that have one.
        QVERIFY(descriptionData("Other.ICM", Qt::ToolTipRole).isNull());

        // Shown and left again, a folder programs read stays known.
        m_form->folderTree()->setPath(QFileInfo(installed).absolutePath());
        QTRY_VERIFY(listed().contains(QFileInfo(installed).fileName()));
        m_form->folderTree()->setPath(m_folder->path());
        QTRY_VERIFY(listed().contains("Dup.icc"));
        QTRY_VERIFY(!m_form->descriptionColumn()->reading()); // the folder left is let go of
        QCOMPARE(descriptionData("Dup.icc", Qt::ToolTipRole).toString(),
                 DescriptionDiffers + QString('\n') + same + installed);
    }

    // A folder left behind is no folder programs read: its profiles
    // confuse nothing once another is shown.
    void aFolderLeftBehindIsForgotten()
    {
        QVERIFY(QDir(m_folder->path()).mkdir("earlier"));
        const QString before = path("earlier");
        // Has the description of Foo.icc in the outer folder, so the two would clash if both were
        // still remembered.
        writeFile(before + "/Earlier.icc", SmallProfile("Foo"));
        m_form->folderTree()->setPath(before);
        // Waits until this description has truly been read; a folder left before that would have
        // nothing to forget.
        QTRY_COMPARE(descriptionData("Earlier.icc", Qt::DisplayRole).toString(), QStringLiteral("Foo"));
        m_form->folderTree()->setPath(m_folder->path());
        QTRY_VERIFY(listed().contains("Foo.icc"));
        // An invalid QVariant means no tooltip whatsoever, not merely another text.
        QCOMPARE(descriptionData("Foo.icc", Qt::ToolTipRole), QVariant());
        m_form->folderTree()->setPath(before);
        QTRY_VERIFY(listed().contains("Earlier.icc"));
        // One finding, that the name differs. The same holds the other way round: Foo.icc, read
        // meanwhile, is forgotten too.
        QCOMPARE(descriptionData("Earlier.icc", Qt::ToolTipRole).toString(), DescriptionDiffers);
    }

    // Into the user's profile folder; on Windows the colour directory,
    // which the test leaves as it found it.
    void profilesAreInstalledFromTheMenu()
    {
#ifdef Q_OS_WIN
        const std::filesystem::path folder = ProfileLocationsHere().forMe;
        const QString installed = QString::fromStdString(PathToText(folder / "Foo.icc"));
        // Stops if a Foo.icc is already there: the guard below would otherwise delete a file the
        // test did not make.
        QVERIFY2(!QFile::exists(installed), qPrintable(installed + " was there before"));
        const auto leaveAsFound = qScopeGuard([&] { QFile::remove(installed); });
        m_form = std::make_unique<MainWindow>();
#else
        QTemporaryDir data;
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // Set just for as long as the window is being made, since that is when it settles on the
        // user's profile folder; it is put back right after.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        m_form = std::make_unique<MainWindow>();
        qputenv("XDG_DATA_HOME", dataHome);
        const std::filesystem::path folder = TextToPath(data.filePath("icc").toStdString());
        const QString installed = data.filePath("icc/Foo.icc");
#endif
        m_form->folderTree()->setPath(m_folder->path());
        // Makes sure that the install below goes to the temporary folder and not to the user's
        // own.
        QCOMPARE(m_form->userFolder(), folder);

        select("Foo.icc");
        m_form->installForMe(); // on a worker: the message comes once it is done
        QTRY_COMPARE(m_messages, (std::vector<std::string>{"installed: " + installed.toStdString()}));
        // The installed file is a copy, byte for byte.
        QCOMPARE(readFile(installed), readFile(path("Foo.icc")));
        m_messages.clear();
        select("Foo.icc");
        m_form->installForMe();
        // A second install of the same profile is recognised and reported in other words.
        QTRY_COMPARE(m_messages, (std::vector<std::string>{"already installed: " + installed.toStdString()}));

        // The list says where it is installed, once it reads the file again.
        const std::filesystem::path foo = TextToPath(path("Foo.icc").toStdString());
        // A later modification time makes the remembered reading out of date, so the refresh below
        // reads the file again.
        std::filesystem::last_write_time(foo, std::filesystem::last_write_time(foo) + std::chrono::seconds(5));
        refreshList();
        QCOMPARE(descriptionData("Foo.icc", Qt::ToolTipRole).toString(), QString(InstalledAs) + installed);
    }

#ifdef Q_OS_WIN
    // Windows asks for no password: the profile goes into the folder for
    // all users as far as the user may write it (a temporary one here).
    void installingForAllUsersRunsTheCommand()
    {
        QTemporaryDir everyone;
        // Fixed to "no", so that the outcome does not depend on who runs the tests.
        m_form->setAdministratorCheck([] { return false; });
        // The user's folder is handed back unchanged; the one for all users becomes a temporary
        // one.
        m_form->setInstallFolders(m_form->userFolder(), TextToPath(everyone.path().toStdString()));
        select("Foo.icc");
        m_form->installForAllUsers();
        const QString installed = QDir::toNativeSeparators(everyone.filePath("Foo.icc"));
        QTRY_COMPARE(m_messages, (std::vector<std::string>{"installed: " + installed.toStdString()}));
        QCOMPARE(readFile(installed), readFile(path("Foo.icc")));
    }
#else
    // Not root: the same command, through pkexec, which is stubbed here.
    void installingForAllUsersRunsTheCommand()
    {
        m_form->setAdministratorCheck([] { return false; });
        // After "sh -c" and its script, the next argument becomes $0. The window adds the
        // profile's path there, and what the stub prints becomes the message.
        m_form->setSystemInstallCommand({"/bin/sh", "-c", "echo \"installed: $0\""});
        select("Foo.icc");
        m_form->installForAllUsers();
        QTRY_COMPARE(m_messages, (std::vector<std::string>{"installed: " + path("Foo.icc").toStdString()}));
        m_messages.clear();
        // Without the program that asks for the password: what is missing,
        // and what to do instead.
        m_form->setSystemInstallCommand({"/nonexistent/pkexec"});
        m_form->installForAllUsers();
        // The number is checked first, as the next line reads the first message.
        QTRY_COMPARE(m_messages.size(), std::size_t{1});
        // The way out is spelled as a command that can be copied, with the path in quotes so that
        // spaces in it do no harm.
        QCOMPARE(m_messages[0], "could not install the profile! pkexec is not installed, so no password can be asked "
                                "for: install pkexec, or run as root: quillet-rename --install --system \"" +
                                    path("Foo.icc").toStdString() + "\"");
    }
#endif

    // Where the user's folder is everyone's (Windows' colour directory),
    // the menu offers one install, which installs there.
    void oneFolderForEveryoneHasOneInstall()
    {
        // Looks at visible actions alone: an install that does not apply is hidden, not removed.
        const auto offered = [&] {
            QStringList shown;
            for (const QAction *action : m_form->profileList()->actions())
                if (action->isVisible())
                    shown << action->text();
            return shown;
        };
        QTemporaryDir user, everyone;
        const std::filesystem::path mine = TextToPath(user.path().toStdString());
        m_form->setInstallFolders(mine, TextToPath(everyone.path().toStdString()));
        // Two different folders, two entries; the plain "install" would leave open which one is
        // meant.
        QVERIFY2(offered().contains("install for me") && offered().contains("install for all users") &&
                     !offered().contains("install"),
                 qPrintable(offered().join(", ")));
        // The same path twice stands for a system with one folder for everyone.
        m_form->setInstallFolders(mine, mine);
        QVERIFY2(offered().contains("install") && !offered().contains("install for me") &&
                     !offered().contains("install for all users"),
                 qPrintable(offered().join(", ")));
        select("Foo.icc");
        // Triggered through the action itself, which is what a click in the menu would do.
        for (QAction *action : m_form->profileList()->actions())
            if (action->text() == "install")
                action->trigger();
        const QString installed = QDir::toNativeSeparators(user.filePath("Foo.icc"));
        QTRY_COMPARE(m_messages, (std::vector<std::string>{"installed: " + installed.toStdString()}));
    }

    void aMissingStartPathIsSaidInTheWindow()
    {
        // Kept for the end of the test: a start path that fails must leave the folder shown as it
        // was.
        const QString folder = m_form->folderTree()->path();
        m_form->openStartPath(path("missing/x.icc"));
        QVERIFY(m_messages.empty()); // not before the window is there
        m_form->show();
        // Polled, as the message comes some time after the window is shown.
        QTRY_COMPARE(m_messages, (std::vector<std::string>{"file not found: " + path("missing/x.icc").toStdString()}));
        QCOMPARE(m_form->folderTree()->path(), folder);
    }

    void theInstallFoldersAreOneClickAway()
    {
        QTemporaryDir user;
        // Deep among many, where the tree has to scroll to show it.
        for (int i = 0; i < 60; ++i)
            QDir(user.path()).mkdir(QStringLiteral("sibling %1").arg(i, 2, 10, QChar('0')));
        QDir(user.path()).mkpath("sibling 59/icc");
        const QString deep = user.filePath("sibling 59/icc");
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // Just the user's folder is replaced; the system's is passed through.
        m_form->setInstallFolders(TextToPath(deep.toStdString()), m_form->systemFolder());
        QTest::mouseClick(m_form->myProfilesButton(), Qt::LeftButton);
        FolderTree *tree = m_form->folderTree();
        QCOMPARE(tree->path(), deep);
        QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
        // The other way round: the user's folder stays, and the one for all users points to a
        // place that does not exist.
        m_form->setInstallFolders(m_form->userFolder(), TextToPath(user.filePath("missing").toStdString()));
        QTest::mouseClick(m_form->allProfilesButton(), Qt::LeftButton);
        // A missing folder is named in a message, with the tree left where it was.
        QCOMPARE(m_messages, (std::vector<std::string>{"file not found! " +
                                                       QDir::toNativeSeparators(user.filePath("missing")).toStdString() +
                                                       " does not exist yet"}));
    }

    void descriptionsAreReadOffTheGuiThread()
    {
        const FileListModel *model = m_form->profileList()->fileModel();
        const QModelIndex cell = model->index(static_cast<int>(listed().indexOf("Foo.icc")), FileListModel::FileColumnCount);
        // Set up before the first request, so that no signal can come ahead of it.
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QVERIFY(model->data(cell, Qt::DisplayRole).isNull()); // nothing read while the list paints
        // That one request was enough to start the read.
        QVERIFY(m_form->descriptionColumn()->reading());
        QTRY_COMPARE(model->data(cell, Qt::DisplayRole).toString(), QStringLiteral("Foo"));
        // Told in a range of rows of the column, which holds the cell, on
        // a later pass of the event loop than the one the read came in.
        QTRY_VERIFY(std::any_of(changed.begin(), changed.end(), [&](const QList<QVariant> &arguments) {
            // Rows may be reported together, so the test asks whether the cell lies within a
            // reported range, not whether the range is the cell.
            const auto top = arguments.at(0).value<QModelIndex>(), bottom = arguments.at(1).value<QModelIndex>();
            return top.column() == cell.column() && bottom.column() == cell.column() && top.row() <= cell.row() &&
                   cell.row() <= bottom.row();
        }));
    }

    void descriptionsAreReadOnceWhileTheFileStaysTheSame()
    {
        const DescriptionColumn *model = m_form->descriptionColumn();
        descriptionData("Foo.icc", Qt::DisplayRole);
        // Taken after the first read. The differences below count from here, whatever was read
        // before.
        const int readsBefore = model->readsStarted();
        descriptionData("Foo.icc", Qt::DisplayRole);
        descriptionData("Foo.icc", Qt::ToolTipRole);
        // Even a new listing starts no read while the file's size and time are the same.
        refreshList();
        descriptionData("Foo.icc", Qt::DisplayRole);
        QCOMPARE(model->readsStarted(), readsBefore);

        const std::filesystem::path foo = TextToPath(path("Foo.icc").toStdString());
        writeFile(path("Foo.icc"), SmallProfile("Changed behind the window"));
        // Five seconds on, so that the change shows even where both writes fall within one step of
        // the file system's clock.
        std::filesystem::last_write_time(foo, std::filesystem::last_write_time(foo) + std::chrono::seconds(5));
        refreshList();
        QCOMPARE(descriptionData("Foo.icc", Qt::DisplayRole).toString(), QStringLiteral("Changed behind the window"));
        // One more read, no less and no more: the other files did not change.
        QCOMPARE(model->readsStarted(), readsBefore + 1);

        // Another size at the same time (a tool that keeps the time): read
        // again all the same.
        const auto time = std::filesystem::last_write_time(foo);
        writeFile(path("Foo.icc"), SmallProfile("Longer, and written at the time it had"));
        // The time is put back to what it was, so the longer description, and with it the file's
        // size, is what gives the change away.
        std::filesystem::last_write_time(foo, time);
        refreshList();
        QCOMPARE(descriptionData("Foo.icc", Qt::DisplayRole).toString(),
                 QStringLiteral("Longer, and written at the time it had"));
        QCOMPARE(model->readsStarted(), readsBefore + 2);
    }

    void errorReachesTheMessageBox()
    {
        select("Foo.icc");
        // Cleanup gives the right to write back afterwards.
        QFile::setPermissions(path("Foo.icc"), QFile::ReadOwner);
        typeNewName("Bar");
        pressRename();
        QCOMPARE(m_messages, std::vector<std::string>{"file is not writeable!"});
        // The refusal comes before anything is done: the file still has its old name.
        QVERIFY(QFile::exists(path("Foo.icc")));
    }

    void messageBoxIsPlainWithOneOkButton()
    {
        // Takes away the handler from init, so that the real box appears.
        setMessageHandler({});
        QString title, text;
        int buttons = 0, width = 0, titleWidth = 0;
        // showMessage returns when the box is closed, so what looks at the box has to be queued
        // beforehand; it then runs inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            buttons = static_cast<int>(box->buttons().size());
            width = box->width();
            titleWidth = box->fontMetrics().horizontalAdvance(title);
            // Closes the box; without this the call below would not return.
            box->accept();
        });
        // By the time this returns, the queued function has filled the variables compared below.
        showMessage("ok!");
        QCOMPARE(title, QStringLiteral("Quillet"));
        QCOMPARE(text, QStringLiteral("ok!"));
        QCOMPARE(buttons, 1);
        // Wide enough for the title beside a frame's buttons, however
        // short the message.
        QVERIFY2(width >= titleWidth + 150, qPrintable(QString("%1 for a title of %2").arg(width).arg(titleWidth)));
    }

    void panelFollowsItsWidth_data()
    {
        // Narrower than the designed width of 709, that width itself, and about twice as wide.
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 480;
        QTest::newRow("designed") << 709;
        QTest::newRow("wide") << 1400;
    }

    void panelFollowsItsWidth()
    {
        QFETCH(int, width);
        m_form->show();
        // A selection brings the edit box and the rename button into view; without it there would
        // be little to lay out.
        select("Foo.icc");
        m_form->resize(width, 619);
        // Applies the new size at once instead of on a later pass of the event loop.
        m_form->layout()->activate();
        expectPanelLaidOut();
        // A wider window gives the edit box more room, up to a long name's.
        const int edit = m_form->renamePanel()->newNameEdit()->width();
        m_form->resize(width + 200, 619);
        m_form->layout()->activate();
        // Not strictly wider: from a certain width on the box may stay as it is.
        QVERIFY(m_form->renamePanel()->newNameEdit()->width() >= edit);
    }

    // A large font (and, run again under QT_SCALE_FACTOR=2, a large
    // screen scale) makes the panel taller, never cut off or overlapped.
    void panelHoldsTogetherAtALargeFont()
    {
        QFont large = m_form->font();
        large.setPointSize(16);
        // Set on the window after it was made, as a change of the desktop's font would arrive.
        m_form->setFont(large);
        m_form->show();
        select("Foo.icc");
        m_form->resize(900, 619);
        m_form->layout()->activate();
        expectPanelLaidOut();
        // fontInfo() tells the font in use and not the one asked for, which shows that the large
        // size reached the edit box.
        QVERIFY(m_form->renamePanel()->newNameEdit()->fontInfo().pointSize() >= 16);
    }

    void inPlaceEditingIsRefused()
    {
        select("Foo.icc");
        FileListView *list = m_form->profileList();
        m_form->show();
        list->setFocus();
        // Both ways into an editor are tried, the key and the direct call. An open editor would be
        // a line edit inside the viewport.
        QTest::keyClick(list, Qt::Key_F2);
        list->edit(list->currentIndex());
        QVERIFY(list->viewport()->findChildren<QLineEdit *>().isEmpty());
    }

    void enterDoesNotRenameAndEscapeDoesNotClose()
    {
        m_form->show();
        select("Foo.icc");
        typeNewName("Bar");
        // In a dialog, Return would press the default button and Escape would close it; here both
        // must leave files and window alone.
        QTest::keyClick(m_form->renamePanel()->newNameEdit(), Qt::Key_Return);
        QTest::keyClick(m_form->renamePanel()->newNameEdit(), Qt::Key_Escape);
        QVERIFY(QFile::exists(path("Foo.icc")));
        QVERIFY(!QFile::exists(path("Bar.icc")));
        QVERIFY(m_form->isVisible());
    }

    void tabOrderOfTheBottomPanel()
    {
        select("Foo.icc");
        // The chain links widgets of the whole window in a ring, so the walk skips others until it
        // meets one of the two buttons.
        QWidget *next = m_form->renamePanel()->newNameEdit()->nextInFocusChain();
        while (next != m_form->renamePanel()->exitButton() && next != m_form->renamePanel()->renameButton())
            next = next->nextInFocusChain();
        // Exit comes before rename, although it stands to the right of it.
        QCOMPARE(next, static_cast<QWidget *>(m_form->renamePanel()->exitButton()));
        QCOMPARE(m_form->renamePanel()->exitButton()->nextInFocusChain(), static_cast<QWidget *>(m_form->renamePanel()->renameButton()));
    }

    void anotherFolderResetsThePanel()
    {
        select("Foo.icc");
        // A hidden folder can be shown by its path even while the tree leaves such folders out.
        QDir(m_folder->path()).mkdir(".hidden");
        writeFile(path(".hidden/Deep.icc"), SmallProfile("Deep"));
        m_form->folderTree()->setPath(path(".hidden"));
        // Right after the change, without waiting for the new listing: the old selection must not
        // outlive its folder.
        expectPanelReset();
        QCOMPARE(listed(), QStringList{"Deep.icc"});
        QCOMPARE(m_form->folderTree()->path(), file(".hidden"));
    }

    void rightClickSelectsAFolder()
    {
        QDir(m_folder->path()).mkdir("sub");
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        FolderTree *tree = m_form->folderTree();
        // The rows below a folder are asked for when it is expanded, and they arrive later.
        tree->expand(tree->currentIndex());
        QModelIndex sub;
        // A hundred tries of 20 ms give the model about two seconds.
        for (int tries = 0; tries < 100 && !sub.isValid(); ++tries) { // the model lists folders in the background
            QTest::qWait(20);
            for (int row = 0; row < tree->model()->rowCount(tree->currentIndex()); ++row) {
                const QModelIndex child = tree->model()->index(row, 0, tree->currentIndex());
                if (child.data().toString() == "sub")
                    sub = child;
            }
        }
        QVERIFY(sub.isValid());
        tree->scrollTo(sub);
        // The right button moves the tree to the folder under it, so that a menu would speak of
        // the folder the user sees chosen.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(sub).center());
        QCOMPARE(tree->path(), file("sub"));
        expectPanelReset();
    }

    void anInvalidFolderGoesNowhere()
    {
        const QString before = m_form->folderTree()->path();
        // A path that does not exist and one that is a file are both refused, with the current
        // folder kept.
        QVERIFY(!m_form->folderTree()->setPath(path("missing")));
        QVERIFY(!m_form->folderTree()->setPath(path("Foo.icc")));
        QCOMPARE(m_form->folderTree()->path(), before);
        QDir(m_folder->path()).mkdir("there");
        // A refusal has no after-effect: the next good path is taken.
        QVERIFY(m_form->folderTree()->setPath(path("there")));
    }

    void refreshKeyRereadsTheFolder()
    {
        writeFile(path("Later.icc"), SmallProfile("Later"));
        // The key goes to the list, and what it starts is a listing on the worker, which listed()
        // waits for.
        QTest::keyClick(m_form->profileList(), Qt::Key_F5);
        QCOMPARE(listed(), (QStringList{"Foo.icc", "Later.icc", "Mixed.IcC", "Other.ICM"}));
    }

    void backspaceGoesUpOneFolder()
    {
        QDir(m_folder->path()).mkdir("sub");
        m_form->folderTree()->setPath(path("sub"));
        // Pressed in the list, not in the tree: the tree has to follow all the same.
        QTest::keyClick(m_form->profileList(), Qt::Key_Backspace);
        QCOMPARE(m_form->folderTree()->path(), m_folder->path());
        QCOMPARE(listed(), (QStringList{"Foo.icc", "Mixed.IcC", "Other.ICM"}));
    }

    void enterAndDoubleClickOpenTheFile()
    {
        UrlCatcher catcher;
        // Takes over "file" addresses, so that no real program is started during the test.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        select("Mixed.IcC");
        FileListView *list = m_form->profileList();
        // Return works on the current row, Mixed.IcC, before the window has even been shown.
        QTest::keyClick(list, Qt::Key_Return);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // The first row is Foo.icc, another file than the current one, so the two ways of opening
        // can be told apart.
        const QRect cell = list->visualRect(list->fileModel()->index(0, 0));
        // The single click comes first, as with a real double click. It must open nothing, which
        // the exact list at the end checks.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        // Before the comparison: a failing one returns, and the handler would be left pointing at
        // a destroyed object.
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.opened, (QList<QUrl>{QUrl::fromLocalFile(path("Mixed.IcC")), QUrl::fromLocalFile(path("Foo.icc"))}));
    }

    void altEnterShowsTheProperties()
    {
        // Fourteen tags made the dialog 1,387 px wide as one line.
        ProfileBuilder many;
        many.tag("desc", TextDescriptionPayload("Many"));
        // Thirteen tags, t10x to t22x, which with "desc" make fourteen.
        for (int i = 0; i < 13; ++i)
            many.tag("t" + std::to_string(10 + i) + "x", Filler(40, static_cast<std::uint8_t>(i)));
        writeFile(path("Many.icc"), many.build());
        refreshList();
        select("Many.icc");
        QStringList texts;
        // -1 stays if no table turns up, and -2 is set for a table that is not the one of the
        // tags, so a failure tells the two apart.
        int tagRows = -1, width = 0;
        bool diagram = false;
        // The profile's part comes from a worker: collected once it is in.
        whenDialogShows([](QWidget *dialog) { return dialog->findChild<QTableWidget *>() != nullptr; },
                        [&](QWidget *dialog) {
                            for (const QLabel *label : dialog->findChildren<QLabel *>())
                                texts << label->text();
                            if (const auto *table = dialog->findChild<QTableWidget *>())
                                tagRows = table->accessibleName() == "tags" ? table->rowCount() : -2;
                            const QList<QWidget *> widgets = dialog->findChildren<QWidget *>();
                            diagram = std::any_of(widgets.begin(), widgets.end(), [](const QWidget *w) {
                                return w->accessibleName() == "gamut diagram";
                            });
                            // The width the dialog asks for, not the one it has, which the screen
                            // may have limited.
                            width = dialog->sizeHint().width();
                        });
        // Returns once the dialog is closed; the function queued above has filled the variables by
        // then.
        QTest::keyClick(m_form->profileList(), Qt::Key_Return, Qt::AltModifier);
        QVERIFY(texts.contains(path("Many.icc")));
#ifdef Q_OS_WIN
        QVERIFY(texts.contains(QStringLiteral("Attributes:")));
        QVERIFY(texts.contains(QStringLiteral("none")));
#else
        QVERIFY(texts.contains(QStringLiteral("Permissions:")));
        // The owner can read and write the file, so the text starts with "rw-" whatever the rights
        // of others are.
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](const QString &t) { return t.startsWith("rw-"); }));
#endif
        // Below them, what the profile is, each label once.
        for (const char *fact : {"description:", "version:", "class:", "profile ID:", "File size:", "size in header:",
                                 "File date:", "date in header:", "findings:"})
            QVERIFY2(texts.contains(fact), fact);
        // The class is given as its four-letter signature with a word to explain it.
        QVERIFY(texts.contains(QStringLiteral("mntr (display)")));
        QStringList labels;
        for (const QString &text : texts)
            if (text.endsWith(':'))
                labels << text.toLower();
        // removeDuplicates returns how many it took out. In lower case, "File size:" and "file
        // size:" would count as the same label.
        QCOMPARE(labels.removeDuplicates(), 0);
        QCOMPARE(tagRows, 14);
#ifdef QUILLET_HAVE_COLOUR
        QVERIFY(diagram); // the gamut picture above the figures
#else
        QVERIFY(!diagram); // a build without Little CMS has none
#endif
        // Wrapped lines keep the dialog below a small screen's width, despite the fourteen tags.
        QVERIFY2(width < 1024, qPrintable(QString::number(width)));
    }

    // Runs `act` on the modal dialog once `ready` says it is filled (or
    // after five seconds), then closes it.
    void whenDialogShows(std::function<bool(QWidget *)> ready, std::function<void(QWidget *)> act)
    {
        // A timer, as the test itself stands still in the call that opens the dialog; the dialog's
        // event loop is what runs it.
        auto *poll = new QTimer(this);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        // Captures by value: this helper has returned long before the dialog opens.
        connect(poll, &QTimer::timeout, this, [=] {
            QWidget *dialog = QApplication::activeModalWidget();
            // No dialog yet means another round. One that is not filled is waited for, until five
            // seconds after the call; then `act` gets it as it is.
            if (!dialog || (!ready(dialog) && started->elapsed() < 5000))
                return;
            act(dialog);
            // Closing it lets the blocked key press in the test return.
            dialog->close();
            // Not deleted directly, since this code runs inside the timer's own signal.
            poll->deleteLater();
        });
        poll->start(10);
    }

    // Each mark says one thing: a name that differs, a file that is no
    // readable profile, one programs would confuse, one with errors.
    void eachMarkSaysOneThing()
    {
        writeFile(path("Drift.icc"), SmallProfile("Old name"));
        writeFile(path("Junk.icc"), {'j', 'u', 'n', 'k'});
        writeFile(path("Twin.icc"), SmallProfile("Foo"));
        Bytes cut = SmallProfile("Cut");
        // The last two bytes of the size in the header, high byte first: 00 90 is 144.
        cut[2] = 0, cut[3] = 0x90;
        writeFile(path("Cut.icc"), cut);
        refreshList();
        // A clash between two files is known for certain when both have been read, so the images
        // are taken after that.
        QTRY_VERIFY(!m_form->descriptionColumn()->reading());
        // Icons cannot be compared with each other, so they are drawn at 16 pixels and the
        // pictures compared.
        const auto image = [&](const QString &name) {
            return descriptionData(name, Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
        };
        const QStringList marked{"Drift.icc", "Junk.icc", "Twin.icc", "Cut.icc"};
        for (const QString &one : marked) {
            QVERIFY2(!image(one).isNull(), qPrintable(one));
            // Each pair is compared, so that two kinds of trouble cannot share a mark unnoticed.
            for (const QString &other : marked)
                if (other != one)
                    QVERIFY2(image(one) != image(other), qPrintable(one + " is marked as " + other));
        }
        // Errors in the profile get the style's own critical icon, the strongest of the four.
        QCOMPARE(image("Cut.icc"), QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16).toImage());
    }

    // A profile that programs may reject is marked, with the reason.
    void theListMarksProfilesWithErrors()
    {
        // Declared shorter than its tags: Little CMS ignores those past it.
        Bytes cut = SmallProfile("Cut");
        // The size field is big-endian, so this declares 144 bytes: the 128 of the header, 4 for
        // the tag count and 12 for one table entry, with no room for a tag's data.
        cut[2] = 0, cut[3] = 0x90;
        writeFile(path("Cut.icc"), cut);
        refreshList();
        QVERIFY2(descriptionData("Cut.icc", Qt::ToolTipRole).toString().startsWith("error: the header declares 144 bytes"),
                 qPrintable(descriptionData("Cut.icc", Qt::ToolTipRole).toString()));
        QVERIFY(!descriptionData("Cut.icc", Qt::DecorationRole).value<QIcon>().isNull());
        // A sound profile in the same folder is the counter-check.
        QVERIFY(descriptionData("Foo.icc", Qt::ToolTipRole).isNull());
    }

#ifndef Q_OS_WIN
    // Where the desktop would open a profile with Quillet itself, Enter
    // shows what it is here rather than starting a second window on top.
    void enterShowsThePropertiesWhereQuilletOpensTheFile()
    {
        // The desktop's choice is looked up with this tool, so there is nothing to test without
        // it.
        if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
            QSKIP("xdg-mime is not installed");
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkpath("applications"));
        const auto text = [](const std::string &s) { return Bytes(s.begin(), s.end()); };
        // Declares Quillet as a program for ICC profiles, in a data folder made for this test.
        writeFile(data.filePath("applications/org.ostvan.Quillet.desktop"),
                  text("[Desktop Entry]\nType=Application\nName=Quillet\nExec=quillet %f\n"
                       "MimeType=application/vnd.iccprofile;\n"));
        QVERIFY(QDir(m_config->path()).mkpath("config"));
        // Makes that entry the default. The folder is the one init named as the configuration
        // folder.
        writeFile(m_config->path() + "/config/mimeapps.list",
                  text("[Default Applications]\napplication/vnd.iccprofile=org.ostvan.Quillet.desktop\n"));
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        // The program's own identity, which must equal the entry above for it to see that it would
        // be opening itself.
        QGuiApplication::setDesktopFileName("org.ostvan.Quillet");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", dataHome);
            QGuiApplication::setDesktopFileName(QString());
        });
        select("Foo.icc");
        QString shown;
        QTimer watch;
        // Notes the title of whatever dialog comes up and closes it, or the key press below would
        // not return.
        connect(&watch, &QTimer::timeout, [&] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                shown = dialog->windowTitle();
                dialog->close();
            }
        });
        watch.start(10);
        QTest::keyClick(m_form->profileList(), Qt::Key_Return);
        // Had no dialog come up, `shown` would be empty and fail here.
        QVERIFY2(shown.startsWith("Foo.icc"), qPrintable(shown));
    }
#endif

    // Verify and repair from the list's context menu.
    // Everything the window does is in its menu bar, the context menu's own
    // actions among them, and F2 takes the user to the new name.
    void theMenuBarOffersEverything()
    {
        auto *bar = m_form->findChild<QMenuBar *>(QStringLiteral("menuBar"));
        QVERIFY(bar);
        // Visible entries without the separators, in the order the user reads them.
        const auto texts = [](const QList<QAction *> &actions) {
            QStringList shown;
            for (const QAction *action : actions)
                if (!action->isSeparator() && action->isVisible())
                    shown << action->text();
            return shown;
        };
        QCOMPARE(texts(bar->actions()), (QStringList{"&File", "&Profile", "&View", "&Help"}));
        const auto menu = [&](int at) { return bar->actions()[at]->menu(); };
#ifdef Q_OS_WIN
        const QStringList installs{"install"}; // one folder for all: one install, the other hidden
#else
        const QStringList installs{"install for me", "install for all users"};
#endif
        QCOMPARE(texts(menu(0)->actions()), QStringList{"open folder..."} + installs + QStringList{"quit"});
        // The platform's own spelling of the shortcut, since the text in the menu uses it.
        const QString altEnter = QKeySequence(Qt::ALT | Qt::Key_Return).toString(QKeySequence::NativeText);
        // In a menu, what follows the tab stands in the column for shortcuts; the text is compared
        // with both parts.
        QCOMPARE(texts(menu(1)->actions()), (QStringList{"rename", "properties\t" + altEnter,
                                                         "use the description as the new name", "verify",
                                                         "repair to a copy", "repair in place"}));
        QCOMPARE(texts(menu(2)->actions()), (QStringList{"show hidden folders", "columns", "refresh\tF5"}));
        QCOMPARE(texts(menu(3)->actions()), (QStringList{"About Quillet", "About Qt"}));
        const QList<QAction *> items = m_form->profileList()->actions();
        QAction *verify = nullptr;
        for (QAction *action : menu(1)->actions())
            if (action->text() == "verify")
                verify = action;
        // The very same action, not another with an equal text: what is enabled or hidden in one
        // menu is so in the other.
        QVERIFY(verify && items.contains(verify));

        // Busy while it runs off the GUI thread, and no longer once said.
        select("Foo.icc");
        m_messages.clear();
        verify->trigger();
        // Checked before the event loop turns again, so the end of the work cannot have come
        // through yet.
        QCOMPARE(m_form->cursor().shape(), Qt::BusyCursor);
        const WorkIndicator *working = m_form->findChild<WorkIndicator *>();
        // The sign of work under way sits in the menu bar itself.
        QVERIFY(working && working->parentWidget() == bar);
        QCOMPARE(working->doing(), QStringLiteral("verifying Foo.icc..."));
        QVERIFY(waitMessages(1));
        // No further wait: when the message is there, the cursor and the indicator must already be
        // back to rest.
        QCOMPARE(m_form->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!working->busy());

        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        select("Foo.icc");
        m_form->profileList()->setFocus();
        QTest::keyClick(m_form->profileList(), Qt::Key_F2);
        QTRY_VERIFY(m_form->renamePanel()->newNameEdit()->hasFocus());
        // The whole name is selected, so that typing replaces it.
        QCOMPARE(m_form->renamePanel()->newNameEdit()->selectedText(), m_form->renamePanel()->newNameEdit()->text());
    }

    void verifyAndRepairFromTheMenu()
    {
        // An empty description is something that verify reports and repair can mend.
        writeFile(path("Broken.icc"), ProfileBuilder().tag("desc", TextDescriptionPayload("")).build());
        refreshList();
        select("Broken.icc");
        // Opens the context menu at the current row and picks an entry, as a right click there
        // would.
        const auto fromMenu = [&](const QString &entry) {
            const QRect cell = m_form->profileList()->visualRect(m_form->profileList()->currentIndex());
            return chooseFromMenu(
                [&] {
                    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                                            m_form->profileList()->viewport()->mapToGlobal(cell.center()));
                    QApplication::sendEvent(m_form->profileList()->viewport(), &event);
                },
                entry);
        };
        const QStringList entries = fromMenu("verify");
        // The four are looked for one by one, so the menu may hold more than these.
        for (const char *entry : {"verify", "repair to a copy", "repair in place", "properties"})
            QVERIFY2(entries.contains(entry), entry);
        QVERIFY(waitMessages(1));
        QCOMPARE(m_messages.size(), std::size_t{1});
        // The start is compared with its counts, then single findings; the rest of the report is
        // left open.
        QVERIFY2(QString::fromStdString(m_messages[0]).startsWith("Broken: 3 errors, 2 warnings "), m_messages[0].c_str());
        QVERIFY(QString::fromStdString(m_messages[0]).contains("warning in header: illuminant: "));
        QVERIFY(QString::fromStdString(m_messages[0]).contains("error in tag 'desc': the description is empty"));

        m_messages.clear();
        // Selected anew, so that the second entry works on this file whatever verify did to the
        // selection.
        select("Broken.icc");
        fromMenu("repair to a copy");
        QVERIFY(waitMessages(1));
        QCOMPARE(m_messages.size(), std::size_t{1});
        QVERIFY2(QString::fromStdString(m_messages[0])
                     .startsWith("repaired: " + path("Broken (repaired).icc") +
                                 " mended in tag 'desc': the description is empty"),
                 m_messages[0].c_str());
        // The copy appears in the list without a refresh from the test.
        QVERIFY(listed().contains("Broken (repaired).icc"));
        // The new description comes from the original's name: "Broken", not "Broken (repaired)".
        QCOMPARE(DescriptionOf(readFile(path("Broken (repaired).icc"))), std::string("Broken"));
        // The original keeps its empty description, as a repair to a copy must not write to it.
        QCOMPARE(DescriptionOf(readFile(path("Broken.icc"))), std::string(""));
    }

    // Opens the properties of Foo.icc with `count` rows read ("row 0:",
    // "value 0"...), and acts on the dialog once the last has come.
    void withPropertiesOfRows(int count, std::function<void(QWidget *)> act)
    {
        select("Foo.icc");
        // The reader takes the place of the profile's own and runs later, on a worker, so it holds
        // `count` by value.
        m_form->profileList()->setPropertiesReader([count](const QString &) {
            PropertySection section;
            for (int i = 0; i < count; ++i)
                section.rows.emplace_back(QStringLiteral("row %1:").arg(i), QStringLiteral("value %1").arg(i));
            return section;
        });
        // The last row tells that the section is filled: once its label exists, the ones before it
        // do too.
        const QString last = QStringLiteral("row %1:").arg(count - 1);
        whenDialogShows(
            [last](QWidget *dialog) {
                for (const QLabel *label : dialog->findChildren<QLabel *>())
                    if (label->text() == last)
                        return true;
                return false;
            },
            [act](QWidget *dialog) {
                QTest::qWait(0); // the rows take their room once shown
                act(dialog);
            });
        // Returns after `act` has run and the dialog is closed, so callers can read what `act`
        // stored.
        QTest::keyClick(m_form->profileList(), Qt::Key_Return, Qt::AltModifier);
    }

    // However much the profile's part holds, the dialog stays within the
    // screen, its OK button in view; what does not fit scrolls.
    void thePropertiesFitTheScreen()
    {
        // Stored by the function below and compared after it: a check that failed inside would
        // return from that function alone and let the test go on.
        QRect dialogArea, okArea, screenArea;
        // Eighty rows are meant to be more than a screen has room for.
        withPropertiesOfRows(80, [&](QWidget *dialog) {
            // The frame as well, so that the title bar has to be on the screen too.
            dialogArea = dialog->frameGeometry();
            const QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
            // In the screen's coordinates, as the button's own position is relative to its parent.
            okArea = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            screenArea = dialog->screen()->availableGeometry();
        });
        QVERIFY2(screenArea.contains(dialogArea), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                                 .arg(dialogArea.width())
                                                                 .arg(dialogArea.height())
                                                                 .arg(dialogArea.x())
                                                                 .arg(dialogArea.y())));
        QVERIFY(screenArea.contains(okArea));
    }

    // Sized to the rows read, once they are shown, not to the placeholder
    // that stood for them: where the screen has room, all are in view.
    void thePropertiesGrowToTheirRows()
    {
        QRect last, shown;
        int wanted = 0;
        // Few enough rows to expect them all in view without scrolling.
        withPropertiesOfRows(16, [&](QWidget *dialog) {
            auto *scroll = dialog->findChild<QScrollArea *>();
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                if (label->accessibleName() == "row 15:") {
                    // In the viewport's coordinates: a row scrolled out of sight lies outside the
                    // viewport's rectangle.
                    last = QRect(label->mapTo(scroll->viewport(), QPoint(0, 0)), label->size());
                    wanted = label->sizeHint().height();
                }
            shown = scroll->viewport()->rect();
        });
        // In view and at its full height, since a row pressed flat would lie inside the rectangle
        // as well.
        QVERIFY2(shown.contains(last) && last.height() >= wanted,
                 qPrintable(QStringLiteral("the last row %1 high (of %2) at %3 of %4")
                                .arg(last.height())
                                .arg(wanted)
                                .arg(last.bottom())
                                .arg(shown.bottom())));
    }

    // A slow profile keeps neither the window nor the dialog waiting.
    void thePropertiesAreReadOffTheGuiThread()
    {
        select("Foo.icc");
        // Written on the worker and read here, hence atomic.
        std::atomic<bool> offTheGuiThread = false;
        m_form->profileList()->setPropertiesReader([&](const QString &) {
            offTheGuiThread = QThread::currentThread() != qApp->thread();
            // Long enough for the dialog to be polled while it still shows the placeholder.
            QThread::msleep(300);
            PropertySection late;
            late.rows = {{QStringLiteral("late:"), QStringLiteral("yes")}};
            return late;
        });
        bool placeholderFirst = false, lateAfter = false;
        whenDialogShows(
            [&](QWidget *dialog) {
                QStringList texts;
                for (const QLabel *label : dialog->findChildren<QLabel *>())
                    texts << label->text();
                // Asked in the readiness check because that runs from the start, while the rows
                // are still on their way.
                if (texts.contains("reading the profile..."))
                    placeholderFirst = !texts.contains("late:");
                return texts.contains("late:");
            },
            [&](QWidget *) { lateAfter = true; });
        QTest::keyClick(m_form->profileList(), Qt::Key_Return, Qt::AltModifier);
        QVERIFY(placeholderFirst);
        QVERIFY(lateAfter);
        QVERIFY(offTheGuiThread);
    }

    void thePropertiesAreInTheContextMenu()
    {
        select("Foo.icc");
        const QRect cell = m_form->profileList()->visualRect(m_form->profileList()->currentIndex());
        // Set inside two timers below. The first runs in the menu's event loop, the second in that
        // of the dialog the entry opens.
        bool shown = false;
        // The menu's entry opens the dialog, which is then closed.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // Queued before the entry is triggered, since the trigger does not return while the
            // dialog is open.
            QTimer::singleShot(0, [&] {
                if (QWidget *dialog = QApplication::activeModalWidget()) {
                    shown = dialog->windowTitle().startsWith("Foo.icc");
                    dialog->close();
                }
            });
            for (QAction *action : menu->actions())
                if (action->text() == "properties")
                    action->trigger();
            // Ends the menu, which the event sent below is waiting for.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                                m_form->profileList()->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(m_form->profileList()->viewport(), &event);
        QVERIFY(shown);
    }

    // Runs `act`, which opens a menu, and triggers the menu's entry `text`;
    // the entries it had.
    QStringList chooseFromMenu(const std::function<void()> &act, const QString &text)
    {
        QStringList entries;
        // Queued before `act`, whose call stands still while the menu is open.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // With no menu the list stays empty, and the caller's look for its entry fails.
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                // Collected in full, past the entry that is triggered, so that callers can compare
                // the complete menu.
                entries << action->text();
                if (action->text() == text)
                    action->trigger();
            }
            menu->close();
        });
        // Back when the menu has closed; `entries` is filled by then.
        act();
        return entries;
    }

    void theDescriptionCanBeTheNewName()
    {
        // The file name says little and the description holds a slash, which no file name can.
        writeFile(path("X1B3.icc"), SmallProfile("Photo Rag / Matte"));
        refreshList();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        FileListView *list = m_form->profileList();
        // The place of a row is known once the window is shown, hence the order of these steps.
        const QRect cell = list->visualRect(list->fileModel()->index(static_cast<int>(listed().indexOf("X1B3.icc")), 0));
        const QString use = QStringLiteral("use the description as the new name");
        const QStringList entries = chooseFromMenu(
            [&] {
                QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(), list->viewport()->mapToGlobal(cell.center()));
                QApplication::sendEvent(list->viewport(), &click);
            },
            use);
        QVERIFY(entries.contains(use));
        // The entry also selects the file: the prompt holds the old name and the box the new one.
        QCOMPARE(m_form->renamePanel()->prompt()->text(), path("X1B3"));
        // The slash has become a hyphen.
        QCOMPARE(m_form->renamePanel()->newNameEdit()->text(), QStringLiteral("Photo Rag - Matte"));
        QVERIFY2(QFile::exists(path("X1B3.icc")), "the user still presses the button");
    }

    // Version, class and colour space wait in the header's menu.
    void factColumnsAreShownFromTheHeader()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QHeaderView *columns = m_form->profileList()->header();
        const int version = DescriptionColumnIndex + 1;
        QCOMPARE(m_form->profileList()->fileModel()->headerData(version, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Version"));
        QVERIFY(columns->isSectionHidden(version));
        const QStringList entries = chooseFromMenu(
            [&] {
                QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), columns->mapToGlobal(QPoint(5, 5)));
                QApplication::sendEvent(columns->viewport(), &click);
            },
            QStringLiteral("Version"));
        // Name is missing from the menu, so that column cannot be switched off.
        QCOMPARE(entries, (QStringList{"Size", "Type", "Date Modified", "Description", "Version", "Class", "Colour space"}));
        QVERIFY(!columns->isSectionHidden(version));
        const FileListModel *model = m_form->profileList()->fileModel();
        const QModelIndex cell = model->index(static_cast<int>(listed().indexOf("Foo.icc")), version);
        // The first request starts the read; its answer is not looked at.
        model->data(cell, Qt::DisplayRole);
        QTRY_COMPARE(model->data(cell, Qt::DisplayRole).toString(), QStringLiteral("2.1.0"));
        // One read of the header serves every fact column.
        QCOMPARE(model->data(model->index(cell.row(), version + 1), Qt::DisplayRole).toString(),
                 QStringLiteral("mntr (display)"));
    }

    void closeStoresTheFolderAndTheNextStartRestoresIt()
    {
        m_form->renamePanel()->exitButton()->click();
        // The organisation and application names must be those the window stores under in these
        // tests.
        QSettings stored(QSettings::NativeFormat, QSettings::UserScope, "Ostvan", "mainwindow_tests");
        QCOMPARE(stored.value("WinSize/TMainForm_A").toString(), m_folder->path());
        // "0" is stored for a window that was not minimized; the test for a minimized start writes
        // "10" here.
        QCOMPARE(stored.value("WinSize/TMainForm_S").toString(), QStringLiteral("0"));

        // The new window reads the settings as it is made, before the assignment destroys the old
        // one.
        m_form = std::make_unique<MainWindow>();
        QCOMPARE(m_form->folderTree()->path(), m_folder->path());
        QCOMPARE(listed(), (QStringList{"Foo.icc", "Mixed.IcC", "Other.ICM"}));
    }

    void settingsThatCannotBeStoredAreReportedAndTheWindowCloses()
    {
#ifdef Q_OS_WIN
        QSKIP("the registry key cannot be made unwritable from here (Wine does not enforce its ACLs)");
#endif
        m_form->show();
        // /dev/null is a device and no folder, so nothing can be created below it, not even by
        // root.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, "/dev/null/settings");
        // close() returns true: the failure is reported but does not keep the window open.
        QVERIFY(m_form->close());
        QCOMPARE(m_messages.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(m_messages[0]).startsWith("could not store the settings in /dev/null/"));
        QVERIFY(!m_form->isVisible());
    }

    void vanishedLastFolderIsIgnored()
    {
        // The QSettings object lives for this statement alone and writes on its end, so the value
        // is stored before the window is made.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Ostvan", "mainwindow_tests")
            .setValue("WinSize/TMainForm_A", path("gone"));
        m_form = std::make_unique<MainWindow>();
        // No folder is current then, and no message is shown: a folder that went since the last
        // run is nothing the user did wrong.
        QCOMPARE(m_form->folderTree()->path(), QString());
        QVERIFY(m_messages.empty());
    }

    // The user's profile folder when there is one, else the home folder.
    void firstStartShowsTheProfileFolderOrHome()
    {
        // The first start is one with no settings at all, so this makes sure that nothing is
        // stored yet.
        QCOMPARE(QSettings(QSettings::NativeFormat, QSettings::UserScope, "Ostvan", "mainwindow_tests").allKeys(),
                 QStringList());
#ifdef Q_OS_WIN
        // The colour directory, which Windows always has.
        m_form = std::make_unique<MainWindow>();
        QCOMPARE(QDir::toNativeSeparators(m_form->folderTree()->path()),
                 QString::fromStdString(PathToText(ProfileLocationsHere().forMe)));
#else
        const QByteArray home = qgetenv("HOME"), dataHome = qgetenv("XDG_DATA_HOME");
        QTemporaryDir fresh, otherHome;
        // A further empty folder for the settings, as the windows below must find no last folder
        // in them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fresh.path());
        qputenv("HOME", otherHome.path().toUtf8());
        qunsetenv("XDG_DATA_HOME");
        const auto restoreHome = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_DATA_HOME", dataHome);
        });
        m_form = std::make_unique<MainWindow>();
        // This home has no profile folder yet, so the home itself is shown.
        QCOMPARE(m_form->folderTree()->path(), otherHome.path());
        QVERIFY(QDir(otherHome.path()).mkpath(".local/share/icc"));
        // The same start again, now that the profile folder exists.
        m_form = std::make_unique<MainWindow>();
        QCOMPARE(m_form->folderTree()->path(), otherHome.path() + "/.local/share/icc");
#endif
    }

    // A folder is read on a worker: the GUI thread goes on meanwhile, and
    // what was shown stays until the new rows replace it at once; a read
    // that a newer one supersedes shows nothing.
    void aFolderIsListedOffTheGuiThread()
    {
        QCOMPARE(listed(), (QStringList{"Foo.icc", "Mixed.IcC", "Other.ICM"}));
        select("Mixed.IcC");
        FileListView *list = m_form->profileList();
        // Shared by the test and the filter on the worker, which waits for it to become true.
        std::atomic<bool> open = false;
        // Needed on each way out. The worker is let go first, then waited for, and only then is
        // the filter replaced, since it refers to `open`, which ends with this test.
        const auto restore = qScopeGuard([&] {
            open = true;
            waitListed();
            list->setFileFilter(&RenameWorkflow::acceptsFile);
        });
        // Holds the worker at the first file it is asked about, so the listing stays unfinished
        // for as long as the test wants.
        list->setFileFilter([&](const std::filesystem::path &file) {
            while (!open)
                QThread::msleep(1);
            return RenameWorkflow::acceptsFile(file);
        });
        writeFile(path("New.icc"), SmallProfile("New"));
        list->refresh();
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(1);
        // Twenty ticks of a timer on this thread show that the event loop runs while the listing
        // is stuck.
        QTRY_VERIFY(ticks >= 20);
        QVERIFY(list->fileModel()->isListing());
        // The three rows of before: neither emptied nor joined by New.icc.
        QCOMPARE(list->fileModel()->rowCount(), 3);
        // Takes lower-case ".icc" alone, which leaves out Other.ICM and Mixed.IcC, so this listing
        // cannot be mistaken for the one it supersedes.
        list->setFileFilter([](const std::filesystem::path &file) {
            return RenameWorkflow::acceptsFile(file) && file.extension() == ".icc";
        });
        list->refresh(); // supersedes the one still running
        QStringList first;
        // Keeps the first listing to arrive: if the superseded one were shown even briefly, its
        // rows would be caught here.
        const QMetaObject::Connection once = connect(list->fileModel(), &FileListModel::listed, [&] {
            if (first.isEmpty())
                first = listed();
        });
        open = true;
        QTRY_VERIFY(!first.isEmpty());
        disconnect(once);
        QCOMPARE(first, (QStringList{"Foo.icc", "New.icc"}));
        // Mixed.IcC was selected and does not pass the new filter.
        QVERIFY2(!list->selectedPath(), "its file is no longer listed");
        expectPanelReset();
    }

    void aFolderOrAProfileCanBeOpened()
    {
        QVERIFY(QDir(m_folder->path()).mkdir("inner"));
        QVERIFY(m_form->openPath(path("inner")));
        QCOMPARE(m_form->folderTree()->path(), file("inner"));
        // A folder that is opened selects nothing in it.
        expectPanelReset();

        // For a file it is the folder around it that is shown, here one step up from where the
        // tree was.
        QVERIFY(m_form->openPath(path("Other.ICM")));
        QCOMPARE(m_form->folderTree()->path(), m_folder->path());
        // Selected once the folder is listed.
        QTRY_COMPARE(m_form->renamePanel()->newNameEdit()->text(), QStringLiteral("Other"));
        QVERIFY(!m_form->renamePanel()->renameButton()->isHidden());

        // A path that does not exist is answered with false.
        QVERIFY(!m_form->openPath(path("none.icc")));
    }

    // Other programs add, remove and rename files; the list keeps up, and
    // the selection and what the user typed survive while the file does.
    void theListFollowsTheDisk()
    {
        select("Foo.icc");
        // Typed but not applied: the listings that follow must not put the old name back.
        typeNewName("Typed");
        writeFile(path("Added.icc"), SmallProfile("Added"));
        // No refresh is called in this test. The changes have to be noticed by the window, for
        // which it has three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(listed().contains("Added.icc"), 3000);
        QVERIFY(QFile::remove(path("Mixed.IcC")));
        QTRY_VERIFY_WITH_TIMEOUT(!listed().contains("Mixed.IcC"), 3000);
        // The selection hangs on the file and not on its row, which other files coming and going
        // may shift.
        QCOMPARE(m_form->profileList()->selectedPath(), std::optional(std::filesystem::path(path("Foo.icc").toStdString())));
        QCOMPARE(m_form->renamePanel()->newNameEdit()->text(), QStringLiteral("Typed"));

        // To the list a file renamed elsewhere is gone, and another has come: the selection does
        // not follow it.
        QVERIFY(QFile::rename(path("Foo.icc"), path("Moved.icc")));
        QTRY_VERIFY_WITH_TIMEOUT(listed().contains("Moved.icc"), 3000);
        expectPanelReset();
        QVERIFY(!m_form->profileList()->selectedPath());
    }

    // Folders made and renamed beside the one shown appear in the tree,
    // under their new names (at once here; the wait is for a busy machine).
    void theTreeFollowsFoldersMadeAndRenamed()
    {
        QVERIFY(QDir(m_folder->path()).mkdir("shown"));
        QVERIFY(m_form->openPath(file("shown")));
        // The rows next to the folder shown, children of its parent.
        const auto beside = [&] { return folderRows(true); };
        QTRY_VERIFY(beside().contains("shown"));
        QVERIFY(QDir(m_folder->path()).mkdir("made"));
        QTRY_VERIFY_WITH_TIMEOUT(beside().contains("made"), 5000);
        QVERIFY(QDir(m_folder->path()).rename("made", "renamed"));
        // Both halves matter: the new name is there and the old one has not stayed as a second
        // row.
        QTRY_VERIFY_WITH_TIMEOUT(beside().contains("renamed") && !beside().contains("made"), 5000);
        QVERIFY(QDir(m_folder->path()).rmdir("renamed"));
        QTRY_VERIFY_WITH_TIMEOUT(!beside().contains("renamed"), 5000);
        // Through all of this the list keeps showing the same folder.
        QCOMPARE(m_form->profileList()->folder(), file("shown"));
    }

    // A folder shown that goes (removed, or renamed away) gives way to the
    // nearest one above that is still there, and the window says so.
    void aFolderThatGoesShowsTheNearestAbove()
    {
#ifdef Q_OS_WIN
        // Windows renames no folder above one that is open, as the watched
        // one is; and under Wine the folder's removal reaches neither the
        // watcher nor a listing, so the tree drops the row by itself.
        QSKIP("not seen under Wine; untried on Windows");
#endif
        // Two ways to go, each in a subfolder of its own name, so that the second round does not
        // depend on the first.
        for (const bool renamed : {false, true}) {
            const QString top = renamed ? QStringLiteral("renamed") : QStringLiteral("removed");
            // Two levels deep, and it is the upper one that goes: the parent of the folder shown
            // is then no help, and the next above it is the test's own folder.
            QDir(m_folder->path()).mkpath(top + "/deeper");
            const QString shown = file(top + "/deeper");
            QVERIFY(m_form->openPath(shown));
            QTRY_COMPARE(m_form->profileList()->folder(), shown);
            m_messages.clear();
            if (renamed)
                QVERIFY(QDir(m_folder->path()).rename(top, "elsewhere"));
            else
                QVERIFY(QDir(file(top)).removeRecursively());
            // Where removal and renaming have to lead alike, within three seconds.
            QTRY_COMPARE_WITH_TIMEOUT(m_form->profileList()->folder(), m_folder->path(), 3000);
            QCOMPARE(m_form->folderTree()->path(), m_folder->path());
            // The tree may take the gone folder's row away first and show
            // the one above it, gone too: that one is then named.
            const auto said = [&](const QString &gone) {
                return QStringLiteral("the folder %1 is gone; %2 is shown instead")
                    .arg(QDir::toNativeSeparators(gone), QDir::toNativeSeparators(m_folder->path()))
                    .toStdString();
            };
            // One message, although two folders of the path have gone.
            QCOMPARE(m_messages.size(), std::size_t(1));
            QVERIFY2(m_messages[0] == said(shown) || m_messages[0] == said(file(top)), m_messages[0].c_str());
            // The row of the lost folder has to leave the tree as well.
            QTRY_VERIFY_WITH_TIMEOUT(!folderRows().contains(top), 3000);
            if (renamed)
                QTRY_VERIFY_WITH_TIMEOUT(folderRows().contains("elsewhere"), 3000);
        }
    }

    // At the designed size the Description column, the reason for the
    // tool, is in view, right after the name.
    void descriptionColumnIsInViewAtTheDesignedSize()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const QHeaderView *columns = m_form->profileList()->header();
        // Second from the left as shown, though its logical index comes after those of the file's
        // own columns.
        QCOMPARE(columns->visualIndex(DescriptionColumnIndex), 1);
        int lastShown = columns->count() - 1;
        // Walks in from the right past the hidden columns to the last one the user sees.
        while (columns->isSectionHidden(columns->logicalIndex(lastShown)))
            --lastShown;
        // The model puts Date Modified after Type, yet Type is the last one shown: at this size
        // the date is hidden or stands further left.
        QCOMPARE(columns->logicalIndex(lastShown), int(FileListModel::TypeColumn));
        const int right = columns->sectionViewportPosition(DescriptionColumnIndex) + columns->sectionSize(DescriptionColumnIndex);
        // The right edge must not pass the viewport's, or the description would be cut off until
        // scrolled to.
        QVERIFY2(right <= m_form->profileList()->viewport()->width(),
                 qPrintable(QString("ends at %1 of %2").arg(right).arg(m_form->profileList()->viewport()->width())));
    }

    void columnsTheUserArrangedAreKept()
    {
        QHeaderView *columns = m_form->profileList()->header();
        // moveSection counts by visible position, so the column's logical index is translated
        // first.
        columns->moveSection(columns->visualIndex(FileListModel::SizeColumn), 0);
        columns->resizeSection(DescriptionColumnIndex, 240);
        // Closing stores the columns; the next window takes them up as it is made.
        QVERIFY(m_form->close());
        m_form = std::make_unique<MainWindow>();
        // Fetched again, since the old header was destroyed with its window.
        columns = m_form->profileList()->header();
        QCOMPARE(columns->visualIndex(FileListModel::SizeColumn), 0);
        QCOMPARE(columns->sectionSize(DescriptionColumnIndex), 240);
    }

    // The request is posted while the form is created, before it is the
    // main form; it takes effect once the event loop turns, during the
    // start-up wait, and the form is shown minimized after it.
    void minimizedLastRunStartsMinimized()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Ostvan", "mainwindow_tests")
            .setValue("WinSize/TMainForm_S", "10");
        m_form = std::make_unique<MainWindow>();
        // The request waits for a main window to act on, so this comes before the event loop
        // turns.
        Application::setMainWindow(m_form.get());
        // Nothing has happened yet: the request is still in the queue.
        QVERIFY(!(m_form->windowState() & Qt::WindowMinimized));
        // One pass delivers it.
        QCoreApplication::processEvents();
        QVERIFY(m_form->windowState() & Qt::WindowMinimized);
        m_form->show();
        // Showing the window must not bring it back to normal size.
        QVERIFY(m_form->windowState() & Qt::WindowMinimized);
        // Taken back before cleanup destroys the window, so that no pointer to it is left behind.
        Application::setMainWindow(nullptr);
    }
};

// Runs the private slots as tests under a QApplication; the line after it pulls in the meta-object
// code for both Q_OBJECT classes of this source.
QTEST_MAIN(MainWindowTest)
#include "MainWindow_test.moc"
