#pragma once
// The folder tree: folders only, rooted at the file system's root, as they
// come and go on disk; hidden ones on request (Ctrl+H, or the context
// menu) and on the way to the folder shown. A file list follows it
// through folderChanged.

#include <QTreeView>

class QFileSystemModel;

class FolderTree : public QTreeView {
    Q_OBJECT
public:
    explicit FolderTree(QWidget *parent = nullptr);

    // The selected folder's full path, or empty.
    QString path() const;
    // Expands down to `path`, selects it and scrolls it into view, also
    // as the folders above it are read; false, going nowhere, when it
    // names no folder.
    bool setPath(const QString &path);
    bool showsHiddenFolders() const;
    // Ctrl+H while the tree has the focus, and a menu's entry.
    class QAction *showHiddenAction() const { return m_showHidden; }
    void goUp();

signals:
    void folderChanged(const QString &folder);
    // The folder last given by folderChanged, or one above it, went from
    // the disk; the tree is at a folder above it, not yet given.
    void folderGone(const QString &folder);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    class VisibleFolders;
    void onCurrentChanged();
    void leaveRows(const QModelIndex &parent, int first, int last);
    void leaveGoneFolder();
    void revealCurrent();

    QFileSystemModel *m_model;
    VisibleFolders *m_folders;
    class QAction *m_showHidden;
    bool m_revealing = false; // setPath's folder is kept in view as the tree loads
    QString m_shown;           // as last given by folderChanged
    bool m_leaving = false;    // the rows of m_shown are being removed
};
