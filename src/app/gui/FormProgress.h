// TFormProgress: the window a long search shows its progress in, with a
// STOP button that cancels the search. It is shown without blocking and
// kept alive by the search calling Update after every block.
//
//   +-------------------------------+
//   | LabCaption: 50% (1024 \ 2048) |
//   | [=========ProgressBar1      ] |
//   |          [ btnCancel ]        |
//   +-------------------------------+
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

class TFormProgress : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)

public:
    explicit TFormProgress(QWidget* parent = nullptr);

    // Shows `position` of `maximum` on the bar and the label, lets the
    // application handle what is pending (painting, a press of STOP) and
    // answers whether to go on: false once STOP was pressed. Calls closer
    // than kUpdateIntervalMs to the last shown one only answer (except a
    // position at the maximum), so STOP takes effect within that time. Throws
    // std::logic_error for a negative value or a position beyond the
    // maximum (see ProgressPercent).
    bool Update(int64_t position, int64_t maximum);

    // Set by STOP (or Escape, or closing the window); cleared every time
    // the window is shown.
    bool Cancelled = false;

    QLabel* LabCaption = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnCancel = nullptr;

    static constexpr int kUpdateIntervalMs = 50;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QElapsedTimer updateClock_;  // since the window was last brought up to date
};
