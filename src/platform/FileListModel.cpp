// The list's model: a folder's files, read on a worker, and the columns
// that describe them.

#include "platform/FileList.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileIconProvider>
#include <QLocale>
#include <QMimeDatabase>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <utility>

namespace {

// Rows the columns are given before they are sorted, from this many on.
constexpr std::size_t FoundEarlyFrom = 1024;

// By each name's sort key, made once: comparing with the collator itself
// would collate both names again at each of the sort's comparisons.
template <class KeyOf>
void sortByKeys(std::vector<FileRow> &rows, KeyOf keyOf)
{
    std::vector<std::pair<decltype(keyOf(QString())), std::size_t>> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(keyOf(rows[i].name), i);
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    std::vector<FileRow> sorted;
    sorted.reserve(rows.size());
    for (const auto &key : keys)
        sorted.push_back(std::move(rows[key.second]));
    rows = std::move(sorted);
}

void sortByName(std::vector<FileRow> &rows, const QCollator &collator)
{
    // The C locale's sort keys would tell letters of either case apart;
    // its collator compares the names as they are, or case-folded.
    if (collator.locale().language() == QLocale::C) {
        const bool folded = collator.caseSensitivity() == Qt::CaseInsensitive;
        sortByKeys(rows, [&](const QString &name) { return folded ? name.toCaseFolded() : name; });
        return;
    }
    sortByKeys(rows, [&](const QString &name) { return collator.sortKey(name); });
}

// One look-up per kind of file, not per file; on the GUI thread alone.
template <class Value, class Look>
const Value &perSuffix(std::map<QString, Value> &known, const QString &name, Look look)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    auto found = known.find(suffix);
    if (found == known.end())
        found = known.emplace(suffix, look()).first;
    return found->second;
}

QIcon iconFor(const QFileInfo &info)
{
    static QFileIconProvider provider;
    static std::map<QString, QIcon> bySuffix;
    return perSuffix(bySuffix, info.fileName(), [&] { return provider.icon(info); });
}

// The mime database used on a worker keeps a MinGW build's process from
// ending.
QString typeFor(const QString &name)
{
    static const QMimeDatabase mimes;
    static std::map<QString, QString> bySuffix;
    return perSuffix(bySuffix, name, [&] { return mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment(); });
}

} // namespace

struct FileListModel::Listing {
    quint64 generation;
    std::vector<FileRow> rows; // sorted
    std::unordered_map<QString, int> rowOfPath;
    bool folderGone = false;
};

FileListModel::FileListModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_tellChanges.setSingleShot(true);
    m_tellChanges.setInterval(0);
    connect(&m_tellChanges, &QTimer::timeout, this, &FileListModel::tellChanges);
}

FileListModel::~FileListModel()
{
    ++m_generation; // what still runs gives up
    m_lister.close();
}

void FileListModel::read(const QString &folder, Filter accept)
{
    const quint64 generation = ++m_generation;
    m_listing = true;
    m_lister.start(
        [this, folder, accept = std::move(accept), generation] {
            const auto superseded = [&] { return m_generation != generation; };
            auto listing = std::make_shared<Listing>(Listing{generation, {}, {}});
            // Names first, then a stat for the accepted few only: a folder may
            // hold thousands of other files. Size and time in UTC: made local
            // only where they are shown, which spares a look at the time zone
            // for each file.
            const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
            const int failed = fsys::VisitFolder(
                TextToPath(folder.toStdString()),
                [&](const std::filesystem::path &name) { return !superseded() && accept(name); },
                [&](fsys::ListedFile &&file) {
                    const QString name = QString::fromStdString(PathToText(file.name));
                    listing->rows.push_back(
                        {name, prefix + name, file.identity ? static_cast<qint64>(file.identity->size) : 0,
                         file.identity ? QDateTime::fromMSecsSinceEpoch(file.identity->modifiedNs / 1'000'000, Qt::UTC)
                                       : QDateTime()});
                });
            listing->folderGone = failed == ENOENT || failed == ENOTDIR;
            if (superseded())
                return;
            // The columns start on the rows while a long list is sorted; a
            // short one is sorted at once.
            if (listing->rows.size() >= FoundEarlyFrom) {
                auto found = std::make_shared<const std::vector<FileRow>>(listing->rows);
                QMetaObject::invokeMethod(
                    this, [this, generation, found = std::move(found)] { tellFound(generation, found); }, Qt::QueuedConnection);
            }
            QCollator collator;
            collator.setNumericMode(true);
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            sortByName(listing->rows, collator);
            listing->rowOfPath.reserve(listing->rows.size());
            for (std::size_t i = 0; i < listing->rows.size(); ++i)
                listing->rowOfPath.emplace(listing->rows[i].path, static_cast<int>(i));
            QMetaObject::invokeMethod(this, [this, listing] { show(*listing); }, Qt::QueuedConnection);
        },
        true);
}

void FileListModel::tellFound(quint64 generation, const FileRows &rows)
{
    if (generation != m_generation)
        return;
    for (FileListColumn *column : m_columns)
        column->found(rows);
}

void FileListModel::show(Listing &listing)
{
    if (listing.generation != m_generation)
        return;
    beginResetModel();
    setRows(std::move(listing.rows), std::move(listing.rowOfPath));
    m_listing = false;
    endResetModel();
    emit listed();
    if (listing.folderGone)
        emit folderGone();
}

void FileListModel::clear()
{
    beginResetModel();
    setRows({}, {});
    endResetModel();
}

// Within a reset of the model.
void FileListModel::setRows(std::vector<FileRow> rows, std::unordered_map<QString, int> rowOfPath)
{
    m_rows = std::make_shared<const std::vector<FileRow>>(std::move(rows));
    m_rowOfPath = std::move(rowOfPath);
    m_shownTimes.clear();
    std::fill(m_changed.begin(), m_changed.end(), Changed{}); // the rows they name are gone
    for (FileListColumn *column : m_columns)
        column->shown(m_rows);
}

// Rows hold Qt's form of a path; the core gives the platform's.
int FileListModel::rowOf(const QString &path) const
{
    const auto found = m_rowOfPath.find(QDir::fromNativeSeparators(path));
    return found == m_rowOfPath.end() ? -1 : found->second;
}

void FileListModel::addColumn(FileListColumn *column)
{
    beginResetModel();
    const int index = FileColumnCount + static_cast<int>(m_columns.size());
    m_columns.push_back(column);
    m_changed.emplace_back();
    connect(column, &FileListColumn::changed, this, [this, index](const QString &path) { columnChanged(index, path); });
    connect(column, &FileListColumn::everyRowChanged, this, [this, index] {
        if (!m_rows->empty())
            markChanged(index, 0, rowCount() - 1);
    });
    endResetModel();
}

void FileListModel::columnChanged(int column, const QString &path)
{
    const auto found = m_rowOfPath.find(path);
    if (found == m_rowOfPath.end())
        return;
    markChanged(column, found->second, found->second);
}

void FileListModel::markChanged(int column, int first, int last)
{
    Changed &changed = m_changed[static_cast<std::size_t>(column - FileColumnCount)];
    changed.first = changed.first < 0 ? first : std::min(changed.first, first);
    changed.last = std::max(changed.last, last);
    if (!m_tellChanges.isActive())
        m_tellChanges.start();
}

// A tree view looks at each row of a range it is told of: a long range
// goes a slice at a time, so that no pass of the event loop waits for all.
void FileListModel::tellChanges()
{
    constexpr int SliceRows = 2048;
    for (std::size_t i = 0; i < m_changed.size(); ++i) {
        Changed &changed = m_changed[i];
        if (changed.first < 0)
            continue;
        const int column = FileColumnCount + static_cast<int>(i);
        const int last = std::min(changed.last, changed.first + SliceRows - 1);
        emit dataChanged(index(changed.first, column), index(last, column));
        changed = last == changed.last ? Changed{} : Changed{last + 1, changed.last};
        if (changed.first >= 0 && !m_tellChanges.isActive())
            m_tellChanges.start();
    }
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows->size());
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FileColumnCount + static_cast<int>(m_columns.size());
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const FileRow &row = rowAt(index.row());
    if (index.column() >= FileColumnCount)
        return m_columns[static_cast<std::size_t>(index.column() - FileColumnCount)]->data(row, role);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn: return row.name;
        case SizeColumn: return QLocale().formattedDataSize(row.size, 0, QLocale::DataSizeTraditionalFormat);
        case TypeColumn: return typeFor(row.name);
        case ModifiedColumn: return shownTime(index.row());
        }
        break;
    case Qt::EditRole:
        return index.column() == NameColumn ? QVariant(row.name) : QVariant();
    case Qt::DecorationRole:
        return index.column() == NameColumn ? QVariant(iconFor(QFileInfo(row.path))) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == SizeColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    return {};
}

QString FileListModel::shownTime(int row) const
{
    if (const QString *shown = m_shownTimes.object(row))
        return *shown;
    const QString shown = QLocale().toString(rowAt(row).modified.toLocalTime(), QLocale::ShortFormat);
    m_shownTimes.insert(row, new QString(shown));
    return shown;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn: return tr("Name");
    case SizeColumn: return tr("Size");
    case TypeColumn: return tr("Type");
    case ModifiedColumn: return tr("Date Modified");
    }
    if (section >= FileColumnCount && section < columnCount())
        return m_columns[static_cast<std::size_t>(section - FileColumnCount)]->title();
    return {};
}
