#pragma once
// The list's Description column: each profile's embedded description,
// marked where it differs from the file name, where programs that read
// only a v2 profile's ASCII part show less, and where programs would
// confuse it with another profile (the same description in this folder
// or in the folders programs read) or show none.

#include "app/ProfileReadings.h"
#include "platform/FileList.h"
#include "text/Translatable.h"

inline constexpr const char *UsedBy = TRANSLATABLE("messages", "used by: ");
inline constexpr const char *NamedBy = TRANSLATABLE("messages", "named by: ");
inline constexpr const char *NotReadable = TRANSLATABLE("messages", "not a readable profile: ");
inline constexpr const char *ErrorNote = TRANSLATABLE("messages", "error: ");

class DescriptionColumn : public FileListColumn {
    Q_OBJECT
public:
    DescriptionColumn(ProfileReadings *readings, QObject *parent = nullptr);

    QString title() const override;
    QVariant data(const FileRow &row, int role) override;
    void found(const FileRows &rows) override;
    void shown(const FileRows &rows) override;

    // For tests and the benchmark.
    bool programFoldersRead() const { return m_readings->programFoldersRead(); }
    int readsStarted() const { return m_readings->readsStarted(); }
    bool reading() const { return m_readings->reading(); }

private:
    ProfileReadings *m_readings;
};
