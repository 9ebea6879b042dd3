// Reads pictures off the user-interface thread. One load is current: a
// newer Load drops the older one (its result never arrives), so stepping
// quickly through a folder never shows a stale picture. One more file may be
// read ahead (Preload); loading that file then takes what was read already.
//
// A load delivers one or two results through OnResult, always on the
// thread the loader lives on: first the picture (reduced when the reader
// could cover the size hint with less), then, after a reduced one, the full
// picture (final = true marks the last). Before the first result, progress
// steps of the decode may come through OnProgress (the partial picture,
// throttled by TPictureProgress), never after it and never from a dropped
// or read-ahead load.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "image/gui/PictureReaders.h"

class TPictureLoader : public QObject {
    Q_OBJECT
public:
    explicit TPictureLoader(QObject* parent = nullptr);
    ~TPictureLoader() override;

    // Starts reading `fileName`, dropping the load before. `hint` is the area
    // the picture will be fitted into (empty: the full picture at once).
    // When the file was read ahead, what arrived is delivered before this
    // returns.
    void Load(const QString& fileName, QSize hint);
    // Reads `fileName` ahead, dropping an earlier read-ahead of another file.
    void Preload(const QString& fileName, QSize hint);
    // Drops the current load (and keeps the read-ahead).
    void Cancel();
    // Drops the read-ahead.
    void CancelPreload();
    // True while the current load has not delivered its final result.
    bool Busy() const;
    // The file being read ahead; empty when none.
    QString PreloadedFile() const;

    // Waits (running the event loop) until the current load delivered its
    // final result or `timeoutMs` passed; true when it did.
    bool WaitForFinal(int timeoutMs);

    std::function<void(const TPictureReadResult& result, bool final)> OnResult;
    std::function<void(const TPictureProgressStep& step)> OnProgress;

private:
    struct Job;
    std::unique_ptr<Job> Start(const QString& fileName, QSize hint);
    void Arrived(Job* job, int index);
    void ProgressArrived(Job* job);
    void Deliver(Job* job, size_t index);

    std::unique_ptr<Job> current_;
    std::unique_ptr<Job> ahead_;
};
