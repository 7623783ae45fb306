// The list's view: the files of the folder shown, its menus, and the
// columns that fill its width.

#include "platform/FileList.h"

#include "fs/PathText.h"
#include "platform/Application.h"
#include "platform/DiskWatcher.h"
#include "platform/FocusFrame.h"
#include "platform/LaidOutTextDelegate.h"
#include "platform/PropertiesDialog.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// Work reaches the list along one loop: a change on disk starts m_settle, its timeout calls
// refresh(), and the model reports the finished read through listed, which runs listingShown() to
// restore selection and scroll position.
FileListView::FileListView(QWidget *parent)
    : QTreeView(parent), m_model(new FileListModel(this)), m_watcher(new DiskWatcher(this)),
      m_settle(new QTimer(this))
{
    setModel(m_model);
    setItemDelegate(new LaidOutTextDelegate(this));
    FocusFrame::addTo(this);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // With equal heights promised, the view measures one row and reuses the result, which keeps
    // long folders quick to lay out.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &FileListView::showItemMenu);
    header()->setSectionsClickable(false);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QWidget::customContextMenuRequested, this, &FileListView::showColumnMenu);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->resizeSection(FileListModel::NameColumn, 200);
    header()->resizeSection(FileListModel::SizeColumn, 80);
    header()->resizeSection(FileListModel::TypeColumn, 90);
    header()->resizeSection(FileListModel::ModifiedColumn, 130);
    // The selection stays visible when the list is not focused.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    // setModel() gave the view a new selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileListView::selectedFileChanged);
    // Row numbers do not outlive a reset, so the selected file is remembered by its path. Only the
    // first path is kept until listingShown() takes it, and a reset outside a listing stores
    // nothing.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (m_model->isListing() && m_selectedBeforeListing.isEmpty())
            if (const QModelIndexList rows = selectionModel()->selectedRows(); !rows.isEmpty())
                m_selectedBeforeListing = m_model->rowAt(rows.first().row()).path;
    });
    connect(m_model, &FileListModel::listed, this, &FileListView::listingShown);
    // Not `activated`: with single-click activation a click would open the file.
    connect(this, &QAbstractItemView::doubleClicked, this, &FileListView::openItem);

    m_settle->setSingleShot(true);
    // Each change starts the wait again, so changes at 0, 100 and 200 ms end in one refresh at
    // about 450 ms.
    m_settle->setInterval(250);
    connect(m_watcher, &DiskWatcher::changed, m_settle, qOverload<>(&QTimer::start));
    connect(m_model, &FileListModel::folderGone, this, [this] { emit folderGone(m_folder); });
    connect(m_settle, &QTimer::timeout, this, &FileListView::refresh);
}

void FileListView::setFolder(const QString &folder)
{
    // Given the folder already shown, this only reads it again: the selection and the waiting
    // requests stay.
    if (folder != m_folder) {
        // Another folder's files are not shown meanwhile.
        const bool hadSelection = selectionModel()->hasSelection();
        m_model->clear();
        // Emptied after clear(), since a reset during a running listing would store the old
        // folder's file through the handler in the constructor.
        m_selectedBeforeListing.clear();
        m_selectWhenListed.clear();
        m_scrollWhenListed.clear();
        // Qt drops the selection on a model reset without emitting selectionChanged, so listeners
        // are told by hand.
        if (hadSelection)
            emit selectedFileChanged();
    }
    m_folder = folder;
    // The watch is set before the read, so that a change made between the two is not missed.
    followDisk();
    refresh();
}

void FileListView::followDisk()
{
    m_watcher->watchFolder(m_folder);
}

void FileListView::followShownFiles()
{
    QSet<QString> shown;
    // Rows past MaxWatchedFiles, in the model's order, get no watch of their own.
    const int count = std::min(m_model->rowCount(), MaxWatchedFiles);
    shown.reserve(count);
    for (int row = 0; row < count; ++row)
        shown.insert(m_model->rowAt(row).path);
    m_watcher->watchFiles(shown);
}

void FileListView::refresh()
{
    // The read gets its own copy of the filter, so a listing keeps the one it began with. An empty
    // filter lets every name through.
    FileFilter filter = m_filter;
    m_model->read(m_folder, [filter](const std::filesystem::path &name) { return !filter || filter(name); });
}

void FileListView::listingShown()
{
    followShownFiles();
    // Taken out and emptied before the branches, so the early return below cannot leave an old
    // path behind for a later listing.
    const QString selected = std::exchange(m_selectedBeforeListing, {});
    // A file asked for during the listing wins over the earlier selection. Where it has no row,
    // selectPath() returns false and the earlier selection is restored as usual.
    if (const QString wanted = std::exchange(m_selectWhenListed, {}); !wanted.isEmpty() && selectPath(wanted)) {
        // selectPath() has already scrolled to its file; a waiting scroll would move the view away
        // again.
        m_scrollWhenListed.clear();
        return;
    }
    if (const QString wanted = std::exchange(m_scrollWhenListed, {}); !wanted.isEmpty())
        scrollToPath(TextToPath(wanted.toStdString()));
    if (selected.isEmpty())
        return;
    // The selection survives while its file does, without telling anyone:
    // the rename panel keeps what the user typed.
    if (const int row = m_model->rowOf(selected); row >= 0) {
        const QSignalBlocker quiet(selectionModel());
        // Rows selects across all columns, which selectedRows() needs to count the row as
        // selected.
        selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The view learns of selection changes through the signals just blocked, so the repaint is
        // asked for here.
        viewport()->update();
    } else {
        // The file has gone or no longer passes the filter, and the reset dropped its selection
        // silently.
        emit selectedFileChanged();
    }
}

void FileListView::showItemMenu(const QPoint &at)
{
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return;
    // The menu's entries act on the current row, so the row under the pointer is made current
    // first.
    setCurrentIndex(index);
    QMenu menu(this);
    menu.addActions(actions());
    menu.addSeparator();
    // The index is read when the entry is chosen, as a listing may finish and replace the rows
    // while the menu is open.
    connect(menu.addAction(tr("properties")), &QAction::triggered, this, [this] { showProperties(currentIndex()); });
    menu.exec(viewport()->mapToGlobal(at));
}

// Every column but the name can be shown or hidden.
void FileListView::showColumnMenu(const QPoint &at)
{
    QMenu menu(this);
    fillColumnMenu(&menu);
    menu.exec(header()->mapToGlobal(at));
}

void FileListView::fillColumnMenu(QMenu *menu)
{
    for (int column = FileListModel::NameColumn + 1; column < m_model->columnCount(); ++column) {
        QAction *shown = menu->addAction(m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        shown->setCheckable(true);
        // Set before toggled is connected, so that filling the menu changes no column.
        shown->setChecked(!header()->isSectionHidden(column));
        connect(shown, &QAction::toggled, this, [this, column](bool on) {
            header()->setSectionHidden(column, !on);
            if (on)
                showNextToGrowing(column);
        });
    }
}

void FileListView::setGrowingColumns(std::vector<int> columns)
{
    m_growing = std::move(columns);
    // They take the room, not the last column.
    header()->setStretchLastSection(m_growing.empty());
    // Their widths now are the narrowest they get from a window's size.
    m_narrowest.clear();
    // m_narrowest runs parallel to m_growing. A hidden section reports a size of 0, so the columns
    // should be visible and at their designed widths when this is called.
    for (const int column : m_growing)
        m_narrowest.push_back(header()->sectionSize(column));
}

void FileListView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    fillWidth();
}

// The growing columns take what the others leave of the list's width, in
// proportion to their designed widths and never below them.
void FileListView::fillWidth()
{
    if (m_growing.empty() || viewport()->width() <= 0)
        return;
    int others = 0, designed = 0;
    for (int column = 0; column < header()->count(); ++column) {
        if (header()->isSectionHidden(column))
            continue;
        const auto growing = std::find(m_growing.begin(), m_growing.end(), column);
        if (growing == m_growing.end())
            others += header()->sectionSize(column);
        else
            designed += m_narrowest[static_cast<std::size_t>(growing - m_growing.begin())];
    }
    // With designed widths 200 and 100, others at 210 and a viewport of 610, room is 400: the
    // first column gets 266 and the last the remaining 134, so rounding loses no pixel. At 450
    // wide only 240 would be left, so room stays at 300 and the list scrolls sideways.
    const int room = std::max(designed, viewport()->width() - others);
    int left = room;
    for (std::size_t i = 0; i < m_growing.size(); ++i) {
        if (header()->isSectionHidden(m_growing[i]))
            continue;
        const bool last = i + 1 == m_growing.size();
        // Multiplied as long long to stay clear of int overflow. If all growing columns are
        // hidden, designed is 0, but the check above skips them before the division.
        const int size = last ? left : static_cast<int>(static_cast<long long>(room) * m_narrowest[i] / designed);
        header()->resizeSection(m_growing[i], size);
        left -= size;
    }
}

// A column switched on appears in view, not past the right edge.
void FileListView::showNextToGrowing(int column)
{
    if (m_growing.empty())
        return;
    const int after = header()->visualIndex(m_growing.back());
    const int from = header()->visualIndex(column);
    // Taking a column from the left shifts the growing one a place left. From 0 with the growing
    // column at 2, the target is 2; from 3 with it at 0, the target is 1. Either way it lands just
    // right of the growing column.
    header()->moveSection(from, from < after ? after : after + 1);
    // Without a current row, row() is -1 and the first row stands in.
    scrollTo(model()->index(std::max(0, currentIndex().row()), column), EnsureVisible);
}

bool FileListView::selectPath(const QString &path)
{
    // The rows are not final during a listing, so the answer comes from the disk and the filter.
    // True then means the request waits for listingShown(), which calls this again; a newer
    // request replaces it.
    if (m_model->isListing()) {
        const QFileInfo info(path);
        if (!info.isFile() || (m_filter && !m_filter(TextToPath(info.fileName().toStdString()))))
            return false;
        m_selectWhenListed = info.absoluteFilePath();
        return true;
    }
    const int row = m_model->rowOf(path);
    if (row < 0)
        return false;
    setCurrentIndex(m_model->index(row, 0));
    scrollTo(currentIndex());
    return true;
}

void FileListView::scrollToPath(const std::filesystem::path &path)
{
    const QString text = QString::fromStdString(PathToText(path));
    if (m_model->isListing())
        m_scrollWhenListed = text;
    else if (const int row = m_model->rowOf(text); row >= 0)
        scrollTo(m_model->index(row, 0));
}

std::optional<std::filesystem::path> FileListView::selectedPath() const
{
    // The selection is asked, not the current index, which can remain after deselect().
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return TextToPath(m_model->rowAt(rows.first().row()).path.toStdString());
}

void FileListView::deselect()
{
    // The current index stays, so the arrow keys go on from the same row.
    clearSelection();
}

void FileListView::keyPressEvent(QKeyEvent *event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Alt is tested first, or the plain Enter branch would take the key. With no current row, both
    // calls return without doing anything.
    if (enter && alt) {
        showProperties(currentIndex());
    } else if (enter) {
        openItem(currentIndex());
    } else if (event->key() == Qt::Key_F5) {
        refresh();
    } else if (event->key() == Qt::Key_Backspace) {
        emit upRequested();
    } else {
        QTreeView::keyPressEvent(event);
        // The base class has decided whether to accept its keys, so accept() below is for the keys
        // handled here.
        return;
    }
    event->accept();
}

// Where the desktop would open it with Quillet itself, a second window
// would open on top of this one: what it is is shown here instead.
void FileListView::openItem(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString path = m_model->rowAt(index.row()).path;
    if (Application::opensWithThisProgram(path))
        showProperties(index);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void FileListView::showProperties(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The path is read before exec() starts its own event loop, during which a refresh may make
    // the index stale.
    PropertiesDialog dialog(m_model->rowAt(index.row()).path, m_propertiesReader, this);
    dialog.exec();
}
