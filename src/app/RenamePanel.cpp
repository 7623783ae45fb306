/*
 * Puts Qt widgets behind the small control interfaces that RenameWorkflow drives, so the rename
 * logic needs no Qt. Clicks and edits go from the widgets to the workflow; captions, visibility
 * and the busy state come back through the bindings and a callback. The workflow points at the
 * bindings and the bindings at the widgets, so the widgets must be created before they are laid
 * out, and bound before the workflow first resets them.
 */
#include "app/RenamePanel.h"

#include "fs/PathText.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QLoggingCategory>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Debug and info messages stay off until a logging rule such as quillet.rename.debug=true turns
// them on; warnings show by default.
Q_LOGGING_CATEGORY(renameLog, "quillet.rename", QtWarningMsg)

namespace {

// Borrows its widget, as the two bindings below do: the widget is the panel's child and is freed
// with it. Text crosses the interface as UTF-8.
class LabelBinding : public LabelControl {
public:
    explicit LabelBinding(QLabel *label) : m_label(label) {}
    void setCaption(const std::string &text) override { m_label->setText(QString::fromStdString(text)); }

private:
    QLabel *m_label;
};

class EditBinding : public EditControl {
public:
    explicit EditBinding(QLineEdit *edit) : m_edit(edit) {}
    std::string text() const override { return m_edit->text().toStdString(); }
    void setText(const std::string &text) override { m_edit->setText(QString::fromStdString(text)); }
    void setShown(bool shown) override { m_edit->setVisible(shown); }

private:
    QLineEdit *m_edit;
};

class ButtonBinding : public ButtonControl {
public:
    explicit ButtonBinding(QPushButton *button) : m_button(button) {}
    void setShown(bool shown) override { m_button->setVisible(shown); }

private:
    QPushButton *m_button;
};

// Never a default button: Enter elsewhere presses none of them.
QPushButton *panelButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    return button;
}

} // namespace

struct RenamePanel::Bindings {
    LabelBinding prompt;
    EditBinding newName;
    ButtonBinding renameButton;
    LabelBinding asciiNote;
};

RenamePanel::RenamePanel(FileListControl *list, QWidget *parent) : QWidget(parent)
{
    createWidgets();
    layOut();
    bindWorkflow(list);
}

// Defaulted here, where Bindings is complete, because unique_ptr needs the whole type to delete
// it. The workflow is declared after the bindings and so goes before them; the child widgets go
// last, with the QWidget base.
RenamePanel::~RenamePanel() = default;

void RenamePanel::createWidgets()
{
    setAccessibleName(tr("rename panel"));
    m_prompt = new QLabel(this);
    m_prompt->setTextFormat(Qt::PlainText); // a file name is never markup
    m_newName = new QLineEdit(this);
    m_newName->setAccessibleName(tr("new name"));
    m_newName->setMaxLength(32767); // no limit of our own; the rename cuts the text
    m_renameButton = panelButton(tr("rename ICC profile"), this);
    m_renameButton->setIcon(QIcon(Application::artwork(QStringLiteral(":/glyphs/rename"))));
    m_asciiNote = new QLabel(this);
    m_asciiNote->setTextFormat(Qt::PlainText);
    m_asciiNote->setAccessibleName(tr("ASCII part of the new name"));
    m_exitButton = panelButton(tr("exit"), this);
    QIcon exitGlyph;
    exitGlyph.addFile(Application::artwork(QStringLiteral(":/glyphs/exit")), {}, QIcon::Normal);
    exitGlyph.addFile(Application::artwork(QStringLiteral(":/glyphs/exit-disabled")), {}, QIcon::Disabled);
    m_exitButton->setIcon(exitGlyph);
    connect(m_exitButton, &QPushButton::clicked, this, &RenamePanel::exitRequested);
    // Tab goes from the edit box to exit and then to rename, although rename stands between the
    // two on screen.
    setTabOrder(m_newName, m_exitButton);
    setTabOrder(m_exitButton, m_renameButton);
}

// The prompt above; the edit box and its button on one line, exit at the
// far end; the ASCII note under the edit box. The edit box grows with the
// window up to a long name's width.
void RenamePanel::layOut()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 4);
    grid->setHorizontalSpacing(16);
    grid->addWidget(m_prompt, 0, 0, 1, 4);
    // Row 1 holds no widget; its minimum height is the gap between the prompt and the edit box.
    grid->setRowMinimumHeight(1, m_prompt->sizeHint().height());
    grid->addWidget(m_newName, 2, 0);
    grid->addWidget(m_renameButton, 2, 1);
    grid->addWidget(m_exitButton, 2, 3);
    grid->addWidget(m_asciiNote, 3, 0, 1, 3);
    // Spare width is shared 3 to 1 between the edit box's column and the empty column 2, which
    // pushes exit to the far end.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(2, 1);
    // The limits follow the font: with an average character of 7 pixels the box is 84 to 448
    // pixels wide.
    m_newName->setMinimumWidth(m_newName->fontMetrics().averageCharWidth() * 12);
    m_newName->setMaximumWidth(m_newName->fontMetrics().averageCharWidth() * 64);
    m_exitButton->setMinimumWidth(m_exitButton->sizeHint().width() + 16);
    // The note's line is kept when it is empty, so the panel never jumps.
    grid->setRowMinimumHeight(3, m_asciiNote->fontMetrics().height());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void RenamePanel::bindWorkflow(FileListControl *list)
{
    // Kept on the heap for the panel's lifetime, because the workflow stores the addresses of
    // these members.
    m_bindings = std::make_unique<Bindings>(
        Bindings{LabelBinding(m_prompt), EditBinding(m_newName), ButtonBinding(m_renameButton), LabelBinding(m_asciiNote)});
    // Filled by position, in the order RenameControls declares its members. Both labels have the
    // same type, so swapping them would still compile.
    m_workflow.bindControls({&m_bindings->prompt, &m_bindings->newName, &m_bindings->renameButton, list,
                             &m_bindings->asciiNote,
                             [](const std::string &message, const std::string &detail) {
                                 qCInfo(renameLog) << message.c_str() << detail.c_str();
                                 showMessage(message, detail);
                             },
                             [this](bool busy) {
                                 // Read-only rather than disabled: the typed name stays legible
                                 // during the rename, and the workflow can still set the text.
                                 m_renameButton->setEnabled(!busy);
                                 m_newName->setReadOnly(busy);
                             }});
    connect(m_renameButton, &QPushButton::clicked, this, [this] {
        qCDebug(renameLog) << "renaming" << PathToText(m_workflow.selection().path).c_str() << "to" << m_newName->text();
        m_workflow.rename();
    });
    // textChanged also fires when the workflow itself sets a different text, so newNameEdited can
    // run in the middle of selectionChanged.
    connect(m_newName, &QLineEdit::textChanged, this, [this] { m_workflow.newNameEdited(); });
    m_workflow.resetPanel();
}
