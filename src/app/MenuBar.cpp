// The main window's menu bar: everything the window does, where a user
// looks for it, the items' context menu and the keys unchanged. The
// actions are those of the context menus; keys the views handle
// themselves are shown beside their entries, not bound twice.

#include "app/MainWindow.h"

#include "platform/FolderTree.h"
#include "platform/WorkIndicator.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

// Runs after createItemActions, whose actions it places in the menus, and before the first
// inBackground call, which uses the m_working created here without a null check.
void MainWindow::createMenuBar()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    m_ui->windowLayout->setMenuBar(bar);
    m_working = new WorkIndicator(bar);
    bar->setCornerWidget(m_working);
    // A copy of the list as it stands now: an action added to the profile list later would not
    // reach the Profile menu.
    const QList<QAction *> itemActions = profileList()->actions();
    // Qt shows what follows a tab in the shortcut column without binding it, so `keys` is display
    // only; a caller that wants a working key sets it on the returned action.
    const auto entry = [this](QMenu *menu, const QString &text, const QString &keys, auto act) {
        QAction *action = menu->addAction(keys.isEmpty() ? text : text + '\t' + keys);
        connect(action, &QAction::triggered, this, act);
        return action;
    };

    QMenu *file = bar->addMenu(tr("&File"));
    entry(file, tr("open folder..."), {}, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("open folder"), folderTree()->path());
        if (!folder.isEmpty())
            openPath(folder);
    });
    // The same QAction objects as in the context menu, so when offerInstalls renames one or hides
    // the other, both menus follow.
    file->addAction(m_installForMe);
    file->addAction(m_installForAllUsers);
    file->addSeparator();
    // Through close(), so that closeEvent still saves the placement and the last folder.
    QAction *quit = entry(file, tr("quit"), {}, [this] { close(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *profile = bar->addMenu(tr("&Profile"));
    // Renames nothing itself: it puts the cursor in the panel's name field, with the text selected
    // for typing over.
    QAction *rename = entry(profile, tr("rename"), {}, [this] {
        m_renamePanel->newNameEdit()->setFocus(Qt::ShortcutFocusReason);
        m_renamePanel->newNameEdit()->selectAll();
    });
    rename->setShortcut(QKeySequence(Qt::Key_F2));
    entry(profile, tr("properties"), QKeySequence(Qt::ALT | Qt::Key_Return).toString(QKeySequence::NativeText),
          [this] { profileList()->showCurrentProperties(); });
    profile->addSeparator();
    // The two installs already stand in the File menu.
    for (QAction *action : itemActions)
        if (action != m_installForMe && action != m_installForAllUsers)
            profile->addAction(action);

    QMenu *view = bar->addMenu(tr("&View"));
    view->addAction(folderTree()->showHiddenAction());
    QMenu *columns = view->addMenu(tr("columns"));
    // Filled anew at each opening; without the clear, the entries would pile up.
    connect(columns, &QMenu::aboutToShow, this, [this, columns] {
        columns->clear();
        profileList()->fillColumnMenu(columns);
    });
    entry(view, tr("refresh"), QKeySequence(Qt::Key_F5).toString(QKeySequence::NativeText),
          [this] { profileList()->refresh(); });

    QMenu *help = bar->addMenu(tr("&Help"));
    entry(help, tr("About Quillet"), {}, [this] {
        QMessageBox::about(this, tr("About Quillet"),
                           tr("Quillet %1\n\nRenames ICC colour profiles and writes the new name into the "
                              "description programs show, carrying devices' and programs' settings along.")
                               .arg(QCoreApplication::applicationVersion()));
    });
    entry(help, tr("About Qt"), {}, [] { QApplication::aboutQt(); });
}
