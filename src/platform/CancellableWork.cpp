/*
 * Starts `work` with `std::async` and polls its future every 10 ms, processing events in between
 * so the window keeps responding. The progress dialog is reset so that it stays hidden, and it
 * appears only once `delayMs` has passed. The first press of cancel calls `db.cancelOperation()`
 * once. An `fb::Error` after a cancel becomes false; otherwise it is thrown again by `get`.
 */
#include "platform/CancellableWork.h"

#include "platform/Firebird.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <chrono>
#include <exception>
#include <future>

namespace qv {

bool runCancellable(QWidget* parent, fb::Database& db, const QString& label,
                    const std::function<void()>& work, int delayMs) {
    std::future<void> done = std::async(std::launch::async, work);
    QProgressDialog progress(parent);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setWindowTitle(QStringLiteral("Procesando"));
    progress.setLabelText(label);
    progress.setCancelButtonText(QStringLiteral("Cancelar"));
    progress.setRange(0, 0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.reset(); // shown only once the work has run `delayMs`
    bool cancelled = false;
    QElapsedTimer clock;
    clock.start();
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (!progress.isVisible() && !cancelled && clock.elapsed() >= delayMs) progress.show();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (progress.wasCanceled() && !cancelled) {
            cancelled = true;
            db.cancelOperation();
        }
    }
    progress.hide();
    try {
        done.get();
    } catch (const fb::Error&) {
        if (cancelled) return false;
        throw;
    }
    // Work that finishes cleanly after cancel was pressed still reports false.
    return !cancelled;
}

} // namespace qv
