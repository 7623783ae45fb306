#pragma once
// The borderless start-up window, shown while the main window is created.

#include <QWidget>

#include <chrono>
#include <memory>

class QLabel;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

    QLabel *picture() const { return m_picture; }
    QLabel *title() const { return m_title; }
    QLabel *loading() const { return m_loading; }

private:
    QLabel *m_picture;
    QLabel *m_title;
    QLabel *m_loading;
};

// How long the start-up window stays on screen while the main window is
// created, at the least.
inline constexpr std::chrono::milliseconds MinSplashTime{2000};

// Frees the start-up window and shows the main window at `deadline`, or
// at once when that has passed; the event loop keeps running meanwhile.
void ShowAfterSplash(std::unique_ptr<SplashScreen> splash, QWidget *mainWindow,
                     std::chrono::steady_clock::time_point deadline);
