#include "app/DescriptionColumn.h"

#include "rename/ProfileInstall.h"
#include "text/AsciiView.h"
#include "text/StringHelpers.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace {

// A note's fixed part as the user reads it.
QString noteText(const char *note)
{
    return QString::fromStdString(Translated(note));
}

} // namespace

DescriptionColumn::DescriptionColumn(ProfileReadings *readings, QObject *parent)
    : FileListColumn(parent), m_readings(readings)
{
    connect(m_readings, &ProfileReadings::fileRead, this, &FileListColumn::changed);
    // A profile read anywhere may be the one another row collides with.
    connect(m_readings, &ProfileReadings::programFoldersIndexed, this, &FileListColumn::everyRowChanged);
    connect(m_readings, &ProfileReadings::leftBehindForgotten, this, &FileListColumn::everyRowChanged);
}

namespace {

// A mark for each thing a note says, the gravest shown: what programs may
// reject, what is no readable profile, what they would confuse, a name
// that is not the file's.
QIcon errorMark()
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
}

QIcon unreadableMark()
{
    return QIcon::fromTheme(QStringLiteral("emblem-unreadable"),
                            QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion));
}

QIcon confusedMark()
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

QIcon differsMark()
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

} // namespace

QString DescriptionColumn::title() const
{
    return tr("Description");
}

// Read from the moment they are found: by the time the rows are sorted
// and shown, many are described.
void DescriptionColumn::found(const FileRows &rows)
{
    m_readings->show(rows);
}

void DescriptionColumn::shown(const FileRows &rows)
{
    m_readings->show(rows);
}

QVariant DescriptionColumn::data(const FileRow &row, int role)
{
    if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ToolTipRole &&
        role != Qt::AccessibleDescriptionRole)
        return {};
    const DescribedFile *described = m_readings->described(row);
    if (!described)
        return {};
    const DescriptionStatus *read = &described->entry->description;
    if (role == Qt::DisplayRole)
        return QString::fromStdString(read->description);
    // Something named like a profile that is none is marked as a
    // confused one is: it would otherwise pass for a profile.
    if (!read->readable)
        return role == Qt::DecorationRole ? QVariant(unreadableMark())
                                          : QVariant(noteText(NotReadable) + QString::fromStdString(Translated(read->reason)));
    QStringList notes;
    for (const std::string &error : described->errors)
        notes << noteText(ErrorNote) + QString::fromStdString(error);
    if (!read->matchesFileName)
        notes << noteText(DescriptionDiffers);
    const auto confused = m_readings->collision(row, *described);
    if (confused)
        notes << QString::fromStdString(CollisionNote(*confused));
    if (role == Qt::DecorationRole) {
        if (!described->errors.empty())
            return errorMark();
        if (confused)
            return confusedMark();
        return read->matchesFileName ? QVariant() : QVariant(differsMark());
    }
    // Where programs show another name than the one in the column; in
    // step, the 7-bit form the ASCII part holds.
    for (const ShownName &shown : read->elsewhere)
        notes << QString::fromStdString(ShownNameNote(shown));
    if (read->matchesFileName && read->sevenBitPart) {
        const std::string sevenBit = AsciiView(DecodeUtf8(read->description));
        if (sevenBit != read->description)
            notes << QString::fromStdString(Formatted(Translated(AsciiPartShows), {sevenBit}));
    }
    if (described->installedAs)
        notes << noteText(InstalledAs) + QString::fromStdString(*described->installedAs);
    for (const std::string &use : described->usedBy)
        notes << noteText(UsedBy) + QString::fromStdString(use);
    if (!described->namedBy.empty()) {
        QStringList programs;
        for (const std::string &setting : described->namedBy)
            programs << QString::fromStdString(setting);
        notes << noteText(NamedBy) + programs.join(QStringLiteral(", "));
    }
    return notes.isEmpty() ? QVariant() : QVariant(notes.join('\n'));
}
