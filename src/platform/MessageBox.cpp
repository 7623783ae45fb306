#include "platform/MessageBox.h"

#include "platform/Application.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MessageHandler &handler()
{
    static MessageHandler current;
    return current;
}
} // namespace

void ShowMessage(const std::string &text, const std::string &detail)
{
    if (handler()) {
        handler()(text, detail);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, Application::Title(), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(QString::fromStdString(detail));
    box.setAccessibleName(Application::Title());
    box.exec();
}

void SetShowMessageHandler(MessageHandler newHandler)
{
    handler() = std::move(newHandler);
}
