#include "platform/MessageBox.h"

#include "platform/Application.h"

#include <QApplication>
#include <QMessageBox>

namespace {
std::function<void(const std::string &)> &handler()
{
    static std::function<void(const std::string &)> current;
    return current;
}
} // namespace

void ShowMessage(const std::string &text)
{
    if (handler()) {
        handler()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, Application::Title(), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setAccessibleName(Application::Title());
    box.exec();
}

void SetShowMessageHandler(std::function<void(const std::string &)> newHandler)
{
    handler() = std::move(newHandler);
}
