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
    m_model->setOption(QFileSystemModel::DontWatchForChanges);
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot | QDir::Hidden);
    m_model->setReadOnly(true);
    m_model->setRootPath(QDir::rootPath());
    m_folders->setSourceModel(m_model);
    setModel(m_folders);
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
    m_folders->reveal(path());
    emit folderChanged(path());
}
