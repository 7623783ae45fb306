#include "app/DescriptionColumn.h"

#include "fs/PathText.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

TDescriptionColumn::TDescriptionColumn(QObject *parent) : TListColumn(parent)
{
    m_readers.setMaxThreadCount(2);
}

TDescriptionColumn::~TDescriptionColumn()
{
    // No read may report to a column that is gone.
    m_readers.clear();
    m_readers.waitForDone();
}

QString TDescriptionColumn::Title() const
{
    return tr("Description");
}

const DescriptionStatus *TDescriptionColumn::status(const TListRow &row)
{
    const auto found = m_cache.find(row.path);
    if (found != m_cache.end() && found->second.modified == row.modified && found->second.size == row.size)
        return &found->second.status;
    if (m_reading.insert(row.path).second) {
        ++m_descriptionsRead;
        m_readers.start([this, path = row.path, modified = row.modified, size = row.size] {
            Cached read{modified, size, ReadDescriptionStatus(TextToPath(path.toStdString()))};
            QMetaObject::invokeMethod(this, [this, path, read = std::move(read)]() mutable { stored(path, std::move(read)); },
                                      Qt::QueuedConnection);
        });
    }
    return found != m_cache.end() ? &found->second.status : nullptr; // the older reading until then
}

void TDescriptionColumn::stored(const QString &path, Cached cached)
{
    m_reading.erase(path);
    m_cache.insert_or_assign(path, std::move(cached));
    emit Changed(path);
}

void TDescriptionColumn::Shown(const std::vector<TListRow> &rows)
{
    // Keep the cache to the folder shown.
    std::unordered_map<QString, Cached> kept;
    for (const TListRow &row : rows)
        if (auto found = m_cache.find(row.path); found != m_cache.end())
            kept.insert(m_cache.extract(found));
    m_cache = std::move(kept);
}

QVariant TDescriptionColumn::Data(const TListRow &row, int role)
{
    if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ToolTipRole &&
        role != Qt::AccessibleDescriptionRole)
        return {};
    const DescriptionStatus *read = status(row);
    if (!read)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(read->description);
    case Qt::DecorationRole:
        if (read->readable && !read->matchesFileName)
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    default: { // tooltip and accessible description
        if (!read->readable)
            return QString::fromStdString(read->reason);
        QStringList notes;
        if (!read->matchesFileName)
            notes << DescriptionDiffers;
        if (read->asciiPart && *read->asciiPart != read->description)
            notes << AsciiPartShows + QString::fromStdString(*read->asciiPart);
        return notes.isEmpty() ? QVariant() : QVariant(notes.join('\n'));
    }
    }
}
