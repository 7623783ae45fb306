#pragma once
// The borderless start-up window, shown while the main window is created.

#include <QWidget>

#include <memory>

namespace Ui {
class TSplashForm;
}

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);
    ~TSplashForm() override;

    void FormCreate();

    class TPanel *Panel1;
    class QLabel *Image1;
    class QLabel *Label3;
    class QFrame *Bevel1;
    class QLabel *Label1;

private:
    std::unique_ptr<Ui::TSplashForm> m_ui;
};
