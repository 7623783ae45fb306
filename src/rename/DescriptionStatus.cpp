/*
 * Turns a profile's description into a status: the text or the reason it cannot be read, and the
 * places that show other names. Both overloads of ReadDescriptionStatus go through statusOf and
 * differ only in the reader they pass. A list of names is const once wrapped, which lets the pool
 * hand one list to many statuses.
 */
#include "rename/DescriptionStatus.h"

#include "text/UserError.h"
#include "rename/ProfilePath.h"

namespace {

template <class Read>
DescriptionStatus statusOf(const std::filesystem::path &path, Read readDescription)
{
    DescriptionStatus status;
    DescriptionReading read;
    try {
        read = readDescription();
    } catch (const UserError &error) {
        // Both flags stay false and the description empty; exceptions of other types pass through
        // to the caller.
        status.reason = error.what();
        return status;
    }
    status.readable = true;
    status.description = read.text;
    status.sevenBitPart = read.desc.asciiPart && read.version < 4;
    // Every place counts: programs differ in which they show.
    status.elsewhere = PartsNotShowing(read, SplitProfilePath(path).name);
    // Must be taken before the list is shortened: if every place shows "B" in a file named "A",
    // the list ends up empty though the name does not match.
    status.matchesFileName = status.elsewhere.empty();
    // A place showing the description itself says nothing more, and
    // thousands of profiles would hold each name three times over.
    KeepOnlyOtherNames(status);
    return status;
}

} // namespace

OtherNames::OtherNames(std::vector<ShownName> names)
{
    if (!names.empty())
        m_names = std::make_shared<const std::vector<ShownName>>(std::move(names));
}

const std::vector<ShownName> &OtherNames::list() const
{
    static const std::vector<ShownName> none;
    return m_names ? *m_names : none;
}

std::size_t OtherNamesPool::Hash::operator()(const std::shared_ptr<const std::vector<ShownName>> &names) const
{
    std::size_t hash = names->size();
    for (const ShownName &shown : *names)
        hash = hash * 31 + std::hash<std::string>()(shown.part) * 7 + std::hash<std::string>()(shown.text.value_or(""));
    return hash;
}

OtherNames OtherNamesPool::share(OtherNames names)
{
    // Hash and Same dereference the pointer, so null must not reach the set.
    if (!names.m_names)
        return names;
    const std::lock_guard lock(m_mutex);
    // Where an equal list is held already, insert returns that one and the new list is dropped.
    return OtherNames(*m_lists.insert(std::move(names.m_names)).first);
}

void KeepOnlyOtherNames(DescriptionStatus &status)
{
    std::vector<ShownName> kept = status.elsewhere.list();
    // A place without text never equals the description, so unreadable tags stay listed.
    std::erase_if(kept, [&](const ShownName &shown) { return shown.text == status.description; });
    status.elsewhere = OtherNames(std::move(kept));
}

std::string ShownNameNote(const ShownName &shown)
{
    const std::string readers = Translated(shown.readers);
    if (!shown.text)
        return Formatted(Translated(ReadersShowNothing), {readers});
    // "desc de-DE" has its space at 4, so the part from 5 on is "de-DE"; "no dscm" has a space but
    // names no language.
    const std::size_t space = shown.part.find(' ');
    // A record names its language: "desc de-DE".
    if (space != std::string::npos && shown.part != "no dscm")
        return Formatted(Translated(ReadersShowRecord), {readers, shown.part.substr(space + 1), *shown.text});
    return Formatted(Translated(ReadersShow), {readers, *shown.text});
}

DescriptionStatus ReadDescriptionStatus(const std::filesystem::path &path)
{
    return statusOf(path, [&] { return ReadProfileDescription(path); });
}

DescriptionStatus ReadDescriptionStatus(const fsys::InputFile &file, const std::filesystem::path &path)
{
    return statusOf(path, [&] { return ReadProfileDescription(file); });
}
