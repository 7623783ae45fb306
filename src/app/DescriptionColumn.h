#pragma once
// The list's Description column: each profile's embedded description,
// marked where it differs from the file name. Descriptions are read on a
// worker thread, never while the list paints, and kept while the file's
// time and size stay the same.

#include "platform/ShellListView.h"
#include "rename/DescriptionStatus.h"

#include <QThreadPool>

#include <unordered_map>
#include <unordered_set>

class TDescriptionColumn : public TListColumn {
    Q_OBJECT
public:
    explicit TDescriptionColumn(QObject *parent = nullptr);
    ~TDescriptionColumn() override;

    QString Title() const override;
    QVariant Data(const TListRow &row, int role) override;
    void Shown(const std::vector<TListRow> &rows) override;

    // For tests and the benchmark: reads started so far, and whether any
    // is still running.
    int DescriptionsRead() const { return m_descriptionsRead; }
    bool Reading() const { return !m_reading.empty(); }

private:
    struct Cached {
        QDateTime modified;
        qint64 size;
        DescriptionStatus status;
    };
    // The row's description when it is known and current; else a read is
    // started and nothing is returned yet.
    const DescriptionStatus *status(const TListRow &row);
    void stored(const QString &path, Cached cached);

    std::unordered_map<QString, Cached> m_cache;
    std::unordered_set<QString> m_reading;
    int m_descriptionsRead = 0;
    QThreadPool m_readers;
};
