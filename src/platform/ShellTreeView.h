#pragma once
// The folder tree: folders only, hidden ones included, rooted at the file
// system's root, linked to a file list.

#include <QTreeView>

#include <functional>

class QFileSystemModel;
class TShellListView;

class TShellTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TShellTreeView(QWidget *parent = nullptr);

    std::function<void()> OnChange;

    void SetShellListView(TShellListView *list) { m_list = list; }
    // The selected folder's full path, or empty.
    QString Path() const;
    // Expands down to `path` and selects it; throws UserError when it
    // names no folder.
    void SetPath(const QString &path);
    void GoUp();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void folderChanged();

    QFileSystemModel *m_model;
    TShellListView *m_list = nullptr;
};
