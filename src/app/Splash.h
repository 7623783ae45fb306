#pragma once
// The borderless start-up window, shown while the main window is created.

#include <QWidget>

#include <chrono>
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

// How long the start-up window stays on screen while the main window is
// created, at the least.
inline constexpr std::chrono::milliseconds MinSplashTime{2000};

// Frees the start-up window and shows the main form at `deadline`, or at
// once when that has passed; the event loop keeps running meanwhile.
void ShowAfterSplash(std::unique_ptr<TSplashForm> splash, QWidget *mainForm,
                     std::chrono::steady_clock::time_point deadline);
