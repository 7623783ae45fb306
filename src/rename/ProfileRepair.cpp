/*
 * Mends the repairable faults that verification finds in a profile, in place or in a new file
 * beside it. One opened file serves the findings, the plan and the writing: the codes of the
 * repairable findings choose what is planned, the plan gives new data for description tags by
 * their place in the tag table, and the rewriter lays the profile out with that data. Faults of
 * layout need no plan, as the fresh layout mends them. The earlier findings are then divided into
 * fixed and left by the codes mended, not by verifying the result here.
 */
#include "rename/ProfileRepair.h"

#include "text/UserError.h"
#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "profile/DescriptionPayload.h"
#include "profile/ProfileDescription.h"
#include "profile/ProfileHeader.h"
#include "profile/ProfileRewriter.h"
#include "rename/ProfilePath.h"
#include "rename/RenameRequest.h"

#include <algorithm>
#include <set>

namespace {

bool has(const std::set<std::string> &codes, const char *code)
{
    return codes.count(code) != 0;
}

// The description tags' new data, decided from the findings to mend:
// what is changed, and what could not be, in `notes`.
struct DescriptionRepair {
    // Each is keyed by its index in the file's tag table rather than by signature, so two entries
    // that both name 'desc' can get different data.
    std::vector<TagData> replaced;
    std::set<std::string> mended; // codes
    std::vector<std::string> notes;
};

// Gives the first entry of that signature. planDescriptions relies on this when it looks for
// repeated 'desc' entries only after the one found.
std::optional<std::size_t> indexOf(const std::vector<TTagEntry> &table, const icc::Signature &signature)
{
    const auto found = std::find_if(table.begin(), table.end(), [&](const TTagEntry &e) { return e.signature == signature; });
    return found == table.end() ? std::nullopt : std::optional(static_cast<std::size_t>(found - table.begin()));
}

std::vector<std::uint8_t> payloadOf(const fsys::InputFile &file, const TTagEntry &tag)
{
    // The cap keeps a size claimed by the tag table from deciding the allocation. Callers pass
    // over tags above it, so what they get is the whole tag and never a cut one.
    std::vector<std::uint8_t> payload(std::min<std::uint32_t>(tag.size, MaxDescriptionTagSize));
    file.readAt(tag.offset, payload);
    return payload;
}

// A text description's counts and terminators mended, and in a v4
// profile its type: whether anything was.
bool mendStructure(std::vector<std::uint8_t> &payload, const std::set<std::string> &codes, std::set<std::string> &mended)
{
    if (DescriptionPayloadType(payload) != DescriptionType::TextDescription)
        return false;
    static constexpr const char *TextFaults[] = {"desc.count", "desc.terminator", "desc.ascii", "desc.unicode",
                                                 "desc.scriptcode"};
    bool changed = false;
    if (std::any_of(std::begin(TextFaults), std::end(TextFaults), [&](const char *c) { return has(codes, c); })) {
        // One call mends the text faults together, so a single code is reason enough to make it,
        // and each of these codes that was found is then recorded: with "desc.count" and
        // "desc.ascii" both present, the payload is rebuilt once and both are marked.
        payload = MendedTextDescription(payload);
        for (const char *code : TextFaults)
            if (has(codes, code))
                mended.insert(code);
        changed = true;
    }
    // Comes after the text faults, so that the conversion starts from mended counts and
    // terminators.
    if (has(codes, "desc.version")) {
        payload = MultiLocalizedFromText(payload);
        mended.insert("desc.version");
        changed = true;
    }
    return changed;
}

DescriptionRepair planDescriptions(const fsys::InputFile &file, const std::set<std::string> &codes,
                                   const std::string &fileName)
{
    DescriptionRepair plan;
    const ProfileHead head = ReadProfileHead(file);
    const std::vector<TTagEntry> table = ReadTagTable(file, head);
    const auto desc = indexOf(table, icc::DescriptionTag), apple = indexOf(table, icc::AppleDescriptionTag);
    // An empty plan is no failure: the caller still writes the profile afresh when there are
    // layout faults to mend.
    if (!desc || table[*desc].size > MaxDescriptionTagSize)
        return plan;
    // A table that names 'desc' again: the others' faults are mended
    // too, or a fault said mended would still be found.
    for (std::size_t i = *desc + 1; i < table.size(); ++i) {
        if (table[i].signature != icc::DescriptionTag || table[i].size > MaxDescriptionTagSize)
            continue;
        try {
            std::vector<std::uint8_t> other = payloadOf(file, table[i]);
            if (mendStructure(other, codes, plan.mended))
                plan.replaced.push_back({i, std::move(other)});
        } catch (const UserError &) {
            // beyond mending: it stays as it was, and is still found
        }
    }
    // The first 'desc' is handled last and kept in hand, because the steps below may change it
    // again. Unlike the repeats above, a UserError from mending it is not caught here and makes
    // RepairProfile refuse.
    std::vector<std::uint8_t> payload = payloadOf(file, table[*desc]);
    bool changed = mendStructure(payload, codes, plan.mended);
    std::string text;
    try {
        text = ReadDescriptionPayload(payload).text;
    } catch (const UserError &) {
        return plan; // what cannot be read cannot be compared
    }
    if (has(codes, "desc.empty")) {
        // Nothing to lose: an empty name gets the file's.
        if (const auto rebuilt = RebuildDescriptionPayload(payload, fileName)) {
            payload = *rebuilt;
            text = fileName;
            plan.mended.insert("desc.empty");
            changed = true;
        }
    }
    if (has(codes, "dscm.differs") && apple && table[*apple].size <= MaxDescriptionTagSize) {
        // The one that says the file's name is right; the other follows it.
        const std::vector<std::uint8_t> applePayload = payloadOf(file, table[*apple]);
        const std::string appleText = ReadDescriptionPayload(applePayload).text;
        // For a file named "Monitor": 'desc' "Monitor" beside Apple's "Old" changes the Apple tag,
        // and the reverse changes 'desc'. With "Old" and "Older" neither is touched; a note is
        // given and the finding stays.
        if (text == fileName) {
            plan.replaced.push_back({*apple, WithMainRecord(applePayload, fileName)});
            plan.mended.insert("dscm.differs");
        } else if (appleText == fileName) {
            payload = DescriptionPayloadType(payload) == DescriptionType::MultiLocalized
                          ? WithMainRecord(payload, fileName)
                          : *RebuildDescriptionPayload(payload, fileName);
            plan.mended.insert("dscm.differs");
            changed = true;
        } else {
            plan.notes.push_back(Translated(NeitherIsTheName));
        }
    }
    // Stored once, however many steps changed it, so the plan holds a single replacement for this
    // index.
    if (changed)
        plan.replaced.push_back({*desc, std::move(payload)});
    return plan;
}

// Mended by laying the profile out afresh.
bool mendedByTheLayout(const std::string &code)
{
    return code == "header.size" || code == "header.id" || code == "tag.align" || code == "tag.padding";
}

} // namespace

std::vector<Finding> VerifyProfileFile(const std::filesystem::path &path)
{
    return VerifyProfileFile(fsys::InputFile(path));
}

std::vector<Finding> VerifyProfileFile(const fsys::InputFile &file)
{
    return VerifyProfile(file);
}

std::filesystem::path RepairedPath(const std::filesystem::path &profile)
{
    const ProfilePathParts parts = SplitProfilePath(profile);
    // "/icc/Monitor.icc" gives "/icc/Monitor (repaired).icc"; the directory part brings its own
    // separator and the extension its dot.
    return TextToPath(parts.directory + parts.name + " (repaired)" + parts.extension);
}

RepairResult RepairProfile(const std::filesystem::path &profile, RepairWhere where, fsys::FolderSyncs *batch)
{
    RepairResult result;
    result.path = profile;
    // In place, what a sync would refuse is refused too: a read-only
    // file, another's.
    if (where == RepairWhere::InPlace) {
        const fsys::Replaceability check = fsys::CheckReplaceable(profile);
        if (!check.found) {
            result.refusal = Translated(renameText::FileNotFound);
            return result;
        }
        if (check.obstacle) {
            // An empty obstacle means there is no particular reason to add, so the general message
            // stands alone.
            result.refusal = check.obstacle->empty() ? Translated(renameText::NotWriteable)
                                                     : Translated(renameText::NotWriteable) + " " + Translated(*check.obstacle);
            return result;
        }
    }
    try {
        // One file read for the findings and the repair alike.
        const fsys::InputFile file(profile, fsys::InputFile::Purpose::Replacing);
        const std::vector<Finding> before = VerifyProfile(file);
        std::set<std::string> codes;
        // Codes are a set, so several findings of one code are planned for once and later counted
        // as fixed or left together.
        for (const Finding &finding : before)
            if (finding.repairable)
                codes.insert(finding.code);
        // Nothing to mend means nothing is written: the findings are handed back as left, with no
        // refusal.
        if (codes.empty()) {
            result.left = before;
            return result;
        }
        DescriptionRepair plan = planDescriptions(file, codes, SplitProfilePath(profile).name);
        std::set<std::string> mended = plan.mended;
        for (const std::string &code : codes)
            if (mendedByTheLayout(code))
                mended.insert(code);
        result.notes = std::move(plan.notes);
        if (where == RepairWhere::NewFile) {
            result.path = RepairedPath(profile);
            // A result other than zero is an error number, turned into the reason shown; `path`
            // then still names the file that could not be written.
            if (const int taken = RelayOutProfile(file, std::move(plan.replaced), PathToText(result.path.filename()), batch)) {
                result.refusal = Formatted(Translated(TRANSLATABLE("messages", "could not write %1: %2")),
                                           {PathToText(result.path.filename()), NameReason(taken)});
                return result;
            }
        } else {
            RelayOutProfile(file, std::move(plan.replaced), std::nullopt, batch);
        }
        // Done only once the write has succeeded, so nothing is reported as fixed after a refusal.
        for (const Finding &finding : before)
            (mended.count(finding.code) ? result.fixed : result.left).push_back(finding);
    } catch (const UserError &error) {
        result.refusal = Translated(error.what());
        return result;
    }
    result.repaired = true;
    return result;
}
