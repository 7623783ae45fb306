#include "profile/ProfileRewriter.h"

#include "text/AsciiView.h"
#include "text/StringHelpers.h"
#include "profile/BackgroundMd5.h"
#include "profile/DescriptionPayload.h"
#include "profile/ProfileDescription.h"
#include "profile/ProfileErrors.h"
#include "profile/ProfileHeader.h"

#include <algorithm>
#include <list>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

namespace {

using Bytes = std::vector<std::uint8_t>;

// What a copy that goes through memory reads and writes at once: small
// enough to be hashed while it is in the cache still.
constexpr std::uint64_t CopyPiece = 256 << 10;

// One table entry on its way to the new file.
struct OutputEntry {
    TTagEntry tag;                 // offset: where its data lies in the file read
    const Bytes *rebuilt = nullptr; // the new payload of a description, else the data is copied
    std::size_t sharedWith = 0;     // 0: owns its block; k: lies in entry k's (1-based)
    bool ownCopy = false;           // shared a description's old block: keeps a block of its own
    // An owner's block: the bytes of the file read that it copies, which
    // may hold the data of overlapping tags too.
    std::uint64_t blockStart = 0, blockSize = 0;
    std::uint32_t within = 0; // where in its block (its owner's) the entry's data starts
    std::uint32_t newOffset = 0;
};

struct ProfileImage {
    ProfileHead head;
    std::vector<OutputEntry> entries;
    std::list<Bytes> rebuilt; // stable storage for rebuilt payloads
};

ProfileImage readProfile(const fsys::InputFile &file)
{
    ProfileImage image;
    image.head = ReadProfileHead(file);
    const std::vector<TTagEntry> table = ReadTagTable(file, image.head);
    image.entries.resize(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        image.entries[i].tag = table[i];
        for (std::size_t j = 0; j < i; ++j) {
            if (table[j].offset == table[i].offset && table[j].size == table[i].size) {
                image.entries[i].sharedWith = j + 1;
                break;
            }
        }
    }
    return image;
}

// Gives entry `index` a block of its own, and so every entry that shared
// its old block.
void unshare(ProfileImage &image, std::size_t index)
{
    image.entries[index].sharedWith = 0;
    for (OutputEntry &other : image.entries) {
        if (other.sharedWith == index + 1) {
            other.sharedWith = 0;
            other.ownCopy = true;
        }
    }
}

// Of the overlapping tags `group` (in file order), those `remainder` bytes
// past a multiple of four from `origin`: each run of them that overlap
// one another shares one block. Where a tag of another remainder joined
// two runs, they stay apart, or the block would carry its bytes where
// no tag of the new file lies.
void shareBlocks(ProfileImage &image, std::span<const std::size_t> group, std::uint32_t origin, std::uint32_t remainder)
{
    std::size_t owner = 0, runStart = 0;
    std::uint64_t blockStart = 0, blockEnd = 0;
    const auto endRun = [&](std::size_t end) {
        image.entries[owner].blockStart = blockStart;
        image.entries[owner].blockSize = blockEnd - blockStart;
        for (std::size_t k = runStart; k < end; ++k) {
            OutputEntry &member = image.entries[group[k]];
            if ((member.tag.offset - origin) % 4 != remainder)
                continue;
            member.within = static_cast<std::uint32_t>(member.tag.offset - blockStart);
            if (group[k] != owner)
                member.sharedWith = owner + 1;
        }
    };
    bool inRun = false;
    for (std::size_t k = 0; k < group.size(); ++k) {
        const TTagEntry &tag = image.entries[group[k]].tag;
        if ((tag.offset - origin) % 4 != remainder)
            continue;
        const std::uint64_t end = std::uint64_t{tag.offset} + tag.size;
        if (inRun && tag.offset >= blockEnd && !(tag.offset == blockStart && end == blockEnd)) {
            endRun(k);
            inRun = false;
        }
        if (!inRun) {
            inRun = true;
            owner = group[k];
            runStart = k;
            blockStart = tag.offset; // the sort put the lowest first
            blockEnd = end;
        }
        owner = std::min(owner, group[k]);
        blockEnd = std::max(blockEnd, end);
    }
    if (inRun)
        endRun(group.size());
}

// The copied tags' blocks: tags whose data overlap, or are the same,
// keep their overlap in one block (the first in table order owns it),
// so that the new file holds each byte of tag data once, as the old one
// did; a crafted table of a thousand overlapping tags cannot make it
// grow a thousandfold. Tags that only touch keep blocks of their own.
void groupOverlaps(ProfileImage &image)
{
    std::vector<std::size_t> copied;
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        OutputEntry &entry = image.entries[i];
        entry.blockStart = entry.tag.offset;
        entry.blockSize = entry.tag.size;
        entry.within = 0;
        if (!entry.rebuilt && !entry.ownCopy) {
            entry.sharedWith = 0;
            copied.push_back(i);
        }
    }
    std::sort(copied.begin(), copied.end(), [&](std::size_t a, std::size_t b) {
        const TTagEntry &x = image.entries[a].tag, &y = image.entries[b].tag;
        return x.offset != y.offset ? x.offset < y.offset : a < b;
    });
    for (std::size_t first = 0; first < copied.size();) {
        const TTagEntry &start = image.entries[copied[first]].tag;
        std::uint64_t end = std::uint64_t{start.offset} + start.size;
        std::size_t last = first + 1;
        for (; last < copied.size(); ++last) {
            const TTagEntry &next = image.entries[copied[last]].tag;
            const bool same = next.offset == start.offset && next.size == start.size;
            if (!same && next.offset >= end)
                break;
            end = std::max(end, std::uint64_t{next.offset} + next.size);
        }
        // Every tag must start on a 4-byte boundary in the new file too:
        // tags a multiple of four apart share a block; a non-conforming
        // table whose overlaps are not gets blocks per remainder, so at
        // most four copies.
        for (std::uint32_t remainder = 0; remainder < 4; ++remainder)
            shareBlocks(image, std::span(copied).subspan(first, last - first), start.offset, remainder);
        first = last;
    }
}

// colord and macOS show 'dscm' in place of 'desc', and only it can carry
// a v2 profile's name beyond ASCII to them: such a name gets one. v4
// descriptions are Unicode already.
bool needsAppleDescription(const ProfileImage &image, bool textDescription, bool hasApple,
                           const std::string &description)
{
    return textDescription && !hasApple && image.head.header[icc::header::Version] < 4 &&
           !IsAscii(DecodeUtf8(CutToChars(description))) && image.entries.size() < icc::MaxTagCount;
}

// Every 'desc' payload, and every 'dscm' of the multi-localized type, is
// rebuilt from its head alone, so only that is read. What was done is
// that of the first 'desc', the one programs read where a table names
// it twice.
DescriptionWrite rebuildDescriptions(const fsys::InputFile &file, ProfileImage &image, const std::string &description)
{
    DescriptionWrite result = DescriptionWrite::NoDescriptionTag;
    bool textDescription = false, hasApple = false, firstDesc = true;
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        OutputEntry &entry = image.entries[i];
        const bool apple = entry.tag.signature == icc::AppleDescriptionTag;
        if (entry.tag.signature != icc::DescriptionTag && !apple)
            continue;
        hasApple |= apple;
        const bool read = !apple && std::exchange(firstDesc, false);
        std::array<std::uint8_t, DescriptionHeadSize> head{};
        // The table check refused a shorter 'desc'. A shorter 'dscm' has
        // no type that any program could read: it is made anew.
        if (entry.tag.size < head.size()) {
            unshare(image, i);
            entry.rebuilt = &image.rebuilt.emplace_back(NewMultiLocalizedPayload(description));
            entry.tag.size = static_cast<std::uint32_t>(entry.rebuilt->size());
            continue;
        }
        file.readAt(entry.tag.offset, head);
        const DescriptionType type = DescriptionPayloadType(head);
        if (apple && type != DescriptionType::MultiLocalized)
            continue;
        textDescription |= read && type == DescriptionType::TextDescription;
        unshare(image, i);
        // A v4 description is multi-localized (ICC.1:2022, 9.2.41): an old
        // text description there would carry only the name's 7-bit form.
        const bool v4 = image.head.header[icc::header::Version] >= 4;
        auto payload = v4 && type == DescriptionType::TextDescription
                           ? std::optional(NewMultiLocalizedPayload(description))
                           : RebuildDescriptionPayload(head, description);
        if (!payload) {
            if (read)
                result = DescriptionWrite::UnknownType;
            continue;
        }
        entry.rebuilt = &image.rebuilt.emplace_back(std::move(*payload));
        entry.tag.size = static_cast<std::uint32_t>(entry.rebuilt->size());
        if (read)
            result = DescriptionWrite::Written;
    }
    if (result == DescriptionWrite::Written && needsAppleDescription(image, textDescription, hasApple, description)) {
        // Last in the table, so its data comes after all the others'.
        OutputEntry &added = image.entries.emplace_back();
        added.rebuilt = &image.rebuilt.emplace_back(NewMultiLocalizedPayload(description));
        added.tag = {icc::AppleDescriptionTag, 0, static_cast<std::uint32_t>(added.rebuilt->size())};
    }
    return result;
}

// Blocks follow the table in table order, each on a 4-byte boundary, and
// the profile ends on one as well. Returns the new profile size.
std::uint32_t layOut(ProfileImage &image)
{
    std::uint64_t pos = icc::TagTableOffset + icc::TagEntrySize * image.entries.size();
    for (OutputEntry &entry : image.entries) {
        pos = icc::AlignTo4(pos);
        if (entry.sharedWith != 0)
            continue;
        entry.newOffset = static_cast<std::uint32_t>(pos);
        pos += entry.rebuilt ? entry.tag.size : entry.blockSize;
        if (pos > UINT32_MAX)
            throw ProfileTooLargeError();
    }
    pos = icc::AlignTo4(pos);
    if (pos > UINT32_MAX)
        throw ProfileTooLargeError();
    return static_cast<std::uint32_t>(pos);
}

// Writes the new file and, when the profile carries an ID, hashes what it
// writes to compute the new one.
class Emitter {
public:
    Emitter(fsys::ReplacementFile &out, bool hashing) : m_out(out), m_hashing(hashing) {}

    void emit(std::span<const std::uint8_t> bytes) { emit(bytes, bytes); }
    // The hash takes `hashedAs` in place of `bytes` (the header's ID form).
    void emit(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> hashedAs)
    {
        copyPending();
        m_out.write(bytes);
        if (m_hashing)
            m_md5.update(hashedAs);
        m_position += bytes.size();
    }

    // Tag data as it lies in the file. Blocks that follow one another
    // there and here go in one copy.
    void copy(const fsys::InputFile &file, std::uint64_t offset, std::uint64_t size)
    {
        if (m_pending.size == 0 || m_pending.file != &file || m_pending.offset + m_pending.size != offset) {
            copyPending();
            m_pending = {&file, offset, 0};
        }
        m_pending.size += size;
        m_position += size;
    }

    // 0 to 3 zero bytes up to the next block or the profile's end.
    void padTo(std::uint64_t position)
    {
        static constexpr std::uint8_t zeros[3] = {};
        if (position != m_position)
            emit({zeros, static_cast<std::size_t>(position - m_position)});
    }

    // Hands over what is still to copy: the profile is all emitted.
    void finish() { copyPending(); }
    Md5::Digest digest() { return m_md5.finish(); }

private:
    struct Copy {
        const fsys::InputFile *file = nullptr;
        std::uint64_t offset = 0, size = 0;
    };

    // The system copies what is not to be hashed, unless it is in memory
    // already. What is hashed is read once and hashed as it is written,
    // each piece while the next is read: the hash is of exactly the bytes
    // written, whatever happens to the old file meanwhile.
    void copyPending()
    {
        const Copy copy = std::exchange(m_pending, {});
        if (copy.size == 0)
            return;
        if (!m_hashing && !copy.file->inMemory(copy.offset, copy.size)) {
            m_out.copyFrom(*copy.file, copy.offset, copy.size);
            return;
        }
        for (std::uint64_t done = 0; done < copy.size;) {
            std::vector<std::uint8_t> piece = m_md5.buffer();
            piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(CopyPiece, copy.size - done)));
            const std::uint64_t at = copy.offset + done;
            copy.file->readAt(at, piece);
            m_out.write(piece);
            done += piece.size();
            if (m_hashing) {
                // The hash is what is waited for; meanwhile the old
                // file's cache goes, which its removal would wait for.
                copy.file->doneReading(at, piece.size());
                m_md5.update(std::move(piece), copy.size - done);
            }
        }
    }

    fsys::ReplacementFile &m_out;
    bool m_hashing;
    BackgroundMd5 m_md5;
    std::uint64_t m_position = 0; // what is emitted, the pending copy included
    Copy m_pending;
};

// Written back as read, unless a tag was added.
std::array<std::uint8_t, 4> tagCountBytes(const ProfileImage &image)
{
    std::array<std::uint8_t, 4> bytes = image.head.tagCountBytes;
    if (image.entries.size() != static_cast<std::size_t>(image.head.tagCount))
        icc::WriteBE32(bytes, 0, static_cast<std::uint32_t>(image.entries.size()));
    return bytes;
}

Bytes tableBytes(const ProfileImage &image)
{
    Bytes table(icc::TagEntrySize * image.entries.size());
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        const OutputEntry &entry = image.entries[i];
        const OutputEntry &owner = entry.sharedWith == 0 ? entry : image.entries[entry.sharedWith - 1];
        const std::span<std::uint8_t> raw{table.data() + i * icc::TagEntrySize, icc::TagEntrySize};
        std::copy(entry.tag.signature.begin(), entry.tag.signature.end(), raw.begin() + icc::tagEntry::Signature);
        icc::WriteBE32(raw, icc::tagEntry::Offset, owner.newOffset + entry.within);
        icc::WriteBE32(raw, icc::tagEntry::Size, entry.tag.size);
    }
    return table;
}

// The new profile, all but committed.
void emitProfile(const fsys::InputFile &file, const ProfileImage &image, std::uint32_t profileSize,
                 fsys::ReplacementFile &out)
{
    std::array<std::uint8_t, icc::HeaderSize> header = image.head.header;
    icc::WriteBE32(header, icc::header::ProfileSize, profileSize);
    // Version 2 reserved the ID's bytes: an ID only where there was one.
    const bool withId = HasProfileId(header);
    Emitter emitter(out, withId);
    emitter.emit(header, ProfileIdHashedForm(header));
    emitter.emit(tagCountBytes(image));
    emitter.emit(tableBytes(image));
    for (const OutputEntry &entry : image.entries) {
        if (entry.sharedWith != 0)
            continue;
        emitter.padTo(entry.newOffset);
        if (entry.rebuilt)
            emitter.emit(*entry.rebuilt);
        else
            emitter.copy(file, entry.blockStart, entry.blockSize);
    }
    emitter.padTo(profileSize);
    emitter.finish();
    if (withId)
        out.writeAt(icc::header::ProfileId, emitter.digest());
}

void writeProfile(const fsys::InputFile &file, const ProfileImage &image, std::uint32_t profileSize,
                  fsys::FolderSyncs *batch, const std::function<void()> &beforeReplacing = {})
{
    fsys::ReplacementFile out(file);
    emitProfile(file, image, profileSize, out);
    if (beforeReplacing)
        beforeReplacing();
    out.commit(batch);
}

int writeProfileBeside(const fsys::InputFile &file, const ProfileImage &image, std::uint32_t profileSize,
                       const std::string &name, fsys::FolderSyncs *batch)
{
    fsys::ReplacementFile out(file, fsys::ReplacementFile::Target::Beside);
    emitProfile(file, image, profileSize, out);
    return out.commitAs(name, batch);
}

} // namespace

DescriptionWrite PlanProfileRewrite(const std::filesystem::path &fileName, const std::string &description)
{
    const fsys::InputFile file(fileName);
    ProfileImage image = readProfile(file);
    const DescriptionWrite result = rebuildDescriptions(file, image, description);
    groupOverlaps(image);
    layOut(image);
    return result;
}

namespace {

DescriptionWrite rewrite(const fsys::InputFile &file, const std::string &description, fsys::FolderSyncs *batch,
                         RewriteMode mode, const std::function<void()> &beforeReplacing = {})
{
    ProfileImage image = readProfile(file);
    const std::size_t tags = image.entries.size();
    const DescriptionWrite result = rebuildDescriptions(file, image, description);
    if (mode == RewriteMode::UnlessInStep && result != DescriptionWrite::Written)
        return result; // a new layout alone would change the file, and no name
    groupOverlaps(image);
    if (mode == RewriteMode::UnlessInStep && image.entries.size() == tags && ProfileInStep(file, description))
        return DescriptionWrite::AlreadyInStep;
    const std::uint32_t profileSize = layOut(image);
    writeProfile(file, image, profileSize, batch, beforeReplacing);
    return result;
}

} // namespace

DescriptionWrite RewriteProfileDescription(const std::filesystem::path &fileName, const std::string &description,
                                           fsys::FolderSyncs *batch, RewriteMode mode,
                                           const std::function<void()> &beforeReplacing)
{
    return rewrite(fsys::InputFile(fileName, fsys::InputFile::Purpose::Replacing), description, batch, mode,
                   beforeReplacing);
}

int RelayOutProfile(const fsys::InputFile &file, std::vector<TagData> replaced,
                    const std::optional<std::string> &besideName, fsys::FolderSyncs *batch)
{
    ProfileImage image = readProfile(file);
    for (TagData &tag : replaced) {
        if (tag.index >= image.entries.size())
            throw std::out_of_range("no such tag");
        unshare(image, tag.index);
        OutputEntry &entry = image.entries[tag.index];
        entry.rebuilt = &image.rebuilt.emplace_back(std::move(tag.data));
        entry.tag.size = static_cast<std::uint32_t>(entry.rebuilt->size());
    }
    groupOverlaps(image);
    const std::uint32_t profileSize = layOut(image);
    if (!besideName) {
        writeProfile(file, image, profileSize, batch);
        return 0;
    }
    return writeProfileBeside(file, image, profileSize, *besideName, batch);
}

DescriptionWrite RewriteProfileDescription(const fsys::HeldFolder &folder, const std::string &name,
                                           const std::string &description, fsys::FolderSyncs *batch, RewriteMode mode)
{
    return rewrite(fsys::InputFile(folder, name), description, batch, mode);
}
