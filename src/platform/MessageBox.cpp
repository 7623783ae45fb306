#include "platform/MessageBox.h"

#include "platform/Application.h"
#include "text/Translatable.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>

namespace {
// What a window manager's title bar takes besides the title: its buttons
// and margins, generously.
constexpr int TitleButtonsRoom = 160;

MessageHandler &handler()
{
    static MessageHandler current;
    return current;
}
} // namespace

void showMessage(const std::string &untranslatedText, const std::string &untranslatedDetail)
{
    const std::string text = Translated(untranslatedText);
    const std::string detail = Translated(untranslatedDetail);
    if (handler()) {
        handler()(text, detail);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(QString::fromStdString(detail));
    box.setAccessibleName(QGuiApplication::applicationDisplayName());
    // A short message makes a box so narrow that window managers cut its
    // title to "Q… t": room for the title and the frame's buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int titleRoom = box.fontMetrics().horizontalAdvance(QGuiApplication::applicationDisplayName()) + TitleButtonsRoom;
        grid->addItem(new QSpacerItem(titleRoom, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
}

void setMessageHandler(MessageHandler newHandler)
{
    handler() = std::move(newHandler);
}
