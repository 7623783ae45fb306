/*
 * Fills a dialog in two stages: the file system's facts go in at once, and what the reader returns
 * later takes the place of a placeholder row. The constructor builds the form and starts the
 * reader on a worker, which posts its result to the GUI thread, where addSection inserts it.
 * Widgets are touched on the GUI thread only. fitScreen runs after each stage, since the section
 * changes how much room the form needs.
 */
#include "platform/PropertiesDialog.h"

#include "fs/WorkPool.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

#ifndef Q_OS_WIN
// Owner, group, others, with a dash for each flag not set: mode 0640 gives "rw-r-----".
QString permissionsText(QFile::Permissions p)
{
    const auto bit = [&](QFile::Permission flag, char letter) { return p & flag ? QChar(letter) : QChar('-'); };
    return QString() + bit(QFile::ReadOwner, 'r') + bit(QFile::WriteOwner, 'w') + bit(QFile::ExeOwner, 'x') +
           bit(QFile::ReadGroup, 'r') + bit(QFile::WriteGroup, 'w') + bit(QFile::ExeGroup, 'x') +
           bit(QFile::ReadOther, 'r') + bit(QFile::WriteOther, 'w') + bit(QFile::ExeOther, 'x');
}
#endif

} // namespace

PropertiesDialog::PropertiesDialog(const QString &path, const PropertiesReader &reader, QWidget *parent)
    : QDialog(parent), m_scroll(new QScrollArea), m_form(new QFormLayout)
{
    const QFileInfo info(path);
    setWindowTitle(tr("%1 Properties").arg(info.fileName()));
    auto *content = new QWidget;
    content->setLayout(m_form);
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Values wrap to the width they get instead of scrolling sideways, so fitScreen has to allow
    // for the vertical bar's width.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll);
    layout->addWidget(buttons); // always in view, whatever scrolls

    const QLocale locale;
    addRow(tr("Location:"), QDir::toNativeSeparators(info.absoluteFilePath()));
    addRow(tr("File size:"), tr("%1 (%2 bytes)").arg(locale.formattedDataSize(info.size()), locale.toString(info.size())));
    // Not every file system records a birth time; the last metadata change stands in for it.
    addRow(tr("File created:"), locale.toString(info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime()));
    addRow(tr("File date:"), locale.toString(info.lastModified()));
    addRow(tr("File accessed:"), locale.toString(info.lastRead()));
#ifdef Q_OS_WIN
    // What Explorer shows: the file's attributes.
    QStringList attributes;
    if (!(info.permissions() & QFile::WriteOwner))
        attributes << tr("read-only");
    if (info.isHidden())
        attributes << tr("hidden");
    addRow(tr("Attributes:"), attributes.isEmpty() ? tr("none") : attributes.join(QStringLiteral(", ")));
#else
    addRow(tr("Permissions:"), permissionsText(info.permissions()) + "  " + info.owner() + ":" + info.group());
#endif
    if (reader) {
        // Read on a worker: a profile may take long to check (its ID is the
        // hash of up to 4 GiB), and the window must go on meanwhile.
        m_reading = new QLabel(tr("reading the profile..."));
        m_form->addRow(m_reading);
        // The dialog may be closed and deleted while the reader runs. The result is therefore
        // posted to qApp, which outlives it, and the pointer is tested on the GUI thread, where no
        // deletion can come between test and use.
        QPointer<PropertiesDialog> shown(this);
        fsys::ProgramWorkers().start(
            [shown, reader, path = info.absoluteFilePath()] {
                PropertySection section = reader(path);
                QMetaObject::invokeMethod(qApp, [shown, section = std::move(section)] {
                    if (shown) // not closed meanwhile
                        shown->addSection(section);
                });
            },
            true);
    }
    fitScreen();
}

void PropertiesDialog::addRow(const QString &label, const QString &value)
{
    auto *text = new QLabel(value);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    text->setAccessibleName(label);
    m_form->addRow(label, text);
}

// The section's picture, rows, then table, where the placeholder stood.
void PropertiesDialog::addSection(const PropertySection &section)
{
    // With six rows above it the placeholder is row 6: a picture goes to 6, two value rows to 7
    // and 8, the table's caption to 9 and the table to 10.
    int at = 0;
    QFormLayout::ItemRole role;
    m_form->getItemPosition(m_form->indexOf(m_reading), &at, &role);
    // Deletes the label too, hence the pointer is cleared; a second call would find no place to
    // insert at.
    m_form->removeRow(at);
    m_reading = nullptr;
    if (section.makeWidget)
        m_form->insertRow(at++, section.makeWidget());
    for (const auto &[label, value] : section.rows) {
        auto *text = new QLabel(value);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setWordWrap(true);
        text->setAccessibleName(label);
        m_form->insertRow(at++, label, text);
    }
    if (!section.tableRows.empty()) {
        auto *table = new QTableWidget(static_cast<int>(section.tableRows.size()), section.tableHeaders.size());
        table->setAccessibleName(section.tableName);
        table->setHorizontalHeaderLabels(section.tableHeaders);
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        // value() gives an empty string past a row's end, so a row shorter than the headers leaves
        // blank cells.
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                table->setItem(row, column,
                               new QTableWidgetItem(section.tableRows[static_cast<std::size_t>(row)].value(column)));
        table->resizeColumnsToContents();
        table->horizontalHeader()->setStretchLastSection(true);
        m_form->insertRow(at++, new QLabel(section.tableName + ':'));
        m_form->insertRow(at, table);
    }
    // Once the rows are shown, which the layout does after this returns:
    // until then they take no room.
    QMetaObject::invokeMethod(this, &PropertiesDialog::fitScreen, Qt::QueuedConnection);
}

void PropertiesDialog::fitScreen()
{
    QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QRect free = screen->availableGeometry();
    // Room for the window manager's frame and title.
    const QSize most = free.size() - QSize(32, 64);
    const QSize content = m_scroll->widget()->sizeHint();
    // The dialog's hint less the scroll area's leaves the buttons and margins; the full contents
    // are added to that. Heights of 300, 250 and 900 give 300 - 250 + 900 = 950.
    const QSize wanted = sizeHint() - m_scroll->sizeHint() + content +
                         QSize(m_scroll->verticalScrollBar()->sizeHint().width(), 0);
    // The minimum is itself capped, so the screen's limit wins over it.
    resize(wanted.boundedTo(most).expandedTo(minimumSizeHint().boundedTo(most)));
    // Moved into the free part where it would reach past it.
    QRect placed = frameGeometry();
    // Right and bottom are corrected first, left and top last, so a frame too large for the area
    // still shows its top-left corner.
    if (!free.contains(placed)) {
        placed.moveRight(std::min(placed.right(), free.right()));
        placed.moveBottom(std::min(placed.bottom(), free.bottom()));
        placed.moveLeft(std::max(placed.left(), free.left()));
        placed.moveTop(std::max(placed.top(), free.top()));
        move(placed.topLeft());
    }
}
