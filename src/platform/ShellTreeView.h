#pragma once
// The folder tree: folders only, hidden ones included, rooted at the file
// system's root. A file list follows it through FolderChanged.

#include <QTreeView>

#include <functional>

class QFileSystemModel;

class TShellTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TShellTreeView(QWidget *parent = nullptr);

    std::function<void()> OnChange;

    // The selected folder's full path, or empty.
    QString Path() const;
    // Expands down to `path` and selects it; throws UserError when it
    // names no folder.
    void SetPath(const QString &path);
    void GoUp();

signals:
    void FolderChanged(const QString &folder);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void folderChanged();

    QFileSystemModel *m_model;
};
