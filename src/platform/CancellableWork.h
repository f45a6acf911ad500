#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qv {

namespace fb {
class Database;
}

// Runs `work`, which reads from `db`, on a thread of its own while the person waits: when it
// runs longer than `delayMs`, a progress bar with `label` and a "Cancelar" button shows, and
// the button cancels the statement running on the server. False when it was cancelled;
// an error of the work that was not cancelled is thrown again here.
bool runCancellable(QWidget* parent, fb::Database& db, const QString& label,
                    const std::function<void()>& work, int delayMs = 500);

} // namespace qv
