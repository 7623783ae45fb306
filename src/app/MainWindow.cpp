#include "app/MainWindow.h"

#include "app/DescriptionColumn.h"
#include "app/FactColumn.h"
#ifdef QUILLET_HAVE_COLOUR
#include "app/GamutView.h"
#endif
#include "fs/PathText.h"
#include "links/ProfileUsersHere.h"
#include "locations/ProfileLocations.h"
#include "platform/FolderTree.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"
#include "rename/ProfileInstall.h"
#include "rename/ProfileRepair.h"
#include "rename/RenameRequest.h"
#include "text/Translatable.h"
#include "text/UserError.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QSplitter>

#include <algorithm>
#include <map>

namespace {

// The name the window's placement has always been stored under.
const QString SettingsName = QStringLiteral("TMainForm");

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent), m_workers(ProfileReadings::workerThreads()), m_ui(std::make_unique<Ui::MainWindow>()),
      m_profileUsers(ProfileUsersHere())
{
    createWidgets();
    createColumns();
    createItemActions();
    createMenuBar();
    connectWidgets();
    restorePlacement();
}

// The readers stop before the columns that show what they read go, and
// what the window does in the background ends before the window.
MainWindow::~MainWindow()
{
    m_readings->stop();
    m_background.close();
}

void MainWindow::createWidgets()
{
    Q_INIT_RESOURCE(glyphs); // resources of a static library
    Q_INIT_RESOURCE(pictures);
    m_ui->setupUi(this);
    setObjectName(SettingsName);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setWindowIcon(QIcon(Application::artwork(QStringLiteral(":/pictures/quillet"))));
    move(269, 110); // the designed placement; uic sets the size only
    m_renamePanel = new RenamePanel(m_ui->profileList, this);
    m_ui->windowLayout->addWidget(m_renamePanel);
    setTabOrder(m_ui->profileList, m_renamePanel->newNameEdit());

    const ProfileLocations locations = ProfileLocationsHere();
    setInstallFolders(locations.forMe, locations.forEveryone);
    // The program comes first and its arguments after it; installForAllUsers splits the list that
    // way and appends the profile's path as the last argument.
    m_systemInstallCommand = {QStringLiteral("pkexec"), QCoreApplication::applicationDirPath() + "/quillet-rename",
                              QStringLiteral("--install"), QStringLiteral("--system")};
    m_ui->splitter->setSizes({260, width() - 260});
    // When the window grows, the list takes the extra width and the tree keeps its own.
    m_ui->splitter->setStretchFactor(1, 1);
    m_ui->profileList->setFileFilter(&RenameWorkflow::acceptsFile);
    m_ui->profileList->setPropertiesReader(&MainWindow::profileProperties);
}

// The list's added columns: the description, then facts the header's
// menu shows.
void MainWindow::createColumns()
{
    std::vector<std::filesystem::path> installFolders = {m_userFolder};
    if (m_systemFolder != m_userFolder)
        installFolders.push_back(m_systemFolder);
    const ProfileLocations locations = ProfileLocationsHere();
    m_readings = new ProfileReadings(FoldersOf(locations.read), installFolders, m_profileUsers, locations.cache, this);
    m_descriptionColumn = new DescriptionColumn(m_readings, this);
    FileListModel *model = profileList()->fileModel();
    model->addColumn(m_descriptionColumn);
    for (const auto &[title, fact] : {std::pair{tr("Version"), &HeaderFacts::version},
                                      {tr("Class"), &HeaderFacts::deviceClass},
                                      {tr("Colour space"), &HeaderFacts::colourSpace}})
        model->addColumn(new FactColumn(title, fact, m_readings, this));

    // What this tool is for comes right after the name; the file's own
    // facts take what their content needs, the type last.
    QHeaderView *columns = profileList()->header();
    columns->moveSection(columns->visualIndex(DescriptionColumnIndex), 1);
    columns->moveSection(columns->visualIndex(FileListModel::TypeColumn), DescriptionColumnIndex);
    const int digit = columns->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    columns->resizeSection(FileListModel::NameColumn, 21 * digit);
    columns->resizeSection(DescriptionColumnIndex, 24 * digit);
    columns->resizeSection(FileListModel::SizeColumn, 10 * digit);
    columns->resizeSection(FileListModel::ModifiedColumn, 16 * digit);
    for (int fact = DescriptionColumnIndex + 1; fact < columns->count(); ++fact)
        columns->setSectionHidden(fact, true); // the header's menu shows them
    profileList()->setGrowingColumns({FileListModel::NameColumn, DescriptionColumnIndex});
}

// The items' context menu.
void MainWindow::createItemActions()
{
    RenameWorkflow &workflow = m_renamePanel->workflow();
    const auto add = [this](const QString &text, auto act) {
        auto *action = new QAction(text, profileList());
        connect(action, &QAction::triggered, this, act);
        profileList()->addAction(action);
        return action;
    };
    add(tr("use the description as the new name"), [&workflow] { workflow.useDescriptionAsName(); });
    m_installForMe = add(tr("install for me"), [this] { installForMe(); });
    m_installForAllUsers = add(tr("install for all users"), [this] { installForAllUsers(); });
    offerInstalls();
    add(tr("verify"), [this] { verifySelected(); });
    add(tr("repair to a copy"), [this] { repairSelected(RepairWhere::NewFile); });
    add(tr("repair in place"), [this] { repairSelected(RepairWhere::InPlace); });
}

void MainWindow::connectWidgets()
{
    RenameWorkflow &workflow = m_renamePanel->workflow();
    connect(folderTree(), &FolderTree::folderChanged, profileList(), &FileListView::setFolder);
    connect(folderTree(), &FolderTree::folderChanged, this, [&workflow] { workflow.folderChanged(); });
    connect(profileList(), &FileListView::upRequested, folderTree(), &FolderTree::goUp);
    connect(profileList(), &FileListView::folderGone, this, &MainWindow::leaveGoneFolder);
    connect(folderTree(), &FolderTree::folderGone, this, &MainWindow::leaveGoneFolder);
    connect(profileList(), &FileListView::selectedFileChanged, this, [&workflow] { workflow.selectionChanged(); });
    connect(myProfilesButton(), &QPushButton::clicked, this, [this] { openInstallFolder(m_userFolder); });
    connect(allProfilesButton(), &QPushButton::clicked, this, [this] { openInstallFolder(m_systemFolder); });
    connect(m_renamePanel, &RenamePanel::exitRequested, this, &QWidget::close);
    workflow.setProfileUsers(m_profileUsers.get());
#ifdef Q_OS_WIN
    workflow.setKnownByFileName({ProfileLocationsHere().forEveryone});
#endif
    workflow.setRunner([this](std::function<RenameResult()> work, std::function<void(RenameResult)> done) {
        inBackground(tr("renaming..."), std::move(work), std::move(done));
    });
}

FolderTree *MainWindow::folderTree() const
{
    return m_ui->folderTree;
}

FileListView *MainWindow::profileList() const
{
    return m_ui->profileList;
}

QSplitter *MainWindow::splitter() const
{
    return m_ui->splitter;
}

QPushButton *MainWindow::myProfilesButton() const
{
    return m_ui->myProfilesButton;
}

QPushButton *MainWindow::allProfilesButton() const
{
    return m_ui->allProfilesButton;
}

void MainWindow::setInstallFolders(std::filesystem::path forMe, std::filesystem::path forEveryone)
{
    m_userFolder = std::move(forMe);
    m_systemFolder = std::move(forEveryone);
    offerInstalls();
}

// One folder for everyone (Windows' colour directory): one install.
void MainWindow::offerInstalls()
{
    if (!m_installForMe) // the actions come after the folders
        return;
    const bool oneFolder = m_userFolder == m_systemFolder;
    m_installForMe->setText(oneFolder ? tr("install") : tr("install for me"));
    m_installForAllUsers->setVisible(!oneFolder);
}

void MainWindow::openInstallFolder(const std::filesystem::path &folder)
{
    if (!openPath(QString::fromStdString(PathToText(folder))))
        showMessage(renameText::FileNotFound,
                    tr("%1 does not exist yet").arg(QString::fromStdString(PathToText(folder))).toStdString());
}

// The nearest folder above that is still there, and why.
void MainWindow::leaveGoneFolder(QString folder) // a copy: the list it came from moves on
{
    // The tree and the file list may both see it go; the first is heard.
    if (profileList()->folder() != folder)
        return;
    QString nearest = folder;
    do
        nearest = QFileInfo(nearest).absolutePath();
    while (!QFileInfo(nearest).isDir() && !QDir(nearest).isRoot());
    folderTree()->setPath(nearest);
    showMessage(tr("the folder %1 is gone; %2 is shown instead")
                    .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(nearest))
                    .toStdString());
}

void MainWindow::restorePlacement()
{
    std::string lastFolder = loadWindowPlacement(this);
    fitWindowToScreen(this);
    loadColumnLayout(this, profileList()->header());
    if (lastFolder.empty())
        lastFolder = firstFolder().toStdString();
    // A folder that has gone since: the tree stays at its root.
    folderTree()->setPath(QString::fromStdString(lastFolder));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // An exception must not cross Qt's event loop; report it as the
    // application would report any uncaught error, and close anyway.
    try {
        savePlacement();
    } catch (const UserError &error) {
        showMessage(error.what());
    }
    event->accept();
}

// The counterpart of restorePlacement: what is written here, the folder along with the placement
// and then the columns, is what that reads back.
void MainWindow::savePlacement()
{
    saveWindowPlacement(this, folderTree()->path().toStdString());
    saveColumnLayout(this, profileList()->header());
}

namespace {

// Where it was found, in the user's language: "tag 'desc'", "header: size".
QString findingLine(const Finding &finding)
{
    const QString where = QString::fromStdString(TranslatedWhere(finding));
    const QString sentence = QString::fromStdString(TranslatedSentence(finding));
    return finding.severity == Severity::Error ? MainWindow::tr("error in %1: %2").arg(where, sentence)
                                               : MainWindow::tr("warning in %1: %2").arg(where, sentence);
}

QString findingLines(const std::vector<Finding> &findings)
{
    QStringList lines;
    for (const Finding &finding : findings)
        lines << findingLine(finding);
    return lines.join('\n');
}

} // namespace

void MainWindow::verifySelected()
{
    const ProfileSelection selected = m_renamePanel->selection();
    if (selected.name.empty())
        return;
    using Verified = std::pair<std::vector<Finding>, std::string>; // the findings, or why none
    inBackground(
        tr("verifying %1...").arg(QString::fromStdString(PathToText(selected.path.filename()))),
        [path = selected.path]() -> Verified {
            try {
                return {VerifyProfileFile(path), {}};
            } catch (const UserError &error) {
                return {{}, error.what()};
            }
        },
        [name = selected.name](const Verified &verified) { reportVerified(name, verified.first, verified.second); });
}

void MainWindow::reportVerified(const std::string &name, const std::vector<Finding> &findings, const std::string &failure)
{
    if (!failure.empty()) {
        showMessage(failure);
        return;
    }
    const auto errors = std::count_if(findings.begin(), findings.end(),
                                      [](const Finding &f) { return f.severity == Severity::Error; });
    const auto warnings = static_cast<long>(findings.size()) - errors;
    // Each count in the plural its language gives it.
    const std::string summary =
        findings.empty()
            ? tr("nothing wrong with %1").arg(QString::fromStdString(name)).toStdString()
            : tr("%1: %2, %3")
                  .arg(QString::fromStdString(name), tr("%n error(s)", nullptr, static_cast<int>(errors)),
                       tr("%n warning(s)", nullptr, static_cast<int>(warnings)))
                  .toStdString();
    showMessage(summary, findingLines(findings).toStdString());
}

void MainWindow::repairSelected(RepairWhere where)
{
    const ProfileSelection selected = m_renamePanel->selection();
    if (selected.name.empty())
        return;
    inBackground(tr("repairing %1...").arg(QString::fromStdString(PathToText(selected.path.filename()))),
                 [path = selected.path, where] { return RepairProfile(path, where); },
                 [this](const RepairResult &result) { reportRepaired(result); });
}

void MainWindow::reportRepaired(const RepairResult &result)
{
    if (!result.refusal.empty()) {
        showMessage(tr("could not repair the profile! %1").arg(QString::fromStdString(result.refusal)).toStdString());
        return;
    }
    QStringList lines;
    for (const Finding &finding : result.fixed)
        lines << tr("mended in %1: %2").arg(QString::fromStdString(TranslatedWhere(finding)),
                                            QString::fromStdString(TranslatedSentence(finding)));
    for (const Finding &finding : result.left)
        lines << findingLine(finding);
    for (const std::string &note : result.notes)
        lines << QString::fromStdString(note);
    const QString path = QString::fromStdString(PathToText(result.path));
    showMessage((result.repaired ? tr("repaired: %1") : tr("nothing to repair: %1")).arg(path).toStdString(),
                lines.join('\n').toStdString());
    profileList()->refresh();
}

namespace {

// The command's keys stay as scripts read them; the window says them in
// the user's language.
QString propertyLabel(const std::string &key)
{
    static const std::map<std::string, const char *> labels = {
        {"description", QT_TRANSLATE_NOOP("MainWindow", "description:")},
        {"version", QT_TRANSLATE_NOOP("MainWindow", "version:")},
        {"class", QT_TRANSLATE_NOOP("MainWindow", "class:")},
        {"colour space", QT_TRANSLATE_NOOP("MainWindow", "colour space:")},
        {"connection space", QT_TRANSLATE_NOOP("MainWindow", "connection space:")},
        {"created", QT_TRANSLATE_NOOP("MainWindow", "date in header:")},
        {"creator", QT_TRANSLATE_NOOP("MainWindow", "creator:")},
        {"copyright", QT_TRANSLATE_NOOP("MainWindow", "copyright:")},
        {"profile ID", QT_TRANSLATE_NOOP("MainWindow", "profile ID:")},
        {"device white", QT_TRANSLATE_NOOP("MainWindow", "device white:")},
        {"primaries", QT_TRANSLATE_NOOP("MainWindow", "primaries:")},
        {"gamut", QT_TRANSLATE_NOOP("MainWindow", "gamut:")},
        {"gamut area", QT_TRANSLATE_NOOP("MainWindow", "gamut area:")},
        {"tone curves", QT_TRANSLATE_NOOP("MainWindow", "tone curves:")},
    };
    const auto found = labels.find(key);
    return found == labels.end() ? QString::fromStdString(key) + ':' : MainWindow::tr(found->second);
}

#ifdef QUILLET_HAVE_COLOUR
// The colour figures in the user's words and numbers ("0,3127" in German,
// a list's parts apart by "; " where the decimal mark is a comma).
FigureWords usersFigureWords()
{
    FigureWords words;
    words.translated = [](const char *pattern) { return Translated(pattern, "figures"); };
    words.number = [](double value, int decimals) { return QLocale().toString(value, 'f', decimals).toStdString(); };
    words.rewritten = [](const std::string &written) {
        bool isNumber = false;
        const double value = QString::fromStdString(written).toDouble(&isNumber); // as C reads it
        return isNumber ? QLocale().toString(value, 'g', QLocale::FloatingPointShortest).toStdString() : written;
    };
    words.listed = QLocale().decimalPoint() == QStringLiteral(",") ? "; " : ", ";
    return words;
}
#endif

} // namespace

PropertySection MainWindow::profileProperties(const QString &path)
{
    PropertySection section;
    // Opened once: the facts, the figures and the findings are of one file,
    // whatever happens to the path meanwhile.
    std::optional<fsys::InputFile> file;
    ProfileFacts facts;
    try {
        file.emplace(TextToPath(path.toStdString()));
        facts = ReadProfileFacts(*file);
    } catch (const UserError &error) {
        section.rows.emplace_back(tr("profile:"), QString::fromStdString(Translated(error.what())));
        return section;
    }
#ifdef QUILLET_HAVE_COLOUR
    // Read here, on the dialog's worker; drawn on the GUI thread.
    try {
        ColourFigures figures = ReadColourFigures(*file);
        for (const auto &[key, value] : FigureLines(figures, usersFigureWords()))
            section.rows.emplace_back(propertyLabel(key), QString::fromStdString(value));
        const QString title = facts.description ? QString::fromStdString(*facts.description)
                                                : QFileInfo(path).completeBaseName();
        section.makeWidget = [figures = std::move(figures), title, path] { return new GamutView(figures, title, path); };
    } catch (const UserError &error) {
        section.rows.emplace_back(tr("colour:"), QString::fromStdString(Translated(error.what())));
    }
#endif
    // The command's facts, named apart from the file's own rows above
    // them; the tags get a table.
    for (const auto &[key, value] : FactLines(facts)) {
        if (key == "tags")
            continue;
        if (key == "size") {
            section.rows.emplace_back(tr("size in header:"), QString::number(facts.declaredSize));
            continue;
        }
        section.rows.emplace_back(propertyLabel(key), QString::fromStdString(Translated(value, FactsContext)));
    }
    try {
        const std::vector<Finding> findings = VerifyProfileFile(*file);
        section.rows.emplace_back(tr("findings:"), findings.empty() ? tr("none") : findingLines(findings));
    } catch (const UserError &) {
        // the facts above say what cannot be read
    }
    section.tableName = tr("tags");
    section.tableHeaders = {tr("signature"), tr("type"), tr("size")};
    for (const TagFacts &tag : facts.tags)
        section.tableRows.push_back(
            {QString::fromStdString(tag.signature), QString::fromStdString(tag.type), QString::number(tag.size)});
    return section;
}

// The profile folder may not have been created yet; the home folder then stands in for it.
QString MainWindow::firstFolder()
{
    // Where the user's own profiles live, for colour-managed programs.
    const QString profiles = QString::fromStdString(PathToText(ProfileLocationsHere().forMe));
    return QFileInfo(profiles).isDir() ? profiles : QDir::homePath();
}

bool MainWindow::openPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return folderTree()->setPath(info.absoluteFilePath());
    if (!info.exists() || !folderTree()->setPath(info.absolutePath()))
        return false;
    // Selected, so that the rename panel is ready.
    return profileList()->selectPath(info.absoluteFilePath());
}

// The message is kept until showEvent, so this has to be called before the window is shown for the
// problem to appear with it.
void MainWindow::openStartPath(const QString &path)
{
    if (!openPath(path))
        m_startProblem = tr("file not found: %1").arg(QDir::toNativeSeparators(path));
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_startProblem.isEmpty()) {
        // After the window is up, so that the box stands over it.
        QMetaObject::invokeMethod(
            this, [problem = std::exchange(m_startProblem, {})] { showMessage(problem.toStdString()); },
            Qt::QueuedConnection);
    }
    refitForFrame();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    refitForFrame();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refitForFrame();
}

// The window manager's frame comes some time after the window shows (an
// X11 manager reparents it then): once its size is known, or changes,
// the window is fitted to the screen again, frame and all.
void MainWindow::refitForFrame()
{
    // A maximized or full-screen window has its size from the window manager and is left alone.
    if (!isVisible() || isMaximized() || isFullScreen())
        return;
    // The space the frame adds, not the window's own size: 804 by 632 outside and 800 by 600
    // inside give 4 by 32. Without a frame the difference is zero.
    const QSize frame = frameGeometry().size() - size();
    if (frame == m_fittedFrame)
        return;
    // Stored before fitting: the fit may move or resize the window, which comes back here through
    // moveEvent or resizeEvent, and the comparison above then ends the round instead of fitting
    // again and again.
    m_fittedFrame = frame;
    fitWindowToScreen(this);
}

