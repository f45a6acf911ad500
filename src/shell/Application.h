#pragma once

#include <QApplication>

#include <functional>

namespace qv {

// The application object: an exception that escapes any handler or slot reaches the
// unhandled-error service instead of ending the module.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    std::function<void(const std::exception&)> unhandled;
};

} // namespace qv
