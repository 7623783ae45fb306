#pragma once
// A list column whose values are read from each file on worker threads,
// never while the list paints, and kept while the file's time and size
// stay the same. The cache is kept to the folder shown.

#include "fs/PathText.h"
#include "platform/FileList.h"

#include <QThreadPool>

#include <functional>
#include <unordered_map>
#include <unordered_set>

template <class Value>
class ReadingColumn : public FileListColumn {
public:
    using Reader = std::function<Value(const std::filesystem::path &)>;

    ReadingColumn(Reader read, QObject *parent) : FileListColumn(parent), m_read(std::move(read))
    {
        m_readers.setMaxThreadCount(2);
    }

    ~ReadingColumn() override
    {
        // No read may report to a column that is gone.
        m_readers.clear();
        m_readers.waitForDone();
    }

    void shown(const std::vector<FileRow> &rows) override
    {
        std::unordered_map<QString, Cached> kept;
        for (const FileRow &row : rows)
            if (auto found = m_cache.find(row.path); found != m_cache.end())
                kept.insert(m_cache.extract(found));
        m_cache = std::move(kept);
    }

    // For tests and the benchmark: reads started so far, and whether any
    // is still running.
    int readsStarted() const { return m_readsStarted; }
    bool reading() const { return !m_reading.empty(); }

protected:
    // The row's value when it is known and current; else a read starts and
    // the older value, if any, stands until it ends.
    const Value *value(const FileRow &row)
    {
        const auto found = m_cache.find(row.path);
        if (found != m_cache.end() && found->second.modified == row.modified && found->second.size == row.size)
            return &found->second.value;
        if (m_reading.insert(row.path).second) {
            ++m_readsStarted;
            m_readers.start([this, path = row.path, modified = row.modified, size = row.size] {
                Cached read{modified, size, m_read(TextToPath(path.toStdString()))};
                QMetaObject::invokeMethod(
                    this, [this, path, read = std::move(read)]() mutable { stored(path, std::move(read)); },
                    Qt::QueuedConnection);
            });
        }
        return found != m_cache.end() ? &found->second.value : nullptr;
    }

    // The values known now, by path.
    template <class Visit>
    void forEachKnown(Visit visit) const
    {
        for (const auto &[path, cached] : m_cache)
            visit(path, cached.value);
    }

private:
    struct Cached {
        QDateTime modified;
        qint64 size;
        Value value;
    };

    void stored(const QString &path, Cached cached)
    {
        m_reading.erase(path);
        m_cache.insert_or_assign(path, std::move(cached));
        emit changed(path);
    }

    Reader m_read;
    std::unordered_map<QString, Cached> m_cache;
    std::unordered_set<QString> m_reading;
    int m_readsStarted = 0;
    QThreadPool m_readers;
};
