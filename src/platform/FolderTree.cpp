#include "platform/FolderTree.h"

#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

#include "platform/FocusFrame.h"

// Dot-folders stay out of the way, as in file managers, unless asked for
// or on the way to the folder shown (~/.local/share/icc is where the
// user's profiles live).
class FolderTree::VisibleFolders : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setShowHidden(bool show)
    {
        m_showHidden = show;
        invalidateFilter();
    }
    bool showHidden() const { return m_showHidden; }

    // `path` and the folders above it are shown whatever their names.
    void reveal(const QString &path)
    {
        // Filtering again runs over the rows already read, so an unchanged path skips it.
        if (path == m_revealed)
            return;
        m_revealed = path;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *folders = static_cast<const QFileSystemModel *>(sourceModel());
        const QModelIndex index = folders->index(row, 0, parent);
        // The model puts a removed folder back as a row of no kind when
        // news of it comes after its removal.
        if (!folders->isDir(index))
            return false;
        if (m_showHidden || !folders->fileName(index).startsWith(QLatin1Char('.')))
            return true;
        const QString path = folders->filePath(index);
        return m_revealed == path || m_revealed.startsWith(path + QLatin1Char('/'));
    }

private:
    bool m_showHidden = false;
    QString m_revealed;
};

FolderTree::FolderTree(QWidget *parent)
    : QTreeView(parent), m_model(new QFileSystemModel(this)), m_folders(new VisibleFolders(this))
{
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot | QDir::Hidden);
    m_model->setReadOnly(true);
    m_model->setRootPath(QDir::rootPath());
    m_folders->setSourceModel(m_model);
    // Ahead of the view's own handling, which would make a neighbour current.
    connect(m_folders, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FolderTree::leaveRows);
    setModel(m_folders);
    // Qt 6.4's accessibility reads the view's rows as last laid out; left
    // for later, as the view leaves them, those point into the model's
    // old rows and crash a screen reader's next question. So they are
    // laid out again at once, after the view's own handling.
    const auto layOut = [this] { executeDelayedItemsLayout(); };
    connect(m_folders, &QAbstractItemModel::rowsInserted, this, layOut);
    connect(m_folders, &QAbstractItemModel::rowsRemoved, this, layOut);
    connect(m_folders, &QAbstractItemModel::rowsMoved, this, layOut);
    connect(m_folders, &QAbstractItemModel::layoutChanged, this, layOut);
    connect(m_folders, &QAbstractItemModel::modelReset, this, layOut);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    FocusFrame::addTo(this);
    setIndentation(19);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_showHidden = new QAction(tr("show hidden folders"), this);
    m_showHidden->setCheckable(true);
    m_showHidden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_showHidden->setShortcutContext(Qt::WidgetShortcut);
    addAction(m_showHidden);
    connect(m_showHidden, &QAction::toggled, this, [this](bool show) {
        m_folders->setShowHidden(show);
        revealCurrent();
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(m_showHidden);
        menu.exec(viewport()->mapToGlobal(at));
    });

    expand(m_folders->mapFromSource(m_model->index(QDir::rootPath())));
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FolderTree::onCurrentChanged);
    // The model reads folders in the background; each one read may move
    // the shown folder's row, so it is brought into view again until the
    // user takes the tree in hand.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this] {
        if (m_revealing)
            revealCurrent();
    });
}

QString FolderTree::path() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_model->filePath(m_folders->mapToSource(current)) : QString();
}

bool FolderTree::showsHiddenFolders() const
{
    return m_folders->showHidden();
}

bool FolderTree::setPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    m_folders->reveal(info.absoluteFilePath());
    const QModelIndex index = m_folders->mapFromSource(m_model->index(info.absoluteFilePath()));
    if (!index.isValid())
        return false;
    setCurrentIndex(index);
    onCurrentChanged(); // where it was current already, but not yet shown
    m_revealing = true;
    revealCurrent();
    return true;
}

void FolderTree::revealCurrent()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        expand(parent);
    scrollTo(index);
}

void FolderTree::goUp()
{
    // A top-level row has an invalid parent, so there the current folder stays.
    const QModelIndex parent = currentIndex().parent();
    if (parent.isValid())
        setCurrentIndex(parent);
}

void FolderTree::keyPressEvent(QKeyEvent *event)
{
    m_revealing = false;
    QTreeView::keyPressEvent(event);
}

void FolderTree::wheelEvent(QWheelEvent *event)
{
    m_revealing = false;
    QTreeView::wheelEvent(event);
}

void FolderTree::mousePressEvent(QMouseEvent *event)
{
    m_revealing = false;
    // A right press only makes the row under it current, so the menu's actions and the selection
    // agree; on empty space the current folder stays.
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            setCurrentIndex(index);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void FolderTree::onCurrentChanged()
{
    if (m_leaving)
        return;
    const QString folder = path();
    m_folders->reveal(folder);
    if (folder == m_shown)
        return;
    m_shown = folder;
    emit folderChanged(folder);
}

// Rows leaving under the current folder, or it, make the folder above
// them current, quietly; once they are gone and the models settled, the
// folder shown is said to be gone.
void FolderTree::leaveRows(const QModelIndex &parent, int first, int last)
{
    for (QModelIndex at = currentIndex(); at.isValid(); at = at.parent()) {
        if (at.parent() != parent || at.row() < first || at.row() > last)
            continue;
        if (QFileInfo(path()).isDir())
            return; // hidden again, as setPath moves on
        if (!m_leaving)
            QMetaObject::invokeMethod(this, &FolderTree::leaveGoneFolder, Qt::QueuedConnection);
        m_leaving = true;
        setCurrentIndex(parent);
        return;
    }
}

void FolderTree::leaveGoneFolder()
{
    m_leaving = false;
    emit folderGone(m_shown);
    onCurrentChanged(); // where no one took it elsewhere
}
