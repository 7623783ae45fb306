/*
 * Builds a window with a folder tree, a file list and a rename panel, and handles what the user
 * does in it. A folder chosen in the tree goes to the list by signal, and the list's selection is
 * kept in FProfilePath and FProfileName, which the verify and repair actions work on. An empty
 * FProfileName means that there is no profile to act on. The constructor's steps depend on one
 * another, from making the widgets to restoring the last session, and closing the window saves
 * that session again. Reading for the properties dialog stands apart: it runs on a worker and
 * returns plain data plus a function that makes the widget later.
 */
#include "app/Quillet_main.h"

#include "text/UserError.h"
#include "app/DescriptionColumn.h"
#include "app/FactColumn.h"
#ifdef QUILLET_HAVE_COLOUR
#include "app/GamutView.h"
#endif
#include "fs/PathText.h"
#include "links/ColordUsers.h"
#include "locations/ProfileLocations.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/ShellListView.h"
#include "platform/ShellTreeView.h"
#include "platform/StdControls.h"
#include "platform/WindowPlacement.h"
#include "rename/DescriptionCollisions.h"
#include "rename/ProfileInstall.h"
#include "rename/ProfileRepair.h"
#include "rename/RenameRequest.h"
#include "ui_Quillet_main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSplitter>

#include <algorithm>
#include <cstdlib>

// The order matters: createColumns and wireHandlers use the widgets and folders that
// createComponents sets, and FormCreate comes last so that a restored layout finds its columns and
// the first folder finds its handlers.
TMainForm::TMainForm(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TMainForm>()), m_profileUsers(ColordWhenAsked())
{
    createComponents();
    createColumns();
    wireHandlers();
    FormCreate();
}

// Defaulted here and not in the header, because destroying m_ui needs the complete Ui::TMainForm,
// which ui_Quillet_main.h supplies.
TMainForm::~TMainForm() = default;

void TMainForm::createComponents()
{
    Q_INIT_RESOURCE(glyphs); // resources of a static library
    Q_INIT_RESOURCE(pictures);
    m_ui->setupUi(this);
    setWindowIcon(QIcon(Application::Artwork(QStringLiteral(":/pictures/quillet"))));
    move(269, 110); // the designed placement; uic sets the size only
    // Short names for the widgets setupUi has just made, so they can be set only after it. The
    // widgets belong to the form through Qt's parent chain and are not deleted through these
    // pointers.
    Panel1 = m_ui->Panel1;
    ShellTreeView1 = m_ui->ShellTreeView1;
    Splitter1 = m_ui->Splitter1;
    ShellListView1 = m_ui->ShellListView1;
    BtnPanel = m_ui->BtnPanel;
    RenameLabel = m_ui->RenameLabel;
    RenameEdit = m_ui->RenameEdit;
    CloseBtn = m_ui->CloseBtn;
    RenameBtn = m_ui->RenameBtn;
    MyProfilesBtn = m_ui->MyProfilesBtn;
    AllProfilesBtn = m_ui->AllProfilesBtn;
    AsciiNoteLabel = m_ui->AsciiNoteLabel;
    const ProfileLocations locations = ProfileLocationsHere();
    UserFolder = locations.forMe;
    SystemFolder = locations.forEveryone;
    // The first element is the program and the rest its first arguments; InstallForAllUsers
    // appends the profile's path. The list form needs no quoting for folders with spaces.
    SystemInstallCommand = {QStringLiteral("pkexec"), QCoreApplication::applicationDirPath() + "/quillet-rename",
                            QStringLiteral("--install"), QStringLiteral("--system")};

    QFont designed = font();
    designed.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    designed.setStyleHint(QFont::SansSerif);
    // In pixels, not points, so that the text does not grow with the screen's DPI while the gaps
    // in BtnPanelResize stay fixed.
    designed.setPixelSize(11);
    setFont(designed);

    Splitter1->setSizes({260, width() - 260});
    // Only the list's side has a stretch factor, so it takes the extra width when the window
    // grows.
    Splitter1->setStretchFactor(1, 1);
    QIcon exitGlyph;
    exitGlyph.addFile(Application::Artwork(QStringLiteral(":/glyphs/exit")), QSize(18, 18), QIcon::Normal);
    exitGlyph.addFile(Application::Artwork(QStringLiteral(":/glyphs/exit-disabled")), QSize(18, 18), QIcon::Disabled);
    CloseBtn->setIcon(exitGlyph);
    CloseBtn->setIconSize(QSize(18, 18));
    RenameBtn->setIcon(QIcon(Application::Artwork(QStringLiteral(":/glyphs/rename"))));
    RenameBtn->setIconSize(QSize(16, 16));
}

// The list's added columns: the description, then facts the header's
// menu shows.
void TMainForm::createColumns()
{
    std::vector<std::filesystem::path> installFolders = {UserFolder};
    // Where both locations are the same folder it is listed once.
    if (SystemFolder != UserFolder)
        installFolders.push_back(SystemFolder);
    DescriptionColumn = new TDescriptionColumn(ProfileLocationsHere().read, installFolders, m_profileUsers, this);
    ShellListView1->Model()->AddColumn(DescriptionColumn);
    // The first pair spells out its type and the other braces take theirs from it. Each `fact` is
    // a pointer to a member of HeaderFacts, which tells the one column class which field to show.
    for (const auto &[title, fact] : {std::pair{tr("Version"), &HeaderFacts::version},
                                      {tr("Class"), &HeaderFacts::deviceClass},
                                      {tr("Colour space"), &HeaderFacts::colourSpace}})
        ShellListView1->Model()->AddColumn(new TFactColumn(title, fact, this));

    // What this tool is for comes right after the name; the file's own
    // facts take what their content needs, the type last.
    QHeaderView *columns = ShellListView1->header();
    // moveSection takes visual positions, while the constants are logical indexes, hence
    // visualIndex. It is asked again for the second move because the first one shifts the columns
    // in between. The type then ends at position DescriptionColumnIndex, just before the added
    // fact columns.
    columns->moveSection(columns->visualIndex(DescriptionColumnIndex), 1);
    columns->moveSection(columns->visualIndex(TShellListModel::TypeColumn), DescriptionColumnIndex);
    columns->resizeSection(TShellListModel::NameColumn, 150);
    columns->resizeSection(DescriptionColumnIndex, 170);
    columns->resizeSection(TShellListModel::SizeColumn, 72);
    columns->resizeSection(TShellListModel::ModifiedColumn, 110);
    // Covers every column added after the description, so a new fact column starts hidden too.
    // This is only the default: FormCreate loads the saved layout afterwards.
    for (int fact = DescriptionColumnIndex + 1; fact < columns->count(); ++fact)
        columns->setSectionHidden(fact, true); // the header's menu shows them
    ShellListView1->SetGrowingColumns({TShellListModel::NameColumn, DescriptionColumnIndex});
}

void TMainForm::wireHandlers()
{
    connect(ShellTreeView1, &TShellTreeView::FolderChanged, ShellListView1, &TShellListView::SetFolder);
    connect(ShellListView1, &TShellListView::UpRequested, ShellTreeView1, &TShellTreeView::GoUp);
    ShellTreeView1->OnChange = [this] { ShellTreeView1Change(); };
    ShellListView1->OnAddFolder = [this](const TShellFolder &folder, bool &canAdd) {
        ShellListView1AddFolder(folder, canAdd);
    };
    ShellListView1->OnChange = [this](TItemChange change) { ShellListView1Change(change); };
    // Captures nothing, since the function runs on the dialog's worker and must not touch the
    // form.
    ShellListView1->OnMoreProperties = [](const QString &path) { return ProfileProperties(path); };
    ShellListView1->AddItemAction(tr("use the description as the new name"), [this] { UseDescriptionAsName(); });
    ShellListView1->AddItemAction(tr("install for me"), [this] { InstallForMe(); });
    ShellListView1->AddItemAction(tr("install for all users"), [this] { InstallForAllUsers(); });
    ShellListView1->AddItemAction(tr("verify"), [this] { VerifySelected(); });
    ShellListView1->AddItemAction(tr("repair to a copy"), [this] { RepairSelected(RepairWhere::NewFile); });
    ShellListView1->AddItemAction(tr("repair in place"), [this] { RepairSelected(RepairWhere::InPlace); });
    // Copied into both click handlers, as this local is gone by the time they run. The folder
    // itself is read from the form at each click.
    const auto openFolder = [this](const std::filesystem::path &folder) {
        if (!OpenPath(QString::fromStdString(PathToText(folder))))
            ShowMessage(renameText::FileNotFound, PathToText(folder) + " does not exist yet");
    };
    connect(MyProfilesBtn, &QPushButton::clicked, this, [this, openFolder] { openFolder(UserFolder); });
    connect(AllProfilesBtn, &QPushButton::clicked, this, [this, openFolder] { openFolder(SystemFolder); });
    BtnPanel->OnResize = [this] { BtnPanelResize(); };
    connect(CloseBtn, &QPushButton::clicked, this, &TMainForm::CloseBtnClick);
    connect(RenameBtn, &QPushButton::clicked, this, [this] { RenameBtnClick(); });
    connect(RenameEdit, &QLineEdit::textChanged, this, [this] { RenameEditChange(); });
    // Passes a bare pointer; m_profileUsers keeps the object alive.
    SetProfileUsers(m_profileUsers.get());
    BindRenameControls({RenameLabel, RenameEdit, RenameBtn, ShellListView1, AsciiNoteLabel,
                        [](const std::string &message, const std::string &detail) { ShowMessage(message, detail); }});
}

void TMainForm::FormCreate()
{
    FProfileName.clear();
    setWindowTitle(Application::Title());
    std::string lastFolder = LoadWindowPlacement(this);
    // Comes after the placement is restored, as that may not fit the present screen.
    FitWindowToScreen(this);
    LoadColumnLayout(this, ShellListView1->header());
    if (lastFolder.empty())
        lastFolder = FirstFolder().toStdString();
    try {
        ShellTreeView1->SetPath(QString::fromStdString(lastFolder));
    } catch (const UserError &) {
        // A folder that has gone since: the tree stays at its root.
    }
    ShellListView1->OnEditing = [this](const TShellFolder &folder, bool &allowEdit) { AllowEditing(folder, allowEdit); };
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // An exception must not cross Qt's event loop; report it as the
    // application would report any uncaught error, and close anyway.
    try {
        FormClose();
    } catch (const UserError &error) {
        ShowMessage(error.what());
    }
    event->accept();
}

// Saves what FormCreate loads at the next start: the placement with the tree's folder, then the
// columns. A UserError from here is shown by closeEvent, and the window still closes.
void TMainForm::FormClose()
{
    SaveWindowPlacement(this, ShellTreeView1->Path().toStdString());
    SaveColumnLayout(this, ShellListView1->header());
}

namespace {

// Gives "error: sentence (code)"; any severity other than Error is labelled a warning.
QString findingLine(const Finding &finding)
{
    return (finding.severity == Severity::Error ? TMainForm::tr("error: ") : TMainForm::tr("warning: ")) +
           QString::fromStdString(finding.sentence) + " (" + QString::fromStdString(finding.code) + ")";
}

// One line for each finding, without a trailing line break; no findings give an empty string.
QString findingLines(const std::vector<Finding> &findings)
{
    QStringList lines;
    for (const Finding &finding : findings)
        lines << findingLine(finding);
    return lines.join('\n');
}

} // namespace

void TMainForm::VerifySelected()
{
    if (FProfileName.empty())
        return;
    try {
        const std::vector<Finding> findings = VerifyProfileFile(FProfilePath);
        const auto errors = std::count_if(findings.begin(), findings.end(),
                                          [](const Finding &f) { return f.severity == Severity::Error; });
        // Whatever is not an error counts as a warning: five findings with two errors leave three,
        // and the summary reads "name: 2 errors, 3 warnings".
        const long warnings = static_cast<long>(findings.size()) - errors;
        const auto count = [](long n, const char *one, const char *many) {
            return QString::number(n) + ' ' + (n == 1 ? tr(one) : tr(many));
        };
        const std::string summary =
            findings.empty() ? tr("nothing wrong with %1").arg(QString::fromStdString(FProfileName)).toStdString()
                             : (QString::fromStdString(FProfileName) + ": " + count(errors, "error", "errors") + ", " +
                                count(warnings, "warning", "warnings"))
                                   .toStdString();
        ShowMessage(summary, findingLines(findings).toStdString());
    } catch (const UserError &error) {
        ShowMessage(error.what());
    }
}

void TMainForm::RepairSelected(RepairWhere where)
{
    if (FProfileName.empty())
        return;
    const RepairResult result = RepairProfile(FProfilePath, where);
    // A refusal ends the action here: no lists are shown and the file list is not refreshed.
    if (!result.refusal.empty()) {
        ShowMessage("could not repair the profile! " + result.refusal);
        return;
    }
    QStringList lines;
    for (const std::string &code : result.fixed)
        lines << tr("fixed: %1").arg(QString::fromStdString(code));
    for (const Finding &finding : result.left)
        lines << tr("left: ") + findingLine(finding);
    ShowMessage(result.repaired ? "repaired: " + PathToText(result.path) : "nothing to repair: " + PathToText(result.path),
                lines.join('\n').toStdString());
    // Lets the list show a new copy or the changed file.
    ShellListView1->Refresh();
}

// Collects the rows in steps that fail separately: unreadable facts end it with a single row, but
// a failure in the colour figures or the findings leaves the other rows standing.
TPropertySection TMainForm::ProfileProperties(const QString &path)
{
    TPropertySection section;
    ProfileFacts facts;
    try {
        facts = ReadProfileFacts(TextToPath(path.toStdString()));
    } catch (const UserError &error) {
        section.rows.emplace_back(tr("profile:"), QString::fromStdString(error.what()));
        return section;
    }
#ifdef QUILLET_HAVE_COLOUR
    // Read here, on the dialog's worker; drawn on the GUI thread.
    try {
        ColourFigures figures = ReadColourFigures(TextToPath(path.toStdString()));
        for (const auto &[key, value] : FigureLines(figures))
            section.rows.emplace_back(QString::fromStdString(key) + ':', QString::fromStdString(value));
        // Widgets may be made only on the GUI thread, so the worker hands over a function that
        // owns the figures. They are moved into it only after the loop above has read them.
        section.makeWidget = [figures = std::move(figures)] { return new GamutView(figures); };
    } catch (const UserError &error) {
        section.rows.emplace_back(tr("colour:"), QString::fromStdString(error.what()));
    }
#endif
    // The command's facts, named apart from the file's own rows above
    // them; the tags get a table.
    for (const auto &[key, value] : FactLines(facts)) {
        if (key == "tags")
            continue;
        // Labelled as the header's claim, because it can differ from the file's real size.
        if (key == "size") {
            section.rows.emplace_back(tr("size in header:"), QString::number(facts.declaredSize));
            continue;
        }
        const QString label = key == "created" ? tr("date in header:") : QString::fromStdString(key) + ':';
        section.rows.emplace_back(label, QString::fromStdString(value));
    }
    try {
        const std::vector<Finding> findings = VerifyProfileFile(TextToPath(path.toStdString()));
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

QString TMainForm::FirstFolder()
{
    // Where the user's own profiles live, for colour-managed programs.
    const QString profiles = QString::fromStdString(PathToText(ProfileLocationsHere().forMe));
    return QFileInfo(profiles).isDir() ? profiles : QDir::homePath();
}

// Shows a folder, or a file's folder with the file selected. False means that the path does not
// exist, the tree refused the folder or the list could not select the file.
bool TMainForm::OpenPath(const QString &path)
{
    const QFileInfo info(path);
    try {
        if (info.isDir()) {
            ShellTreeView1->SetPath(info.absoluteFilePath());
            return true;
        }
        if (!info.exists())
            return false;
        ShellTreeView1->SetPath(info.absolutePath());
    } catch (const UserError &) {
        return false;
    }
    // Selected, so that the rename panel is ready.
    return ShellListView1->SelectPath(info.absoluteFilePath());
}

// Only notes a failure; showEvent reports it once the window is there.
void TMainForm::OpenStartPath(const QString &path)
{
    if (!OpenPath(path))
        m_startProblem = tr("file not found: %1").arg(QDir::toNativeSeparators(path));
}

void TMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // std::exchange empties the text as it is queued, so showing the window again does not repeat
    // the message.
    if (!m_startProblem.isEmpty()) {
        // After the window is up, so that the box stands over it.
        QMetaObject::invokeMethod(
            this, [problem = std::exchange(m_startProblem, {})] { ShowMessage(problem.toStdString()); },
            Qt::QueuedConnection);
    }
    refitForFrame();
}

// Moves and resizes are when a changed frame can be noticed; refitForFrame returns at once if it
// is the same.
void TMainForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    refitForFrame();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refitForFrame();
}

// The window manager's frame comes some time after the window shows (an
// X11 manager reparents it then): once its size is known, or changes,
// the window is fitted to the screen again, frame and all.
void TMainForm::refitForFrame()
{
    if (!isVisible() || isMaximized() || isFullScreen())
        return;
    // What the frame adds: a window of 800 by 600 within a frame of 808 by 632 gives 8 by 32.
    const QSize frame = frameGeometry().size() - size();
    if (frame == m_fittedFrame)
        return;
    // Stored before fitting, because fitting may move or resize the window and so lead back here;
    // the nested call then finds the same frame and stops.
    m_fittedFrame = frame;
    FitWindowToScreen(this);
}

void TMainForm::CloseBtnClick()
{
    // Goes through closeEvent, so the session is saved as with the frame's own close button.
    close();
}

void TMainForm::AllowEditing(const TShellFolder &, bool &allowEdit)
{
    // Items are renamed through the rename panel only.
    allowEdit = false;
}

// CloseBtn is placed first, since the other widths are measured from it. With a panel 600 wide,
// CloseBtn 75 wide, RenameEdit at 100 and RenameBtn 90 wide, CloseBtn goes to 509 and the edit
// gets 509 - 100 - 90 - 32 = 287. RenameBtn then stands at 403 and ends at 493, 16 before
// CloseBtn; the 32 is those two gaps.
void TMainForm::BtnPanelResize()
{
    CloseBtn->move(BtnPanel->width() - CloseBtn->width() - 16, CloseBtn->y());
    const int available = CloseBtn->x() - RenameEdit->x() - RenameBtn->width() - 32;
    // Beyond 400 the edit stops growing and the spare width is left before CloseBtn.
    RenameEdit->resize(std::clamp(available, 80, 400), RenameEdit->height());
    RenameBtn->move(RenameEdit->x() + RenameEdit->width() + 16, RenameBtn->y());
    AsciiNoteLabel->resize(CloseBtn->x() - AsciiNoteLabel->x() - 16, AsciiNoteLabel->height());
}
