/*
 * Shows the folders of a QFileSystemModel as a tree and reports the selected one. SetPath, GoUp
 * and clicks select by moving the current index; the selection model's currentChanged then runs
 * folderChanged, which tells the listeners. The class keeps no copy of the selection: Path reads
 * it back from the current index.
 */
#include "platform/ShellTreeView.h"


#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMouseEvent>

#include "Dstrmath/UserError.h"

TShellTreeView::TShellTreeView(QWidget *parent) : QTreeView(parent), m_model(new QFileSystemModel(this))
{
    // Set before setRootPath starts the reading; without watches the tree does not follow what
    // other programs do to the folders.
    m_model->setOption(QFileSystemModel::DontWatchForChanges);
    // Hidden folders too: ~/.local/share/icc is where profiles live.
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot | QDir::Hidden);
    m_model->setReadOnly(true);
    m_model->setRootPath(QDir::rootPath());
    setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setIndentation(19);
    setRootIsDecorated(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    expand(m_model->index(QDir::rootPath()));
    // setModel installs the selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TShellTreeView::folderChanged);
}

QString TShellTreeView::Path() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_model->filePath(current) : QString();
}

void TShellTreeView::SetPath(const QString &path)
{
    const QFileInfo info(path);
    // A relative path is taken from the current directory; a file or a missing path gets an
    // invalid index and so throws.
    const QModelIndex index = info.isDir() ? m_model->index(info.absoluteFilePath()) : QModelIndex();
    if (!index.isValid())
        throw UserError("invalid folder: " + path.toStdString());
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        expand(parent);
    setCurrentIndex(index);
    scrollTo(index);
}

void TShellTreeView::GoUp()
{
    // At the top, or with nothing selected, the parent is invalid and the selection stays.
    const QModelIndex parent = currentIndex().parent();
    if (parent.isValid())
        setCurrentIndex(parent);
}

void TShellTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            setCurrentIndex(index);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TShellTreeView::folderChanged()
{
    emit FolderChanged(Path());
    if (OnChange)
        OnChange();
}
