// The catalogue between runs: one text file, a line per profile, each
// field tab-separated and escaped; the first line names the format.

#include "rename/ProfileCatalog.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "fs/WorkPool.h"
#include "profile/ProfileFormat.h"
#include "text/UserError.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view FirstLine = "quillet catalog 2\n";
// Far beyond what the folders of one user hold; a larger file is no
// cache of ours.
constexpr std::uint64_t MaxCacheBytes = 256 << 20;
// Written in pieces of about this many bytes, read in pieces of this many.
constexpr std::size_t SavePieceBytes = 64 << 10, LoadPieceBytes = 4 << 20;
// A cache of this many bytes or more is parsed on several threads, up to
// MaxThreads.
constexpr std::size_t ThreadsFrom = 256 << 10;
constexpr unsigned MaxThreads = 4;

// Flags, one letter each.
constexpr char Readable = 'r', MatchesFileName = 'm', SevenBitPart = 'a', HasHeader = 'H';

// Keeps raw tabs and newlines for separating fields and lines, which is what lets loadCache cut
// the text at any newline. A tab inside a path becomes a backslash and a t.
void appendEscaped(std::string &out, std::string_view text)
{
    // Most text has nothing to escape, and goes in at once.
    if (text.find_first_of("\\\t\n") == std::string_view::npos) {
        out.append(text);
        return;
    }
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
}

// The inverse of appendEscaped. A backslash before any other letter, or at the very end, gives
// nothing, and the caller then refuses the line.
std::optional<std::string> unescaped(std::string_view text)
{
    if (text.find('\\') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps on to the letter after the backslash; a backslash that ends the text has none.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

template <class Number>
std::optional<Number> number(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be the number: "12x" stops at the x and is refused, as is a value too
    // large for the type.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The fixed fields; after them, one "PART=TEXT" field (or "PART" alone,
// for a part that cannot be read) for each place that shows another name.
constexpr std::size_t FieldCount = 15;
constexpr std::size_t MaxFields = FieldCount + 2 * icc::MaxTagCount;

// Room reused from line to line: thousands of lines would each make and
// free their own among the entries kept, and leave the heap in holes.
struct LineScratch {
    std::vector<std::string_view> fields;
    std::string path;
};

// One line's path (in the line, or in `scratch` where it was escaped)
// and entry, or nothing when it is not one of ours.
std::optional<std::pair<std::string_view, CatalogEntry>> parseLine(std::string_view line, LineScratch &scratch)
{
    std::vector<std::string_view> &fields = scratch.fields;
    fields.clear();
    for (std::size_t from = 0;;) {
        const std::size_t tab = line.find('\t', from);
        if (fields.size() == MaxFields)
            return std::nullopt;
        fields.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos)
            break;
        from = tab + 1;
    }
    if (fields.size() < FieldCount)
        return std::nullopt;
    std::optional<std::string> text[FieldCount];
    for (std::size_t i : {7, 8, 9, 10, 11, 12, 13, 14})
        if (!(text[i] = unescaped(fields[i])))
            return std::nullopt;
    std::string_view path = fields[0];
    if (path.find('\\') != std::string_view::npos) {
        std::optional<std::string> unescapedPath = unescaped(path);
        if (!unescapedPath)
            return std::nullopt;
        scratch.path = std::move(*unescapedPath);
        path = scratch.path;
    }
    const auto device = number<std::uint64_t>(fields[1]), inode = number<std::uint64_t>(fields[2]),
               size = number<std::uint64_t>(fields[3]);
    const auto modified = number<std::int64_t>(fields[4]), changed = number<std::int64_t>(fields[5]);
    if (!device || !inode || !size || !modified || !changed || path.empty())
        return std::nullopt;
    const std::string_view flags = fields[6];
    const auto has = [&](char flag) { return flags.find(flag) != std::string_view::npos; };
    CatalogEntry entry;
    entry.stamp = {*device, *inode, *size, *modified, *changed};
    entry.description.readable = has(Readable);
    entry.description.matchesFileName = has(MatchesFileName);
    entry.description.sevenBitPart = has(SevenBitPart);
    entry.description.description = std::move(*text[7]);
    entry.description.reason = std::move(*text[8]);
    if (has(HasHeader))
        entry.header = std::make_shared<const HeaderFacts>(HeaderFacts{std::move(*text[9]), std::move(*text[10]),
                                                                       std::move(*text[11]), std::move(*text[12]),
                                                                       std::move(*text[13]), std::move(*text[14])});
    std::vector<ShownName> elsewhere;
    for (std::size_t i = FieldCount; i < fields.size(); ++i) {
        std::optional<std::string> shown = unescaped(fields[i]);
        if (!shown)
            return std::nullopt;
        const std::size_t equals = shown->find('=');
        ShownName name{shown->substr(0, equals), nullptr, std::nullopt};
        if (equals != std::string::npos)
            name.text = shown->substr(equals + 1);
        if (!(name.readers = ReadersOfPart(name.part)))
            return std::nullopt;
        name.sevenBit = name.part == "ascii" && entry.description.sevenBitPart;
        elsewhere.push_back(std::move(name));
    }
    entry.description.elsewhere = std::move(elsewhere);
    KeepOnlyOtherNames(entry.description); // an earlier run kept them all
    return std::pair{path, std::move(entry)};
}

template <class Number>
void appendNumber(std::string &out, Number value)
{
    char digits[24]; // room for any 64-bit number
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    out += '\t';
}

// The path in the two parts the catalogue keeps it in.
void appendLine(std::string &out, std::string_view folder, std::string_view name, const CatalogEntry &entry)
{
    appendEscaped(out, folder);
    appendEscaped(out, name);
    out += '\t';
    appendNumber(out, entry.stamp.device);
    appendNumber(out, entry.stamp.inode);
    appendNumber(out, entry.stamp.size);
    appendNumber(out, entry.stamp.modifiedNs);
    appendNumber(out, entry.stamp.changedNs);
    if (entry.description.readable)
        out += Readable;
    if (entry.description.matchesFileName)
        out += MatchesFileName;
    if (entry.description.sevenBitPart)
        out += SevenBitPart;
    if (entry.header)
        out += HasHeader;
    const HeaderFacts none;
    const HeaderFacts &header = entry.header ? *entry.header : none;
    for (const std::string *field :
         {&entry.description.description, &entry.description.reason.str(), &header.version, &header.deviceClass,
          &header.colourSpace, &header.connectionSpace, &header.created, &header.creator}) {
        out += '\t';
        appendEscaped(out, *field);
    }
    for (const ShownName &shown : entry.description.elsewhere) {
        out += '\t';
        appendEscaped(out, shown.text ? shown.part + "=" + *shown.text : shown.part);
    }
    out += '\n';
}

} // namespace

// Each kind of catalogue its own file: one that reads headers would
// find none in the other's.
std::string ProfileCatalog::cacheName() const
{
    return m_headers == Headers::Read ? "catalog-with-headers" : "catalog";
}

bool ProfileCatalog::loadCache(const std::filesystem::path &folder, const std::function<bool(std::string_view)> &wanted)
{
    // Believed only where nobody but the user could have written it.
    const std::unique_ptr<fsys::PrivateFolder> held = fsys::PrivateFolder::Open(folder, false);
    if (!held)
        return false;
    std::vector<std::vector<StoredEntry>> entries;
    std::atomic<bool> damaged = false;
    // Whole lines, parsed in parts on threads of their own where there
    // are thousands: a part of the text each, cut at a line's end.
    const auto parseLines = [&](std::string_view text) {
        const std::size_t parts = text.size() < ThreadsFrom ? 1 : fsys::ThreadsFor(m_workers, MaxThreads);
        std::vector<std::size_t> cuts{0};
        for (std::size_t part = 1; part < parts; ++part) {
            const std::size_t end = text.find('\n', std::max(cuts.back(), text.size() * part / parts));
            if (end + 1 < text.size())
                cuts.push_back(end + 1);
        }
        cuts.push_back(text.size());
        const std::size_t firstPart = entries.size();
        entries.resize(firstPart + cuts.size() - 1);
        const auto parse = [&](std::size_t part) {
            const std::string_view lines = text.substr(cuts[part], cuts[part + 1] - cuts[part]);
            std::vector<StoredEntry> &parsed = entries[firstPart + part];
            parsed.reserve(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')));
            // Lines come folder by folder: each folder is looked up, and
            // asked for, once. Every line is parsed, taken or not: one
            // damaged is a cache not to be trusted.
            std::optional<std::string> lastFolder;
            Named last{nullptr, {}};
            bool taken = false;
            LineScratch scratch;
            for (std::size_t from = 0; from < lines.size() && !damaged;) {
                const std::size_t end = lines.find('\n', from);
                auto line = parseLine(lines.substr(from, end - from), scratch);
                if (!line) {
                    damaged = true; // none of it is trusted
                    return;
                }
                from = end + 1;
                const std::string_view path = line->first;
                if (!lastFolder || FolderPartOfText(path) != *lastFolder) {
                    lastFolder = std::string(FolderPartOfText(path));
                    taken = !wanted || wanted(*lastFolder);
                    if (taken)
                        last = namedByText(path);
                }
                if (!taken)
                    continue;
                line->second.description.elsewhere = m_otherNames.share(std::move(line->second.description.elsewhere));
                parsed.push_back(std::make_shared<const Stored>(std::move(line->second), *last.folder,
                                                                std::string(path.substr(last.folder->size()))));
            }
            parsed.shrink_to_fit(); // room was made for every line, taken or not
        };
        std::atomic<std::size_t> nextPart = 0;
        fsys::RunSideBySide(m_workers, static_cast<unsigned>(cuts.size() - 1), [&](unsigned) {
            for (std::size_t part; (part = nextPart++) < cuts.size() - 1;)
                parse(part);
        });
        return !damaged;
    };
    // Read a piece at a time: the text of thousands would take as much
    // again as their entries. A line cut between two pieces is carried.
    std::string carried;
    bool started = false;
    const bool whole = held->read(cacheName(), MaxCacheBytes, LoadPieceBytes, [&](std::span<const std::uint8_t> bytes) {
        std::string_view piece(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        if (!std::exchange(started, true)) {
            if (piece.substr(0, FirstLine.size()) != FirstLine)
                return false;
            piece.remove_prefix(FirstLine.size());
        }
        if (!carried.empty()) {
            const std::size_t end = piece.find('\n');
            carried.append(piece.substr(0, end == std::string_view::npos ? piece.size() : end + 1));
            if (end == std::string_view::npos)
                return true;
            if (!parseLines(carried))
                return false;
            carried.clear();
            piece.remove_prefix(end + 1);
        }
        const std::size_t lastEnd = piece.rfind('\n');
        if (lastEnd != std::string_view::npos && !parseLines(piece.substr(0, lastEnd + 1)))
            return false;
        carried.assign(piece.substr(lastEnd == std::string_view::npos ? 0 : lastEnd + 1));
        return true;
    });
    // The last line ends the file: one cut short is no cache of ours.
    if (!whole || !started || !carried.empty())
        return false;
    const std::unique_lock lock(m_mutex);
    m_loadedFrom = folder;
    std::size_t count = m_cached.size();
    for (const auto &part : entries)
        count += part.size();
    m_cached.reserve(count);
    for (auto &part : entries)
        for (StoredEntry &entry : part) {
            if (m_entries.find(ByPath::partsOf(*entry)) != m_entries.end())
                continue;
            if (const auto found = m_cached.find(ByPath::partsOf(*entry)); found != m_cached.end())
                found->entry = std::move(entry);
            else
                m_cached.insert(Slot{std::move(entry)});
        }
    return true;
}

bool ProfileCatalog::saveCache(const std::filesystem::path &folder) const
{
    // Written a piece at a time, under the readers' lock: the text of all
    // would take as much again as the entries. It is saved where nothing
    // else stores entries (a run's end, a window's close).
    const std::shared_lock lock(m_mutex);
    // Every entry loaded was met unchanged, and nothing else: the cache
    // there says just this already.
    if (!m_changed && m_cached.empty() && !m_loadedFrom.empty() && m_loadedFrom == folder)
        return true;
    try {
        // The user's alone, else none: what it says of profiles is believed.
        const std::unique_ptr<fsys::PrivateFolder> held = fsys::PrivateFolder::Open(folder, true);
        if (!held)
            return false;
        std::string piece(FirstLine);
        auto next = m_entries.begin();
        bool started = false;
        held->write(cacheName(), [&]() -> std::span<const std::uint8_t> {
            if (std::exchange(started, true))
                piece.clear();
            for (; next != m_entries.end() && piece.size() < SavePieceBytes; ++next)
                appendLine(piece, *next->entry->folder, next->entry->name, *next->entry);
            return {reinterpret_cast<const std::uint8_t *>(piece.data()), piece.size()};
        });
    } catch (const UserError &) {
        return false;
    }
    return true;
}
