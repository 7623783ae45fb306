#include "app/FactColumn.h"

#include "text/UserError.h"

namespace {

std::optional<HeaderFacts> readHeader(const std::filesystem::path &path)
{
    try {
        return ReadHeaderFacts(path);
    } catch (const UserError &) {
        return std::nullopt; // the Description column says why
    }
}

} // namespace

FactColumn::FactColumn(QString title, std::string HeaderFacts::*fact, QObject *parent)
    : ReadingColumn(&readHeader, parent), m_title(std::move(title)), m_fact(fact)
{
}

QVariant FactColumn::data(const FileRow &row, int role)
{
    if (role != Qt::DisplayRole)
        return {};
    const std::optional<HeaderFacts> *read = value(row);
    return read && *read ? QVariant(QString::fromStdString(**read.*m_fact)) : QVariant();
}
