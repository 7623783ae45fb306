/*
 * Fills one column's cells with a header field picked by a pointer to member, so the same class
 * serves each such fact, and repaints a row when the shared readings report its file read.
 */
#include "app/FactColumn.h"

#include "text/Translatable.h"

FactColumn::FactColumn(QString title, std::string HeaderFacts::*fact, ProfileReadings *readings, QObject *parent)
    : FileListColumn(parent), m_title(std::move(title)), m_fact(fact), m_readings(readings)
{
    connect(m_readings, &ProfileReadings::fileRead, this, &FileListColumn::changed);
}

QVariant FactColumn::data(const FileRow &row, int role)
{
    // The fact is text only, with no icon or tooltip.
    if (role != Qt::DisplayRole)
        return {};
    const DescribedFile *read = m_readings->described(row);
    // None when the header cannot be read: the Description column says why.
    return read && read->entry->header
               ? QVariant(QString::fromStdString(Translated(*read->entry->header.*m_fact, FactsContext)))
               : QVariant();
}
