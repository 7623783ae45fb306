#pragma once
// The list's Description column: each profile's embedded description,
// marked where it differs from the file name, where programs that read
// only a v2 profile's ASCII part show less, and where programs would
// confuse it with another profile (the same description in this folder
// or in the folders programs read) or show none.

#include "app/ReadingColumn.h"
#include "rename/DescriptionCollisions.h"
#include "rename/DescriptionStatus.h"
#include "rename/ProfileInstall.h"
#include "rename/ProfileUsers.h"
#include "text/Translatable.h"

#include <atomic>
#include <memory>
#include <mutex>

// What the column reads of a file.
struct DescribedFile {
    DescriptionStatus status;
    std::optional<std::string> installedAs; // the same bytes in a folder profiles are installed to
    std::vector<std::string> usedBy;        // devices that colord assigns it to
    std::vector<std::string> errors;        // what programs may reject or hide it for
};

inline constexpr const char *UsedBy = TRANSLATABLE("messages", "used by: ");
inline constexpr const char *NotReadable = TRANSLATABLE("messages", "not a readable profile: ");
inline constexpr const char *ErrorNote = TRANSLATABLE("messages", "error: ");

// The folders profiles are installed to, indexed once for all the rows
// that the readers describe, and again once the folder is read again.
class InstalledIndex {
public:
    std::vector<std::filesystem::path> folders;
    std::shared_ptr<const InstalledProfiles> profiles() const;
    void stale();

private:
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<const InstalledProfiles> m_profiles;
};

class DescriptionColumn : public ReadingColumn<DescribedFile> {
    Q_OBJECT
public:
    // `programFolders`: where colour-managed programs look, read once in
    // the background; `installFolders`: where profiles are installed;
    // `users`, when given, are asked on the readers' threads, which share
    // them until the last reader is done.
    DescriptionColumn(std::vector<std::filesystem::path> programFolders,
                       std::vector<std::filesystem::path> installFolders, std::shared_ptr<ProfileUsers> users = {},
                       QObject *parent = nullptr);
    ~DescriptionColumn() override;

    QString title() const override;
    QVariant data(const FileRow &row, int role) override;
    void shown(const std::vector<FileRow> &rows) override;

    // For tests: the folders programs read have been indexed.
    bool programFoldersRead() const { return m_programFoldersRead; }
    // Their index, once read (empty before): the install actions share it
    // rather than read every profile of those folders again.
    const DescriptionIndex &programProfiles() const { return m_programProfiles; }

private:
    DescriptionColumn(std::vector<std::filesystem::path> programFolders, std::shared_ptr<InstalledIndex> installed,
                       std::shared_ptr<ProfileUsers> users, QObject *parent);
    std::optional<Collision> collision(const FileRow &row, const DescriptionStatus &status);
    void programFoldersIndexed(DescriptionIndex index);

    DescriptionIndex m_programProfiles;
    // The shown folder's descriptions known so far, made anew once any
    // has changed, not for every cell painted.
    DescriptionIndex m_shownProfiles;
    bool m_shownProfilesStale = true;
    bool m_programFoldersRead = false;
    std::vector<FileRow> m_shown;
    std::atomic<bool> m_stopping = false;
    std::shared_ptr<InstalledIndex> m_installed;
    QThreadPool m_indexer;
};
