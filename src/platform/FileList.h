#pragma once
// The file list: the files of one folder that its filter takes, sorted
// by name, in report view.

#include "platform/Controls.h"
#include "platform/PropertiesDialog.h"

#include "fs/WorkPool.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QDateTime>
#include <QTimer>
#include <QTreeView>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// One file of the list.
struct FileRow {
    QString name;
    QString path;
    qint64 size = 0;
    QDateTime modified;
};

// The rows of a listing, shared with the columns rather than copied.
using FileRows = std::shared_ptr<const std::vector<FileRow>>;

// A column the forms add beside the file's own: the list knows only that
// it shows something about each file. Data may come later, announced by
// `changed`, or by `everyRowChanged` where it may have changed for any.
class FileListColumn : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString title() const = 0;
    virtual QVariant data(const FileRow &row, int role) = 0;
    // The rows of a folder of thousands being read, as listed, before
    // they are sorted and shown: a column may start on them meanwhile.
    virtual void found(const FileRows &rows) { (void)rows; }
    // The folder was read again; these rows are the ones shown now.
    virtual void shown(const FileRows &rows) { (void)rows; }

signals:
    void changed(const QString &path);
    void everyRowChanged();
};

class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The file's own columns; added ones follow.
    enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn, FileColumnCount };

    explicit FileListModel(QObject *parent = nullptr);
    ~FileListModel() override;

    // Lists `folder` on a worker, keeping the files whose names `accept`
    // takes (called there); the rows shown so far stay until the new ones
    // replace them all at once, and `listed` follows. A later read
    // supersedes one still running.
    using Filter = std::function<bool(const std::filesystem::path &name)>;
    void read(const QString &folder, Filter accept);
    // Drops the rows at once, as when another folder is chosen.
    void clear();
    bool isListing() const { return m_listing; }
    const FileRow &rowAt(int row) const { return (*m_rows)[static_cast<std::size_t>(row)]; }
    // The row of the file at `path`, or -1.
    int rowOf(const QString &path) const;
    // Adds a column after the others; the model does not own it.
    void addColumn(FileListColumn *column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The rows of the last read are shown.
    void listed();
    // The folder read is no longer there.
    void folderGone();

private:
    struct Listing;
    void columnChanged(int column, const QString &path);
    void tellChanges();
    void show(Listing &listing);
    void tellFound(quint64 generation, const FileRows &rows);
    void setRows(std::vector<FileRow> rows, std::unordered_map<QString, int> rowOfPath);
    QString shownTime(int row) const;

    std::atomic<quint64> m_generation{0}; // of the latest read: an older one gives up, or is not shown
    bool m_listing = false;
    FileRows m_rows = std::make_shared<const std::vector<FileRow>>();
    std::unordered_map<QString, int> m_rowOfPath;
    // The local times shown, by row: made local and formatted at each
    // paint, they were a tenth of what painting the list cost.
    mutable QCache<int, QString> m_shownTimes{4096};
    std::vector<FileListColumn *> m_columns;
    // The rows each added column changed, told to the views on the next
    // pass of the event loop as one range a column (a long one a slice at
    // a time): told a cell at a time, a tree view searches its rows for
    // each, which for a folder of thousands stalls the window.
    struct Changed {
        int first = -1, last = -1;
    };
    std::vector<Changed> m_changed; // by added column
    void markChanged(int column, int first, int last);
    QTimer m_tellChanges;
    fsys::TaskGroup m_lister{fsys::ProgramWorkers()}; // the listings, before other work; closed first
};

class FileListView : public QTreeView, public FileListControl {
    Q_OBJECT
public:
    explicit FileListView(QWidget *parent = nullptr);

    // Which files of the folder are listed, by name; every one by default.
    using FileFilter = std::function<bool(const std::filesystem::path &name)>;
    void setFileFilter(FileFilter filter) { m_filter = std::move(filter); }
    // What the properties dialog (Alt+Enter, or "properties" in the
    // items' context menu) shows below the file's own rows; called on a
    // worker thread.
    void setPropertiesReader(PropertiesReader reader) { m_propertiesReader = std::move(reader); }
    // The items' context menu holds the view's actions (addAction); a
    // right click selects the item first, so they work on the selection.

    // Shows `folder`, and follows what other programs do in it.
    void setFolder(const QString &folder);
    const QString &folder() const { return m_folder; }
    // Columns that take in proportion what the list's width gives beyond
    // the others, and next to the last of which a column switched on from
    // the header's menu appears; the user may still resize any.
    void setGrowingColumns(std::vector<int> columns);
    // Selects the file at `path` as a click would, once it is listed;
    // false when it is no file the list would show.
    bool selectPath(const QString &path);
    FileListModel *fileModel() const { return m_model; }

    std::optional<std::filesystem::path> selectedPath() const override;
    void deselect() override;
    void refresh() override;
    void scrollToPath(const std::filesystem::path &path) override;
    // The current file's properties, as Alt+Enter shows them.
    void showCurrentProperties() { showProperties(currentIndex()); }
    // An entry for each column but the name, checked where it is shown:
    // the header's menu, and a menu bar's.
    void fillColumnMenu(class QMenu *menu);

signals:
    // The selected file is another one, or none.
    void selectedFileChanged();
    // Backspace: the folder above is wanted.
    void upRequested();
    // The folder shown is no longer there (removed, or renamed).
    void folderGone(const QString &folder);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openItem(const QModelIndex &index);
    void showProperties(const QModelIndex &index);

    void followDisk();
    void followShownFiles();
    void listingShown();
    // Each file watched by itself costs the system a watch of the user's
    // limited number (on Linux only links are); beyond this, files follow
    // the folder's events only.
    static constexpr int MaxWatchedFiles = 4096;
    void showItemMenu(const QPoint &at);
    void showColumnMenu(const QPoint &at);
    void fillWidth();
    void showNextToGrowing(int column);

    FileListModel *m_model;
    QString m_folder;
    class DiskWatcher *m_watcher;
    class QTimer *m_settle; // a burst of changes refreshes once
    FileFilter m_filter;
    PropertiesReader m_propertiesReader;
    QString m_selectWhenListed; // a path asked for before its row was there
    QString m_scrollWhenListed;
    QString m_selectedBeforeListing; // kept if its file is still there
    std::vector<int> m_growing;
    std::vector<int> m_narrowest; // of each growing column
};
