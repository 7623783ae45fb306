#pragma once
// The file list: the non-folder items of one folder, each offered to
// OnAddFolder before it is added, sorted by name, in report view.

#include "platform/Controls.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QTreeView>

#include <functional>
#include <unordered_map>
#include <vector>

// One file of the list.
struct TListRow {
    QString name;
    QString path;
    qint64 size = 0;
    QDateTime modified;
    QString type;
};

// A column the forms add beside the file's own: the list knows only that
// it shows something about each file. Data may come later, announced by
// Changed.
class TListColumn : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString Title() const = 0;
    virtual QVariant Data(const TListRow &row, int role) = 0;
    // The folder was read again; these rows are the ones shown now.
    virtual void Shown(const std::vector<TListRow> &rows) { (void)rows; }

signals:
    void Changed(const QString &path);
};

class TShellListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The file's own columns; added ones follow.
    enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn, FileColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Lists `folder`, keeping the files `accept` takes.
    void Read(const QString &folder, const std::function<bool(const QString &path)> &accept);
    const TListRow &RowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    // The row of the file at `path`, or -1.
    int RowOf(const QString &path) const;
    // Adds a column after the others; the model does not own it.
    void AddColumn(TListColumn *column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void columnChanged(int column, const QString &path);

    std::vector<TListRow> m_rows;
    std::unordered_map<QString, int> m_rowOfPath;
    std::vector<TListColumn *> m_columns;
};

// What the properties dialog shows below the file's own rows: label and
// value rows, then a table (one row per item, under `tableHeaders`).
struct TPropertySection {
    // A picture above the rows, made on the GUI thread; none when empty.
    std::function<QWidget *()> makeWidget = {};
    std::vector<std::pair<QString, QString>> rows;
    QString tableName; // its accessible name
    QStringList tableHeaders;
    std::vector<QStringList> tableRows;
};

class TShellListView : public QTreeView, public TFileListControl {
    Q_OBJECT
public:
    explicit TShellListView(QWidget *parent = nullptr);

    std::function<void(const TShellFolder &folder, bool &canAdd)> OnAddFolder;
    std::function<void(TItemChange change)> OnChange;
    // Asked before any in-place edit of an item's caption.
    std::function<void(const TShellFolder &folder, bool &allowEdit)> OnEditing;
    // What the properties dialog (Alt+Enter, or "properties" in the
    // items' context menu) shows below the file's own rows.
    std::function<TPropertySection(const QString &path)> OnMoreProperties;

    // An entry of the items' context menu; a right click selects the item
    // first, so `act` works on the selection.
    void AddItemAction(const QString &text, std::function<void()> act);

    // Shows `folder`, and follows what other programs do in it.
    void SetFolder(const QString &folder);
    // Columns that take in proportion what the list's width gives beyond
    // the others, and next to the last of which a column switched on from
    // the header's menu appears; the user may still resize any.
    void SetGrowingColumns(std::vector<int> columns);
    // Selects the file at `path` as a click would; false when it is not listed.
    bool SelectPath(const QString &path);
    TShellListModel *Model() const { return m_model; }

    using QTreeView::edit;
    std::optional<std::filesystem::path> SelectedPath() const override;
    void ClearSelection() override;
    void Refresh() override;
    void ScrollTo(const std::filesystem::path &path) override;

signals:
    // Backspace: the folder above is wanted.
    void UpRequested();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openItem(const QModelIndex &index);
    void showProperties(const QModelIndex &index);

    void followDisk();
    void followShownFiles();
    // Each watched file costs the system a watch of the user's limited
    // number; beyond this, files follow the folder's events only.
    static constexpr int MaxWatchedFiles = 4096;
    void showItemMenu(const QPoint &at);
    void showColumnMenu(const QPoint &at);
    void fillWidth();
    void showNextToGrowing(int column);

    TShellListModel *m_model;
    QString m_folder;
    class QFileSystemWatcher *m_watcher;
    class QTimer *m_settle; // a burst of changes refreshes once
    std::vector<std::pair<QString, std::function<void()>>> m_itemActions;
    std::vector<int> m_growing;
    std::vector<int> m_narrowest; // of each growing column
};
