#pragma once
// The file list: the non-folder items of one folder, each offered to
// OnAddFolder before it is added, sorted by name, in report view.

#include "platform/Controls.h"
#include "rename/DescriptionStatus.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QTreeView>

#include <functional>
#include <unordered_map>
#include <vector>

class TShellTreeView;

class TShellListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn, DescriptionColumn, ColumnCount };

    struct Row {
        QString name;
        QString path;
        qint64 size = 0;
        QDateTime modified;
        QString type;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Lists `folder`, keeping the files `accept` takes.
    void Read(const QString &folder, const std::function<bool(const QString &path)> &accept);
    const Row &RowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    // How many descriptions were read from disk so far.
    int DescriptionsRead() const { return m_descriptionsRead; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // Read when a row first shows its description, and again only when
    // the file has changed since.
    const DescriptionStatus &description(const Row &row) const;
    QVariant descriptionData(const Row &row, int role) const;

    struct CachedDescription {
        QDateTime modified;
        qint64 size;
        DescriptionStatus status;
    };
    std::vector<Row> m_rows;
    mutable std::unordered_map<QString, CachedDescription> m_descriptions;
    mutable int m_descriptionsRead = 0;
};

class TShellListView : public QTreeView, public TFileListControl {
    Q_OBJECT
public:
    explicit TShellListView(QWidget *parent = nullptr);

    std::function<void(const TShellFolder &folder, bool &canAdd)> OnAddFolder;
    std::function<void(TItemChange change)> OnChange;
    // Asked before any in-place edit of an item's caption.
    std::function<void(const TShellFolder &folder, bool &allowEdit)> OnEditing;

    void SetShellTreeView(TShellTreeView *tree) { m_tree = tree; }
    void SetFolder(const QString &folder);
    TShellListModel *Model() const { return m_model; }

    using QTreeView::edit;
    std::optional<std::filesystem::path> SelectedPath() const override;
    void ClearSelection() override;
    void Refresh() override;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openItem(const QModelIndex &index);
    void showProperties(const QModelIndex &index);

    TShellListModel *m_model;
    TShellTreeView *m_tree = nullptr;
    QString m_folder;
};
