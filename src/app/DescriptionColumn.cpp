#include "app/DescriptionColumn.h"

#include "text/UserError.h"
#include "rename/ProfileInstall.h"
#include "rename/ProfileRepair.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

std::shared_ptr<const InstalledProfiles> InstalledIndex::profiles() const
{
    const std::lock_guard lock(m_mutex);
    if (!m_profiles)
        m_profiles = std::make_shared<const InstalledProfiles>(folders);
    return m_profiles;
}

void InstalledIndex::stale()
{
    const std::lock_guard lock(m_mutex);
    m_profiles.reset();
}

namespace {

// A note's fixed part as the user reads it.
QString noteText(const char *note)
{
    return QString::fromStdString(Translated(note));
}

// Larger profiles are verified on request only (the context menu's
// "verify"): a column reads many files.
constexpr std::uintmax_t MaxVerifiedInTheList = 16 << 20;

DescribedFile describe(const std::filesystem::path &path, const InstalledIndex &installed, ProfileUsers *users)
{
    DescribedFile described{ReadDescriptionStatus(path), {}, {}, {}};
    if (!described.status.readable)
        return described;
    std::error_code error;
    if (std::filesystem::file_size(path, error) <= MaxVerifiedInTheList && !error) {
        try {
            // An empty description the collision mark says already.
            for (const Finding &finding : VerifyProfileFile(path))
                if (finding.severity == Severity::Error && finding.code != "desc.empty")
                    described.errors.push_back(finding.sentence);
        } catch (const UserError &) {
            // read above; a file that went meanwhile is read again
        }
    }
    if (users)
        described.usedBy = users->Describe(path);
    if (const auto copy = installed.profiles()->CopyOf(path))
        described.installedAs = PathToText(*copy);
    return described;
}

} // namespace

DescriptionColumn::DescriptionColumn(std::vector<std::filesystem::path> programFolders,
                                       std::vector<std::filesystem::path> installFolders,
                                       std::shared_ptr<ProfileUsers> users, QObject *parent)
    : DescriptionColumn(std::move(programFolders), std::make_shared<InstalledIndex>(), std::move(users), parent)
{
    m_installed->folders = std::move(installFolders);
}

// The readers share the installed index with the column: it is made
// before either.
DescriptionColumn::DescriptionColumn(std::vector<std::filesystem::path> programFolders,
                                       std::shared_ptr<InstalledIndex> installed, std::shared_ptr<ProfileUsers> users,
                                       QObject *parent)
    : ReadingColumn([installed, users](const std::filesystem::path &path) {
          return describe(path, *installed, users.get());
      },
                     parent),
      m_installed(std::move(installed))
{
    connect(this, &FileListColumn::changed, this, [this] { m_shownProfilesStale = true; });
    m_indexer.start([this, folders = std::move(programFolders)] {
        DescriptionIndex index;
        index.addProfiles(ProfilesIn(folders), [this] { return m_stopping.load(); });
        if (m_stopping)
            return;
        QMetaObject::invokeMethod(
            this, [this, index = std::move(index)]() mutable { programFoldersIndexed(std::move(index)); },
            Qt::QueuedConnection);
    });
}

DescriptionColumn::~DescriptionColumn()
{
    // The window is closing: the index is wanted no more.
    m_stopping = true;
    m_indexer.waitForDone();
}

QString DescriptionColumn::title() const
{
    return tr("Description");
}

void DescriptionColumn::programFoldersIndexed(DescriptionIndex index)
{
    m_programProfiles = std::move(index);
    m_programFoldersRead = true;
    for (const FileRow &row : m_shown)
        emit changed(row.path);
}

void DescriptionColumn::shown(const std::vector<FileRow> &rows)
{
    m_installed->stale();
    ReadingColumn::shown(rows);
    m_shown = rows;
    m_shownProfilesStale = true;
    // Every profile of the folder, not only those in view: any may share
    // a description with one that is.
    for (const FileRow &row : rows)
        value(row);
}

// In the shown folder first, then in the folders programs read.
std::optional<Collision> DescriptionColumn::collision(const FileRow &row, const DescriptionStatus &status)
{
    if (m_shownProfilesStale) {
        m_shownProfiles = {};
        forEachKnown([&](const QString &path, const DescribedFile &known) {
            if (known.status.readable)
                m_shownProfiles.add(TextToPath(path.toStdString()), known.status.description);
        });
        m_shownProfilesStale = false;
    }
    const std::filesystem::path path = TextToPath(row.path.toStdString());
    if (auto here = m_shownProfiles.collision(path, status.description))
        return here;
    return m_programProfiles.collision(path, status.description);
}

QVariant DescriptionColumn::data(const FileRow &row, int role)
{
    if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ToolTipRole &&
        role != Qt::AccessibleDescriptionRole)
        return {};
    const DescribedFile *described = value(row);
    if (!described)
        return {};
    const DescriptionStatus *read = &described->status;
    if (role == Qt::DisplayRole)
        return QString::fromStdString(read->description);
    // Something named like a profile that is none is marked as a
    // confused one is: it would otherwise pass for a profile.
    if (!read->readable)
        return role == Qt::DecorationRole ? QVariant(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning))
                                          : QVariant(noteText(NotReadable) + QString::fromStdString(Translated(read->reason)));
    QStringList notes;
    for (const std::string &error : described->errors)
        notes << noteText(ErrorNote) + QString::fromStdString(error);
    if (!read->matchesFileName)
        notes << noteText(DescriptionDiffers);
    if (const auto confused = collision(row, *read))
        notes << QString::fromStdString(CollisionNote(*confused));
    if (role == Qt::DecorationRole) {
        if (!described->errors.empty())
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
        return notes.isEmpty() ? QVariant() : QVariant(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
    }
    if (read->asciiPart && *read->asciiPart != read->description)
        notes << noteText(AsciiPartShows) + QString::fromStdString(*read->asciiPart);
    if (described->installedAs)
        notes << noteText(InstalledAs) + QString::fromStdString(*described->installedAs);
    for (const std::string &use : described->usedBy)
        notes << noteText(UsedBy) + QString::fromStdString(use);
    return notes.isEmpty() ? QVariant() : QVariant(notes.join('\n'));
}
