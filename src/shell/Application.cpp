/*
 * Wraps Qt's event delivery. An exception thrown while an event is handled goes to the unhandled
 * callback, if one is set, and the event counts as not handled.
 */
#include "shell/Application.h"

namespace qv {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (unhandled) unhandled(e);
    } catch (...) {
        if (unhandled) unhandled(std::runtime_error("Error desconocido"));
    }
    return false;
}

} // namespace qv
